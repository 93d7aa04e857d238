#pragma once
// Small Windows bitmaps built in code for the viewer tests.
#include <cstdint>
#include <string>

namespace quarnex::test {

// An 8-bit bitmap whose pixel (x, y from the top) is (x + 3y) mod 256 and
// whose colour i is red i, green 255 - i, blue i / 2; headerSize and bits
// as given (a 24-bit file then has no colour table).
inline std::string MakeBmp(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40, std::uint16_t bits = 8) {
  auto put = [](std::string& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  put(b, 14, headerSize, 4);
  put(b, 18, static_cast<std::uint32_t>(width), 4);
  put(b, 22, static_cast<std::uint32_t>(height), 4);
  put(b, 26, 1, 2);
  put(b, 28, bits, 2);
  if (bits <= 8) {
    for (int i = 0; i < 256; ++i) {
      b += static_cast<char>(i / 2);
      b += static_cast<char>(255 - i);
      b += static_cast<char>(i);
      b += '\0';
    }
  }
  put(b, 10, static_cast<std::uint32_t>(b.size()), 4);
  const std::uint32_t bytesPerPixel = bits <= 8 ? 1 : bits / 8u;
  const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bytesPerPixel) + 3u) & ~3u;
  for (std::int32_t row = height - 1; row >= 0; --row) {
    std::string line(stride, '\0');
    for (std::int32_t x = 0; x < width; ++x) line[static_cast<std::size_t>(x) * bytesPerPixel] = static_cast<char>((x + 3 * row) & 0xFF);
    b += line;
  }
  put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  return b;
}

}  // namespace quarnex::test
