// The BMP reader on arbitrary bytes: a picture it accepts must be whole.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/bmp_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const auto r = quarnex::ReadDibBytes(file);
  if (r.error != quarnex::BmpLoadError::None) return 0;
  const auto& p = r.picture;
  if (p.pixels.size() != std::size_t{p.rowSize} * p.imageHeight) std::abort();
  if (p.info.size() != 40 + 4 * p.ColorCount()) std::abort();
  unsigned sum = 0;
  for (std::uint32_t y = 0; y < p.imageHeight; y += 7)
    for (std::uint32_t x = 0; x < p.imageWidth; x += 3) sum += p.Color(p.IndexAt(x, y))[0];
  (void)sum;
  return 0;
}
