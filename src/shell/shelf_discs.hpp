#pragma once
// The desktop program's side of the shelf: discs put on it by opening them,
// by Add Discs (several at once, each without an index indexed first with
// the progress window) and by dropping them on the main window.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/shell_context.hpp"

namespace quarnex {

// The shelf file of the run: QRNSHELF.TXT in the program directory.
std::filesystem::path RunShelfFile(const ShellContext& ctx);

// Puts the discs the paths name on the shelf, one after the other; a disc
// without an index is indexed into the cache first. Returns a line for each
// disc that could not be put there. The shelf file is never rewritten from
// a failed read.
std::vector<std::string> AddDiscsToShelf(ShellContext& ctx, const std::vector<std::string>& paths, WindowId owner);

// The disc was opened: on the shelf with this time as its last opening.
void RememberOnShelf(const ShellContext& ctx, const std::filesystem::path& disc);

}  // namespace quarnex
