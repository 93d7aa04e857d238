#pragma once
// One run of DESKLINK: connect to PROGMAN, clean WIN.INI, send the two
// commands. It shows nothing and always ends with exit code 0.
#include <filesystem>
#include <string>
#include <vector>

#include "desklink/dde.hpp"

namespace quarnex::desklink {

inline constexpr const char* kCreateGroupTemplate = "[CreateGroup(QUARNEX,$WQUARNEX.GRP)]";
inline constexpr const char* kAddItemTemplate = "[AddItem($DQUARNEX.EXE,QUARNEX,$DQUARNEX.EXE)]";

// Replaces every "$W", then every "$D", and cuts the text to 255 characters.
std::string ExpandCommand(const std::string& templ, const std::string& windowsDir, const std::string& programDir);

// The answers of DESKLINK's notification procedure; a disconnect also asks
// the program to quit.
std::uint32_t DesklinkCallback(dde::Transaction type, bool& quitPosted);

struct DesklinkSetup {
  std::filesystem::path windowsDir;  // host folder
  std::filesystem::path programDir;  // host folder of desklink itself
};

// WINDIR when set, else $XDG_CONFIG_HOME/quarnex (default ~/.config/quarnex).
std::filesystem::path HostWindowsDirectory();
// $XDG_DATA_HOME (default ~/.local/share).
std::filesystem::path HostDataHome();
// $XDG_CONFIG_HOME (default ~/.config), where merged menus go.
std::filesystem::path HostConfigHome();

// The sequence of a run over a DDE system (which may hold no PROGMAN at all).
int RunDesklink(const DesklinkSetup& setup, dde::System& system);

}  // namespace quarnex::desklink
