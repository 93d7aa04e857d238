#pragma once
// Description Search: the files of the whole disc whose name or description
// holds a text (descriptions compared in upper case, line by line).
#include <string_view>

#include "browse/file_table_scan.hpp"

namespace quarnex {

// Descriptions are cut into lines of this width for the comparison, so a
// text split by a line break is not found.
inline constexpr std::uint16_t kDescSearchLineWidth = 224;

// The hit test for an upper-cased pattern: a plain substring of the stored
// name, or of one of the description's lines.
bool DescriptionMatches(CatalogStore& store, const FileRecord& rec, std::string_view pattern);
// The same, the description read through a scan's block.
bool DescriptionMatches(CatalogStore& store, const FileRecord& rec, std::string_view pattern,
                        DescriptionBlock& block);

// The scan alone, for an upper-cased pattern.
std::vector<std::uint16_t> SearchDescriptions(CatalogStore& store, UiSeam& ui, WindowId owner,
                                              std::string_view pattern);

// Menu command 303: asks for the text and lists the hits in the window.
SearchOutcome DescriptionSearch(BrowseList& list, BrowseWindowState& window);

}  // namespace quarnex
