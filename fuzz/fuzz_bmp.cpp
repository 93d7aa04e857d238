// The BMP reader on arbitrary bytes, from memory and through the file that
// the viewer opens (ReadDibFile): a picture it accepts must be whole, and
// both ways give the same answer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/bmp_reader.hpp"
#include "fuzz_folder.hpp"
#include "platform/dos_machine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const auto r = quarnex::ReadDibBytes(file);

  const std::filesystem::path folder = quarnex::fuzz::FreshFolder("bmp");
  quarnex::fuzz::WriteFile(folder / "PICTURE.BMP", quarnex::fuzz::AsText(data, size));
  quarnex::DosMachine machine;
  machine.Dos.MapDrive('E', folder);
  const auto fromFile = quarnex::ReadDibFile(machine, "E:\\PICTURE.BMP");
  if (fromFile.error != r.error) std::abort();
  if (r.error == quarnex::BmpLoadError::None &&
      (fromFile.picture.pixels != r.picture.pixels || fromFile.picture.info != r.picture.info)) {
    std::abort();
  }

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
