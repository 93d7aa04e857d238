#pragma once
// Context help for a press on a window's frame: every window of the program
// with a help mode shows the same topics for its caption bar, boxes and border.
#include <optional>

namespace quarnex {

// Where a left click outside the client area landed.
enum class NonClientArea { Caption, MinimizeBox, MaximizeBox, SystemMenu, SizingBorder, Other };

// The help topic of a frame area; nothing for a press elsewhere (the menu
// bar opens as usual).
inline std::optional<int> FrameHelpTopic(NonClientArea area) {
  switch (area) {
    case NonClientArea::Caption: return 500;
    case NonClientArea::MinimizeBox: return 501;
    case NonClientArea::MaximizeBox: return 502;
    case NonClientArea::SystemMenu: return 503;
    case NonClientArea::SizingBorder: return 504;
    case NonClientArea::Other: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quarnex
