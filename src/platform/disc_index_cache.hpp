#pragma once
// Indexes made for discs that carry none of their own live in the user's
// cache, one folder a disc: $XDG_CACHE_HOME/quarnex/discs/<id>/00INDEX
// (else ~/.cache/quarnex/discs). The id comes from the disc itself, so
// that a changed disc gets a new one and is indexed anew:
//   an image file: its size and its first 40 KB, which hold the volume
//   descriptors whether its sectors are 2048 or 2352 bytes long;
//   a folder: its absolute path and the names, sizes and times of the
//   entries at its top.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos_result.hpp"

namespace quarnex {

std::filesystem::path DiscCacheRoot();

// 16 hex digits; fails, with the reason as its message, when the disc
// cannot be read.
DosResult<std::string> DiscCacheId(const std::filesystem::path& disc);

// The folder that holds the disc's cached 00INDEX (it may not exist).
DosResult<std::filesystem::path> DiscCacheFolder(const std::filesystem::path& disc);

// The cached index folder of the disc when a complete one is there.
std::optional<std::filesystem::path> CachedIndexOf(const std::filesystem::path& disc);

}  // namespace quarnex
