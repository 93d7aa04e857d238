#pragma once
// Description Search: the files of the whole disc whose name or description
// holds a text (descriptions compared in upper case, line by line).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "browse/file_table_scan.hpp"

namespace quarnex {

// Descriptions are cut into lines of this width for the comparison, so a
// text split by a line break is not found.
inline constexpr std::uint16_t kDescSearchLineWidth = 224;

// An upper-cased search text prepared once for a whole scan: each line is
// compared as UpperCase would leave it (a to z only), through a table, with
// a search that skips ahead by the last byte of each window (Horspool).
class DescriptionPattern {
 public:
  explicit DescriptionPattern(std::string_view upperPattern);

  // Whether the text is in the line, the line compared in upper case.
  bool InLine(std::string_view line) const;
  // The hit test: a plain substring of the stored name, or of one of the
  // description's lines; the description read through the scan's block.
  bool Matches(CatalogStore& store, const FileRecordView& rec, DescriptionBlock& block) const;

 private:
  std::string pattern_;
  std::array<std::uint8_t, 256> upper_{};
  std::array<std::uint8_t, 256> shift_{};  // by a line's byte
};

// The same hit test for a record read whole.
bool DescriptionMatches(CatalogStore& store, const FileRecord& rec, std::string_view pattern);

// The scan alone, for an upper-cased pattern; allHits as ScanFileTable has it.
std::vector<std::uint16_t> SearchDescriptions(CatalogStore& store, UiSeam& ui, WindowId owner,
                                              std::string_view pattern, std::size_t* allHits = nullptr);

// Menu command 303: asks for the text and lists the hits in the window.
// allHits, when given, receives every hit of the disc.
SearchOutcome DescriptionSearch(BrowseList& list, BrowseWindowState& window, std::size_t* allHits = nullptr);

}  // namespace quarnex
