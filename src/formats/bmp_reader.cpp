/*
 * Turns the bytes of a Windows bitmap into an uncompressed, bottom-up DibPicture with a full
 * colour table. ReadDibFile and ReadDibBytes each wrap their input in a Source and hand it to
 * Read, which checks the headers, sizes the picture against the memory budget, fills the table and
 * the pixels, and sends run-length data through ExpandRle. Read sets a failure code before its
 * checks and clears it only at the end, so each early return reports an error. IndexAt and Color
 * then look things up in the finished picture and rely on the layout Read gave it.
 */
#include "formats/bmp_reader.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/bytes.hpp"
#include "platform/dos_files.hpp"
#include "platform/host_resources.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2;

// Positioned reads over a file or a byte vector.
struct Source {
  std::int64_t size = 0;
  // May deliver less than asked for; the part of the span beyond the returned count keeps what it
  // held.
  std::function<std::size_t(std::uint64_t, std::span<std::uint8_t>)> read;  // bytes read
};

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<std::uint32_t>(GetI32(b, at)); }

void SetPixel(DibPicture& p, std::uint32_t x, std::uint32_t line, std::uint8_t index) {
  // Delta moves and absolute runs can carry the position past the right edge or the last row; such
  // pixels are dropped here, or they would land in another row or outside the buffer.
  if (x >= p.imageWidth || line >= p.imageHeight) return;
  std::uint8_t* row = p.pixels.data() + std::size_t{line} * p.rowSize;
  if (p.bitsPerPixel == 8) {
    row[x] = index;
  } else {  // 4 bits: the high nibble is the left pixel
    const unsigned shift = (x & 1) ? 0 : 4;
    // Only one nibble changes: x = 5 goes to the low half of byte 2, and pixel 4 in the high half
    // stays.
    row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
  }
}

// Run-length data as the display expands it: counted runs, end of line, end
// of picture, delta moves and absolute runs padded to 16 bits. What the data
// skip or never reach stays entry 0.
void ExpandRle(DibPicture& p, std::span<const std::uint8_t> data, bool rle4) {
  std::size_t at = 0;
  std::uint32_t x = 0, line = 0;
  // Written as a sum because the padding after an absolute run can leave at one past the end of
  // the data, where size minus at would wrap.
  auto have = [&](std::size_t n) { return at + n <= data.size(); };
  while (have(2) && line < p.imageHeight) {
    const std::uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A run that reaches the right edge is cut there and does not wrap; only an end of line or a
      // delta changes the row. In RLE4 the two nibbles alternate, so count 5 with value 0x3A gives
      // 3, A, 3, A, 3.
      for (unsigned i = 0; i < count && x < p.imageWidth; ++i, ++x) {
        const std::uint8_t index = rle4 ? static_cast<std::uint8_t>((i & 1) ? value & 0x0F : value >> 4) : value;
        SetPixel(p, x, line, index);
      }
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++line;
        break;
      case 1: return;
      case 2:
        if (!have(2)) return;
        x += data[at];
        line += data[at + 1];
        at += 2;
        break;
      default: {
        const std::size_t bytes = rle4 ? (value + 1u) / 2 : value;
        for (unsigned i = 0; i < value; ++i, ++x) {
          const std::size_t b = at + (rle4 ? i / 2 : i);
          // Data that end inside a run keep the pixels drawn so far.
          if (b >= data.size()) return;
          const std::uint8_t index = rle4 ? static_cast<std::uint8_t>((i & 1) ? data[b] & 0x0F : data[b] >> 4) : data[b];
          SetPixel(p, x, line, index);
        }
        // Five RLE4 pixels take 3 bytes and a pad byte, so at moves by 4; without the rounding the
        // next code pair would be read from the wrong place.
        at += (bytes + 1) & ~std::size_t{1};
        break;
      }
    }
  }
}

DibLoadResult Read(const Source& src, const MemoryBudget& budget) {
  DibLoadResult r;
  std::array<std::uint8_t, kFileHeader + kInfoHeader> head{};
  const std::size_t got = src.read(0, head);
  // 18 bytes are just enough to see the info header's size field at offset 14. A file with the
  // right size there but a header cut short fails below with UnableToCreate instead.
  if (got < kFileHeader + 4 || U32(head, 14) != kInfoHeader) {
    r.error = BmpLoadError::NotWindows30;
    return r;
  }
  r.error = BmpLoadError::UnableToCreate;
  if (got < head.size()) return r;
  const std::span<const std::uint8_t> info(head.data() + kFileHeader, kInfoHeader);
  const auto width = static_cast<std::int32_t>(U32(info, 4));
  const auto height = static_cast<std::int32_t>(U32(info, 8));
  const std::uint16_t bits = GetU16(info, 14);
  const std::uint32_t compression = U32(info, 16);
  const std::uint32_t colorsUsed = U32(info, 32);
  const std::uint32_t pixelOffset = U32(head, 10);

  if (bits != 1 && bits != 4 && bits != 8) return r;
  const bool rle = compression == kRle8 || compression == kRle4;
  if (compression != kRgb && !(compression == kRle8 && bits == 8) && !(compression == kRle4 && bits == 4)) return r;
  // A negative height is a picture stored top row first; widths and heights
  // beyond 16 bits cannot be shown.
  const bool topDown = height < 0;
  // Widened before the sign change, since the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  const std::int64_t rows = topDown ? -static_cast<std::int64_t>(height) : height;
  if (width <= 0 || width > 0xFFFF || rows <= 0 || rows > 0xFFFF) return r;
  if (topDown && rle) return r;  // run-length pictures are always bottom-up

  DibPicture& p = r.picture;
  p.imageWidth = static_cast<std::uint16_t>(width);
  p.imageHeight = static_cast<std::uint16_t>(rows);
  p.bitsPerPixel = bits;
  // Rounded up to whole 32-bit units: 10 pixels of 4 bits are 40 bits, which makes 2 units or 8
  // bytes.
  p.rowSize = ((std::uint32_t{p.imageWidth} * bits + 31) / 32) * 4;
  const std::uint64_t imageSize = std::uint64_t{p.rowSize} * p.imageHeight;
  // Checked before the pixel buffer is allocated, so a header naming a huge picture costs no
  // memory.
  if (static_cast<std::int64_t>(imageSize) > budget.largestBlock) return r;

  // The colour table holds 2^bits entries in memory; the file stores the
  // number its header names (all of them when that is 0 or too many, or when
  // the pixels start late enough to leave room for all).
  const std::size_t entries = std::size_t{1} << bits;
  std::size_t stored = colorsUsed >= 1 && colorsUsed < entries ? colorsUsed : entries;
  // A 4-bit file naming 5 colours has a table ending at 54 + 20 = 74. If its pixels start at 118
  // or later, all 16 entries are read instead.
  if (pixelOffset >= kFileHeader + kInfoHeader + 4 * entries) stored = entries;
  const std::uint64_t tableEnd = kFileHeader + kInfoHeader + 4 * stored;
  // The pixels start where the file header says, unless that points into the
  // colour table or past the end of the file.
  const std::uint64_t pixelStart =
      pixelOffset >= tableEnd && static_cast<std::int64_t>(pixelOffset) < src.size ? pixelOffset : tableEnd;

  // Entries the file does not supply stay zero, which is black.
  p.info.assign(kInfoHeader + 4 * entries, 0);
  std::memcpy(p.info.data(), info.data(), kInfoHeader);
  src.read(kFileHeader + kInfoHeader, std::span<std::uint8_t>(p.info.data() + kInfoHeader, 4 * stored));
  PutI32(p.info, 8, p.imageHeight);
  PutI32(p.info, 16, static_cast<std::int32_t>(kRgb));
  PutI32(p.info, 20, static_cast<std::int32_t>(imageSize));

  p.pixels.assign(static_cast<std::size_t>(imageSize), 0);
  if (!rle) {
    src.read(pixelStart, p.pixels);  // a short file leaves the rest at entry 0
    if (topDown) {
      std::vector<std::uint8_t> tmp(p.rowSize);
      // Swaps rows from the outside in; with an odd number of rows the middle one stays in place.
      for (std::size_t a = 0, b = p.imageHeight - 1u; a < b; ++a, --b) {
        std::uint8_t* ra = p.pixels.data() + a * p.rowSize;
        std::uint8_t* rb = p.pixels.data() + b * p.rowSize;
        std::memcpy(tmp.data(), ra, p.rowSize);
        std::memcpy(ra, rb, p.rowSize);
        std::memcpy(rb, tmp.data(), p.rowSize);
      }
    }
  } else {
    const std::int64_t available = std::max<std::int64_t>(0, src.size - static_cast<std::int64_t>(pixelStart));
    // The packed data and the expanded picture are held at the same time, so together they must
    // fit the budget. The earlier size check keeps this difference from going negative.
    if (available > budget.largestBlock - static_cast<std::int64_t>(imageSize)) return r;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(available));
    // Cut to what was really read, or the zeros behind it would be decoded as end-of-line codes.
    data.resize(src.read(pixelStart, data));
    ExpandRle(p, data, compression == kRle4);
  }
  r.error = BmpLoadError::None;
  return r;
}

}  // namespace

std::string_view BmpErrorText(BmpLoadError error) {
  switch (error) {
    case BmpLoadError::None: return "";
    case BmpLoadError::CannotOpen: return kCannotOpenBitmap;
    case BmpLoadError::NotWindows30: return kNotWindows30Bitmap;
    case BmpLoadError::UnableToCreate: return kUnableToCreateBitmap;
  }
  return "";
}

std::uint8_t DibPicture::IndexAt(std::uint32_t x, std::uint32_t yFromTop) const {
  const std::size_t line = imageHeight - 1u - yFromTop;
  const std::uint8_t* row = pixels.data() + line * rowSize;
  switch (bitsPerPixel) {
    // The highest bit is the leftmost pixel: x = 10 is bit 5 of byte 1.
    case 1: return static_cast<std::uint8_t>((row[x / 8] >> (7 - (x % 8))) & 1);
    case 4: return static_cast<std::uint8_t>((x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    default: return row[x];
  }
}

// Needs i below ColorCount(). Entries are held blue first, so the bytes are picked in reverse.
std::array<std::uint8_t, 3> DibPicture::Color(std::size_t i) const {
  const std::size_t at = kInfoHeader + 4 * i;
  return {info[at + 2], info[at + 1], info[at]};
}

DibLoadResult ReadDibFile(const DosSystem& dos, const MemoryBudget& budget, std::string_view dosPath) {
  auto file = DosFile::Open(dos, dosPath, DosFile::Mode::Read);
  if (!file) {
    DibLoadResult r;
    r.error = BmpLoadError::CannotOpen;
    return r;
  }
  Source src;
  src.size = file->Size();
  src.read = [&](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
    std::size_t done = 0;
    // ReadSome may return less than a full piece, so reading goes on until the span is full or
    // nothing more comes.
    while (done < out.size()) {
      const std::size_t piece = std::min<std::size_t>(out.size() - done, 16384);  // read errors leave zeros
      const std::int64_t n = file->ReadSome(offset + done, out.subspan(done, piece));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  };
  return Read(src, budget);
}

DibLoadResult ReadDibBytes(const std::vector<std::uint8_t>& file, const MemoryBudget& budget) {
  Source src;
  src.size = static_cast<std::int64_t>(file.size());
  src.read = [&](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
    // Also keeps the subtraction below from wrapping when the offset lies past the end.
    if (offset >= file.size()) return 0;
    const std::size_t n = std::min<std::size_t>(out.size(), file.size() - static_cast<std::size_t>(offset));
    std::memcpy(out.data(), file.data() + offset, n);
    return n;
  };
  return Read(src, budget);
}

}  // namespace quarnex
