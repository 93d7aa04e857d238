// The GIF reader on arbitrary bytes: rows must stay inside the screen and the
// reading must end.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pictconv/gif_decoder.hpp"

namespace {

class CheckingSink : public quarnex::pictconv::GifSink {
 public:
  void OnScreen(const quarnex::pictconv::GifScreen& s) override { screen = s; }
  void OnPalette(const quarnex::pictconv::GifPalette&) override {}
  void OnRow(std::uint16_t row, std::span<const std::uint8_t> pixels) override {
    if (row >= screen.height || pixels.size() != screen.width) std::abort();
    for (const auto p : pixels) sum += p;
  }
  quarnex::pictconv::GifScreen screen;
  unsigned sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool given = false;
  // Small refills so that block boundaries fall everywhere.
  std::size_t at = 0;
  quarnex::pictconv::GifInput in([&](std::span<std::uint8_t> buf) -> std::ptrdiff_t {
    given = true;
    const std::size_t n = std::min<std::size_t>({buf.size(), size - at, 4093});
    std::memcpy(buf.data(), data + at, n);
    at += n;
    return static_cast<std::ptrdiff_t>(n);
  });
  CheckingSink sink;
  (void)quarnex::pictconv::ReadGif(in, sink);
  (void)given;
  return 0;
}
