#pragma once
// A window's menu bar as a table: popups, their items and command numbers.
// The Qt views build their menus from it; tests read the same table.
#include <string_view>
#include <vector>

namespace quarnex {

struct MenuItem {
  int command = 0;  // 0: a separator
  std::string_view text;
  std::string_view shortcut = {};  // "Ctrl+Q": works from every window of the program
};

struct MenuPopup {
  std::string_view title;
  std::vector<MenuItem> items;
};

}  // namespace quarnex
