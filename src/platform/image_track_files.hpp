#pragma once
// Finds the data track of a disc image file: where its sectors lie, how
// long they are and where in each the 2048 bytes of user data start.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/image_sectors.hpp"

namespace quarnex {

struct TrackFile {
  int fd = -1;  // of the file holding the track (for a CUE, its BIN), owned by the caller
  SectorLayout layout;
};

// On failure returns false, closes what it opened and sets *problem to a
// line naming the file and the cause.
bool FindDataTrack(const std::filesystem::path& file, TrackFile* track, std::string* problem);

// A positioned read of all of out; false on any shortfall.
bool ReadFileBytes(int fd, std::uint64_t offset, std::span<std::uint8_t> out);

}  // namespace quarnex
