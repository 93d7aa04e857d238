#pragma once
// The person's own folders as the desktop names them (xdg-user-dirs): the
// lines XDG_<NAME>_DIR="$HOME/..." of $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config/user-dirs.dirs), as `xdg-user-dir NAME` reads them.
#include <filesystem>
#include <optional>
#include <string_view>

namespace quarnex {

// The home folder ($HOME) when it is an absolute path.
std::optional<std::filesystem::path> HomeFolder();

// The folder of that name ("DOWNLOAD"), nothing when user-dirs.dirs names
// none (xdg-user-dir then answers with the home folder itself).
std::optional<std::filesystem::path> UserFolder(std::string_view name);

// The value of one XDG_<NAME>_DIR line of user-dirs.dirs text: "$HOME" at its
// start stands for `home`; nothing when no line names it or its value is no
// absolute path.
std::optional<std::filesystem::path> UserFolderIn(std::string_view userDirsText, std::string_view name,
                                                  const std::filesystem::path& home);

}  // namespace quarnex
