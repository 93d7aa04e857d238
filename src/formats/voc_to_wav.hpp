#pragma once
// Sound Blaster voice files (VOC) into PCM WAV files, for the internal
// player: 8-bit unpacked sound blocks only.
#include <cstdint>
#include <string_view>

#include "platform/drive_map.hpp"

namespace quarnex {

inline constexpr std::string_view kVocFormatMessage =
    "Sorry, Quarnex is only capable of playing 8-bit soundblaster .VOC files.";
inline constexpr std::string_view kVocFormatCaption = "Invalid .VOC format";

enum class VocConversion {
  Converted,
  // Not an 8-bit voice file: no "Creative Voice File" signature, no sound
  // block (type 1 or 2), a packed or 16-bit sound block, a file that ends
  // inside a block's fixed fields.
  NotVoc,
  OutputIsInput,  // the WAV would replace the VOC itself (also through a link)
  CannotRead,     // the VOC cannot be opened
  CannotWrite,    // the WAV cannot be created or written
};

// Converts VocPath into WavPath (both DOS paths). The WAV is written to a
// fresh file beside WavPath and takes its name only when complete, so on any
// failure an existing WavPath is as it was and no partial WAV is left.
// With CannotWrite, *hostError (when given) is the host's error number of the
// step that failed (ENOSPC for a full disk), 0 when none is known.
VocConversion ConvertVocFile(const DosSystem& dos, std::string_view vocPath, std::string_view wavPath,
                             int* hostError = nullptr);
bool ConvertVocToWav(const DosSystem& dos, std::string_view vocPath, std::string_view wavPath);

}  // namespace quarnex
