#pragma once
// The main window's option commands on the desktop: 401 PREFS, 404 to 406
// the viewer and player options, 407 and 408 the fonts. The program's start
// installs them into the main frame; they live as long as it.
#include <memory>

#include "options/font_dialog.hpp"
#include "shell/main_frame.hpp"
#include "options/qt/font_dialogs.hpp"

namespace quarnex::qt {

class OptionCommands {
 public:
  // Every dialog runs through the seam, owned by the main window.
  OptionCommands(ShellContext& ctx, QtUi& ui);

  // Sets the handlers of 401 and 404 to 408.
  void Install(MainFrame& frame);

  FontCommands& Fonts() { return fonts_; }

 private:
  ShellContext& ctx_;
  QtStandardFontDialog standard_;
  QtFontSource source_;
  FontCommands fonts_;
};

}  // namespace quarnex::qt
