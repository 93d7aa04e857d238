#pragma once
// Finds the data track of a disc image file: where its sectors lie, how
// long they are and where in each the 2048 bytes of user data start.
#include <filesystem>

#include "platform/dos_result.hpp"
#include "platform/image_sectors.hpp"

namespace quarnex {

struct TrackFile {
  int fd = -1;  // of the file holding the track (for a CUE, its BIN), owned by the caller
  SectorLayout layout;
};

// The data track of `file`. A failure closes what was opened; its message
// is a line naming the file and the cause.
DosResult<TrackFile> FindDataTrack(const std::filesystem::path& file);

}  // namespace quarnex
