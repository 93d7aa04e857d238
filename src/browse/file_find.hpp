#pragma once
// File Find: the files of the whole disc whose names match a DOS wildcard.
#include <string_view>

#include "browse/file_table_scan.hpp"

namespace quarnex {

// The scan alone, for an upper-cased pattern.
std::vector<std::uint16_t> FindFiles(CatalogStore& store, UiSeam& ui, WindowId owner, std::string_view pattern);

// Menu command 302: asks for the wildcard and lists the hits in the window.
SearchOutcome FileFind(BrowseList& list, BrowseWindowState& window);

}  // namespace quarnex
