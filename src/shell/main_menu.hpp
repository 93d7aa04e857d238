#pragma once
// MAINMENU: the main window's menu as a table of popups and command numbers,
// and the help context of each command in help mode.
#include <optional>
#include <string_view>
#include <vector>

#include "common/menu_table.hpp"

namespace quarnex {

inline constexpr int kCmdInformation = 101;
inline constexpr int kCmdHelp = 102;
// Open Disc..., the recent discs (one command each, the last opened first)
// and Quit, which closes the main window as its close box does.
inline constexpr int kCmdOpenDisc = 103;
inline constexpr int kCmdQuit = 104;
inline constexpr int kCmdShelf = 105;
inline constexpr int kCmdRecentDiscFirst = 111;  // 111 .. 111 + kRecentDiscCount - 1
inline constexpr int kCmdAddBrowseWindow = 201;
inline constexpr int kCmdPreferences = 401;
inline constexpr int kCmdStatus = 402;
inline constexpr int kCmdSaveOptions = 403;
inline constexpr int kCmdGraphicsViewers = 404;
inline constexpr int kCmdSoundPlayers1 = 405;
inline constexpr int kCmdSoundPlayers2 = 406;
inline constexpr int kCmdBrowseFont = 407;
inline constexpr int kCmdTextReaderFont = 408;

const std::vector<MenuPopup>& MainMenu();

// The help context of a menu command in help mode; nothing for the
// commands without one (102, 103, 104, the recent discs, 406, 407, 408) and
// for unknown numbers.
std::optional<int> MainMenuHelpContext(int command);

}  // namespace quarnex
