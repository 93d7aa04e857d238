#pragma once
// The in-memory description of a disc from which the catalog writer builds
// the seven index files. Everything a test or mkindex may want to control is
// a plain field here; the writer computes the rest (sort lists, offsets,
// reference numbers, the word table and its sample).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/index_files.hpp"

namespace quarnex {

// A file inside an archive; Members makes it an archive itself (any depth).
struct MemberSpec {
  std::string Name;            // upper case, at most 12 characters
  std::int32_t Size = 0;       // uncompressed size
  std::int32_t DateTime = 0;   // packed DOS date and time
  std::string Report;          // virus report text, lines ended by CR; "" = none
  std::vector<std::string> ExtraWords;  // indexed in addition to the extracted ones
  std::vector<MemberSpec> Members;
};

// A file of the disc. Its FileRecord number is its index in
// DiscDescription::Files.
struct FileSpec {
  std::uint16_t DirNo = 0;
  std::string Name;            // NAME.EXT, upper case, at most 12 characters
  std::string ShortDesc;       // at most 50 characters
  std::string LongDesc;        // "" = no DescriptionStore entry (DescOfs 0)
  std::int32_t Size = 0;
  std::int32_t DateTime = 0;   // packed DOS date and time
  std::string Report;          // virus report of the file's own RefRecord
  std::vector<std::string> ExtraWords;
  std::vector<MemberSpec> Members;

  bool WithRef = true;                      // false: RefNo 0 and no RefRecord at all
  std::optional<std::int32_t> RefNoOverride;   // stored as RefNo instead of the computed one
  std::optional<std::int32_t> DescOfsOverride; // stored as DescOfs instead of the computed one
  std::uint8_t Unused = 0;                  // byte 74 of the record
  std::optional<std::string> Content;       // when set, WriteDisc also writes the file into the tree
};

struct DirSpec {
  std::string Path;  // "\GAMES\ARCADE\" with both backslashes; "\" for the root
  // Raw sort lists (index 1..3) replacing the computed ones, for damaged discs.
  std::optional<std::vector<std::uint16_t>> SortListOverride[4];
};

struct SubCategorySpec {
  int DirNo = 0;  // written as it is, so tests may use numbers outside 0..255
  std::string Name;
};

struct MainCategorySpec {
  std::string Name;
  std::vector<SubCategorySpec> Subs;
};

// A word entry written exactly as given, for word-table edge cases. It
// replaces an extracted word of the same text.
struct RawWordSpec {
  std::string Word;                          // cut to 12 characters
  std::vector<std::int32_t> Postings;        // written in this order (need not be sorted)
  std::optional<std::int32_t> PostingsCount; // default: the number of Postings
};

struct DiscDescription {
  std::vector<DirSpec> Directories;  // DirRecord numbers are the indices
  std::vector<FileSpec> Files;

  // Group file.
  std::optional<int> Attrib = 23;  // the ATTRIB line; nullopt = no feature line
  std::vector<MainCategorySpec> Categories;
  std::optional<std::string> RawGroupFile;  // written byte for byte instead

  // Word index.
  bool ExtractWords = true;              // names, descriptions and member names
  std::vector<RawWordSpec> RawWords;
  // A word posted by more than this share (0..1) of the disc's files is stored
  // with PostingsCount 0, so that searching it is refused. 0 = no limit.
  double StopWordShare = 0.0;

  // Damage and omission hooks.
  bool WriteHyperCache = true;
  std::optional<std::string> RawHyperCache;  // bytes of 0HYPCACH.DAT instead of the sample
  std::set<std::string> OmitFiles;           // index file names not to write
  std::map<std::string, std::string> ExtraIndexFiles;  // more files in 00INDEX (e.g. HYPCACHE.DAT)

  // Conveniences for building a description in code.
  std::uint16_t AddDirectory(const std::string& path);  // returns its DirNo
  FileSpec& AddFile(std::uint16_t dirNo, const std::string& name, std::int32_t size = 0,
                    std::int32_t dateTime = 0, const std::string& shortDesc = "");
  MainCategorySpec& AddMainCategory(const std::string& name);
  // Adds a sub category to the last main category (creates "MISC" when none exists).
  void AddSubCategory(int dirNo, const std::string& name);
};

}  // namespace quarnex
