// The viewer's look at a GIF's screen before pictconv converts it, on
// arbitrary bytes: whenever the converter reads a screen, the peek saw the
// same one first, so that the size check sees what will be written. (The
// peek is the looser of the two: it takes any "GIF" start, which costs at
// most a refusal of a file that would have given no picture anyway.)
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_folder.hpp"
#include "pictconv/gif_decoder.hpp"
#include "viewers/gif_view.hpp"

namespace {

class ScreenSink : public quarnex::pictconv::GifSink {
 public:
  void OnScreen(const quarnex::pictconv::GifScreen& s) override { screen = s; seen = true; }
  void OnPalette(const quarnex::pictconv::GifPalette&) override {}
  void OnRow(std::uint16_t, std::span<const std::uint8_t>) override {}
  quarnex::pictconv::GifScreen screen;
  bool seen = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex;
  // The screen descriptor is in the first bytes; the rest matters not here.
  size = std::min<std::size_t>(size, 64);
  const std::filesystem::path file = fuzz::FreshFolder("peek") / "PUSS.GIF";
  fuzz::WriteFile(file, fuzz::AsText(data, size));
  const auto peeked = PeekGifScreen(file);

  std::size_t at = 0;
  pictconv::GifInput in([&](std::span<std::uint8_t> buf) -> std::ptrdiff_t {
    const std::size_t n = std::min(buf.size(), size - at);
    std::memcpy(buf.data(), data + at, n);
    at += n;
    return static_cast<std::ptrdiff_t>(n);
  });
  ScreenSink sink;
  (void)pictconv::ReadGif(in, sink);
  if (sink.seen && !peeked) std::abort();
  if (sink.seen && (peeked->width != sink.screen.width || peeked->height != sink.screen.height)) std::abort();
  if (peeked && ConvertedBmpFileSize(*peeked) != 1078 + ConvertedBmpPixelBytes(*peeked)) std::abort();
  return 0;
}
