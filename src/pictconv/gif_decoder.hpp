#pragma once
// GIF87a/GIF89a reading for the converter: the screen descriptor, the colour
// tables and the LZW data of the first image, handed out row by row. Input
// arrives through a refill callback so that a file is read in 32 KB blocks and
// a fuzzer or test can feed bytes from memory.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quarnex::pictconv {

// Buffered byte reader. The refill callback fills the span it is given and
// returns the count; 0 (or less) means the input has ended.
class GifInput {
 public:
  using Refill = std::function<std::ptrdiff_t(std::span<std::uint8_t>)>;
  static constexpr std::size_t kBlockSize = 32768;

  explicit GifInput(Refill refill);

  // False once the input has ended.
  bool Byte(std::uint8_t& out) {
    if (pos_ == end_ && !Fill()) return false;
    out = buffer_[pos_++];
    return true;
  }
  // Reads exactly out.size() bytes; false when the input ends first.
  bool Bytes(std::span<std::uint8_t> out) { return Read(out) == out.size(); }
  // Reads out.size() bytes, fewer only when the input ends first; the count.
  std::size_t Read(std::span<std::uint8_t> out);
  // Skips n bytes; false when the input ends first.
  bool Skip(std::size_t n);
  bool AtEnd() { return pos_ == end_ && !Fill(); }

 private:
  bool Fill();

  Refill refill_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

struct GifScreen {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t packed = 0;
  std::uint8_t background = 0;
  std::uint8_t aspect = 0;
  // 2^bits from the descriptor's size field, whether or not a global table follows.
  unsigned colorCount = 0;
};

// 256 RGB triples; entries beyond a table's size stay zero.
using GifPalette = std::array<std::uint8_t, 768>;

// Receives what the reader finds, in this order: the screen once, the palette
// once or twice (the global table, then the first image's own table when it
// has one), then rows of the logical screen.
class GifSink {
 public:
  virtual ~GifSink() = default;
  virtual void OnScreen(const GifScreen& screen) = 0;
  virtual void OnPalette(const GifPalette& rgb) = 0;
  // One row of the logical screen, top row = 0, screen-width indices (pixels the
  // image does not cover are 0). Rows arrive in the image's stored order.
  virtual void OnRow(std::uint16_t screenRow, std::span<const std::uint8_t> pixels) = 0;
};

enum class GifEnd {
  NotGif,        // no input, or the signature was refused: no screen was reported
  Trailer,       // the ";" trailer was reached
  InputEnded,    // the input ended before the first image was whole
  NoTrailer,     // the first image is whole, but the input ended before the trailer
  ImageShort,    // the first image's data ended (end code, terminator) before its last row
  DecodeFailed,  // the first image's data could not be decoded (bad code size, bad code)
};

// Reads the whole GIF; the first image is decoded, later images are read past.
GifEnd ReadGif(GifInput& in, GifSink& sink);

// True for "GIF" + two decimal digits + one lower-case letter.
bool IsGifSignature(std::span<const std::uint8_t> six);

}  // namespace quarnex::pictconv
