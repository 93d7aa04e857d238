#include "shell/main_menu.hpp"

namespace quarnex {

const std::vector<MenuPopup>& MainMenu() {
  static const std::vector<MenuPopup> menu = {
      // The view lists the recent discs after "Open Disc...".
      {"&Quarnex",
       {{kCmdInformation, "&Information"},
        {kCmdHelp, "&Help"},
        {0, {}},
        {kCmdShelf, "Shel&f..."},
        {kCmdOpenDisc, "&Open Disc..."},
        {0, {}},
        {kCmdQuit, "&Quit", "Ctrl+Q"}}},
      {"&Tools", {{kCmdAddBrowseWindow, "&Add Browse Window"}}},
      {"&Options",
       {{kCmdPreferences, "&Preferences"},
        {kCmdGraphicsViewers, "&Graphics Viewers"},
        // One letter for each item of the menu: the two player items and
        // Save Options would share Status's S.
        {kCmdSoundPlayers1, "Sound Players (&1 of 2)"},
        {kCmdSoundPlayers2, "Sound Players (&2 of 2)"},
        {kCmdStatus, "&Status"},
        {kCmdBrowseFont, "&Browse Font"},
        {kCmdTextReaderFont, "&Text Reader Font"},
        {0, {}},
        {kCmdSaveOptions, "Sa&ve Options"}}},
  };
  return menu;
}

std::optional<int> MainMenuHelpContext(int command) {
  switch (command) {
    case kCmdInformation: return 1;
    case kCmdAddBrowseWindow: return 2;
    case kCmdPreferences: return 3;
    case kCmdGraphicsViewers: return 4;
    case kCmdSoundPlayers1: return 5;
    case kCmdStatus: return 6;
    case kCmdSaveOptions: return 7;
    default: return std::nullopt;
  }
}

}  // namespace quarnex
