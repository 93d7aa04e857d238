#pragma once
// File Find: the files of the whole disc whose names match a DOS wildcard.
#include <string_view>

#include "browse/file_table_scan.hpp"

namespace quarnex {

// The scan alone, for an upper-cased pattern; allHits as ScanFileTable has it.
std::vector<std::uint16_t> FindFiles(CatalogStore& store, UiSeam& ui, WindowId owner, std::string_view pattern,
                                     std::size_t* allHits = nullptr);

// Menu command 302: asks for the wildcard and lists the hits in the window.
// allHits, when given, receives every hit of the disc, the ones past the
// 512 kept included.
SearchOutcome FileFind(BrowseList& list, BrowseWindowState& window, std::size_t* allHits = nullptr);

}  // namespace quarnex
