#pragma once
// Where a disc's index lies when it is kept apart from the disc: a folder
// given by the user (mkindex IMAGE --out DIR writes DIR/00INDEX), later the
// user's cache of indexes. The drive map then shows it as the drive's own
// \00INDEX\ (DosSystem::OverlayFolder), so that everything that reads the
// catalog finds it there.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos_result.hpp"

namespace quarnex {

class DosSystem;

// The index folder that a host folder names: its 00INDEX folder (in any
// case) when it has one; else the folder itself when it is named 00INDEX or
// holds index files; nothing otherwise.
std::optional<std::filesystem::path> FindIndexFolder(const std::filesystem::path& folder);

// Makes the index folder found in `folder` the \00INDEX\ of the (mapped)
// drive. Fails, with the message saying why, when the folder holds no index
// or the drive is not mapped.
DosStatus UseIndexFolder(DosSystem& dos, char letter, const std::filesystem::path& folder);

}  // namespace quarnex
