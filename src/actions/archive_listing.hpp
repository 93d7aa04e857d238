#pragma once
// The text lines of the "Archive Contents" list: an archive's RefRecord tree
// as a header and one line per member, each nested archive again as a block
// of its own after all lines of its parent, and the RefRecord behind each
// line so that the dialog knows which member a selected line stands for.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog_store.hpp"

namespace quarnex {

// The list holds at most this many lines; past it no line is added.
inline constexpr std::size_t kMaxArchiveListLines = 1024;
// Member lines of the whole listing, nested blocks counted together.
inline constexpr std::size_t kMaxArchiveMemberLines = 512;
// The member lines stop while the largest free block is this small or smaller.
inline constexpr std::int64_t kArchiveListMemoryFloor = 8192;

inline constexpr const char* kArchiveNoFilesLine = "  No files....";

struct ArchiveListing {
  std::int32_t RootRef = 0;
  std::vector<std::int32_t> Hits;  // the browse list's HyperHits; may be empty
  std::vector<std::string> Lines;  // the list box lines, in order
  // RefRecord of each line, by list box index (0-based, parallel to Lines);
  // 0 for blank, header and no-files lines.
  std::vector<std::int32_t> LineRefs;
  std::size_t MemberLines = 0;  // lines that stand for a member
  // A limit of the list (its lines, its member lines, memory) stopped it
  // before the walk of the tree was done; CountArchiveMembers tells whether
  // members were left out.
  bool Cut = false;

  std::size_t LineCount() const { return Lines.size(); }
  // The RefRecord of the list box line at index (0-based); 0 outside the list.
  std::int32_t RefOfLine(std::size_t index) const { return index < LineRefs.size() ? LineRefs[index] : 0; }
};

// Builds the listing of the tree below rootRef with the given hit list.
ArchiveListing ListArchive(CatalogStore& store, std::int32_t rootRef, std::span<const std::int32_t> hits);

// How many member lines the listing of the tree would have without its
// limits: each member once, as the listing walks the tree.
std::size_t CountArchiveMembers(CatalogStore& store, std::int32_t rootRef);

// The two header lines; the hit form has an "H" column.
std::string ArchiveHeaderLine(bool withHits);
std::string ArchiveRuleLine(bool withHits);

// One member's line: the prefix ("  " without hits; " * " for a hit, else
// three blanks), the name padded to the 14-character column, the size
// right-aligned in 10, two blanks, and MM/DD/YY HH:MM:SS.
std::string MemberLine(const RefRecord& member, std::int32_t memberRef, std::span<const std::int32_t> hits);

}  // namespace quarnex
