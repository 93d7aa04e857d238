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

// Converts VocPath into WavPath (both DOS paths). On any failure - a packed
// or 16-bit sound block, a file that ends inside a block's fixed fields, a
// WAV that cannot be created or written - the partial WAV is deleted and the
// result is false.
bool ConvertVocToWav(const DosSystem& dos, std::string_view vocPath, std::string_view wavPath);

}  // namespace quarnex
