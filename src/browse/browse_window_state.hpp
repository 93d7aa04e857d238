#pragma once
// What the browse commands read and change of their window besides its
// list: the directory shown (-1 for a search result), the sort order and
// the title. The browse window presenter holds one beside its BrowseList.
#include <cstdint>
#include <string>

#include "common/ui_seam.hpp"

namespace quarnex {

inline constexpr std::int16_t kSearchResultDir = -1;

struct BrowseWindowState {
  WindowId Window = kMainWindow;  // owner of the commands' messages and dialogs
  std::int16_t CurrentDir = 0;
  std::int16_t SortMethod = 1;     // 1 name, 2 size, 3 date
  bool SortAscending = true;
  std::string Title = "Browse Catalog";
};

}  // namespace quarnex
