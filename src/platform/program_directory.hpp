#pragma once
// The program directory: where QRNSCOUT.CFG, QRNSCOUT.TST, the local index
// copies and the drive-map file live. $QUARNEX_HOME when set, else
// $XDG_CONFIG_HOME/quarnex, else ~/.config/quarnex. The process never makes
// it its working directory: files there are opened by full path, and the DOS
// layer keeps it as the current directory of its drive.
#include <filesystem>

#include "platform/dos_result.hpp"

namespace quarnex {

// The folder's host path (absolute); nothing is created.
std::filesystem::path ProgramDirectory();

// Creates the folder and its parents when missing; fails, with the host's
// reason as the message, when it cannot be made.
DosStatus EnsureProgramDirectory(const std::filesystem::path& folder);

}  // namespace quarnex
