#pragma once
// The file side of the bitmap viewer: a Windows 3.0 bitmap (40-byte info
// header, 1, 4 or 8 bits per pixel, uncompressed, RLE8 or RLE4) read into a
// device-independent picture the display layer can convert.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_machine.hpp"

namespace quarnex {

inline constexpr std::string_view kBmpViewerTitle = "BMP Viewer";
inline constexpr std::string_view kCannotOpenBitmap = "Cannot open bitmap file";
inline constexpr std::string_view kNotWindows30Bitmap = "Not a Windows 3.0 bitmap file";
inline constexpr std::string_view kUnableToCreateBitmap = "Unable to create Windows 3.0 bitmap from file";

enum class BmpLoadError { None, CannotOpen, NotWindows30, UnableToCreate };

// The message text for an error ("" for None).
std::string_view BmpErrorText(BmpLoadError error);

struct DibPicture {
  std::uint16_t imageWidth = 0;   // low 16 bits of the header's width
  std::uint16_t imageHeight = 0;  // rows (a top-down file counts its rows the same)
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t rowSize = 0;  // bytes per pixel row, a multiple of 4
  // The 40-byte info header and the colour table of 2^bits entries (blue,
  // green, red, 0). It describes `pixels` as they are held here: image size
  // the computed size, compression none, height positive (bottom-up).
  std::vector<std::uint8_t> info;
  // rowSize * imageHeight bytes, the bottom row first; RLE pictures expanded.
  std::vector<std::uint8_t> pixels;

  std::uint8_t IndexAt(std::uint32_t x, std::uint32_t yFromTop) const;
  // Red, green, blue of colour-table entry i.
  std::array<std::uint8_t, 3> Color(std::size_t i) const;
  std::size_t ColorCount() const { return std::size_t{1} << bitsPerPixel; }
};

struct DibLoadResult {
  BmpLoadError error = BmpLoadError::None;
  DibPicture picture;
};

// Reads the bitmap file at a DOS path. A picture the memory budget's largest
// block cannot hold is refused with UnableToCreate; a file shorter than its
// header says leaves the missing pixels at palette entry 0.
DibLoadResult ReadDibFile(const DosSystem& dos, const MemoryBudget& budget, std::string_view dosPath);
inline DibLoadResult ReadDibFile(const DosMachine& machine, std::string_view dosPath) {
  return ReadDibFile(machine.Dos, machine.Memory, dosPath);
}

// The same from bytes in memory (the fuzzer's way in).
DibLoadResult ReadDibBytes(const std::vector<std::uint8_t>& file, const MemoryBudget& budget = {});

}  // namespace quarnex
