#pragma once
// The program directory: where the settings file, the write-test file, the
// local copies of index files and the drive-map file live. It is
// $QUARNEX_HOME, else $XDG_CONFIG_HOME/quarnex, else ~/.config/quarnex.
#include <filesystem>

namespace quarnex {

// The host folder (which need not exist yet). Empty variables count as unset;
// without HOME as well the answer is a relative ".config/quarnex".
std::filesystem::path ProgramDirectory();

}  // namespace quarnex
