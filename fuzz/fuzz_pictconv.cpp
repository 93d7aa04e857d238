// pictconv as the viewer runs it, on arbitrary bytes: the real BMP file it
// writes. A conversion that succeeds leaves a bitmap that the viewer's own
// reader takes, of the GIF's screen size; one that fails leaves no file
// where none was. The free space is kept small, so that the bitmaps of huge
// screens are refused rather than written.
#include <cstdint>
#include <cstdlib>

#include "formats/bmp_reader.hpp"
#include "fuzz_folder.hpp"
#include "pictconv/pictconv.hpp"
#include "platform/dos_machine.hpp"
#include "viewers/gif_view.hpp"

namespace {

class QuietConsole : public quarnex::pictconv::Console {
 public:
  void Write(std::string_view) override {}
  void ClearToEndOfLine() override {}
  void Problem(std::string_view) override {}
};

constexpr std::int64_t kRoom = 8 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex;
  const std::filesystem::path folder = fuzz::FreshFolder("pictconv");
  const std::filesystem::path gif = folder / "IN.GIF";
  const std::filesystem::path bmp = folder / "OUT.BMP";
  fuzz::WriteFile(gif, fuzz::AsText(data, size));
  QuietConsole console;
  const int code = pictconv::RunPictconv({gif.string(), bmp.string()}, console, {},
                                         [](const std::filesystem::path&) { return kRoom; });
  std::error_code ec;
  if (code != 0 && code != 1) std::abort();
  // Only the output: the fresh file beside it is gone either way.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "IN.GIF" && name != "OUT.BMP") std::abort();
  }
  if (code != 0) return 0;
  const auto screen = PeekGifScreen(gif);
  if (!screen) std::abort();
  if (std::filesystem::file_size(bmp, ec) != ConvertedBmpFileSize(*screen)) std::abort();
  if (ConvertedBmpFileSize(*screen) > static_cast<std::uint64_t>(kRoom)) std::abort();
  DosMachine machine;
  machine.Dos.MapDrive('E', folder);
  const DibLoadResult read = ReadDibFile(machine, "E:\\OUT.BMP");
  // An empty screen gives a bitmap of no rows, which the viewer refuses.
  if (screen->width == 0 || screen->height == 0) return 0;
  if (read.error != BmpLoadError::None) std::abort();
  if (read.picture.imageWidth != screen->width || read.picture.imageHeight != screen->height) std::abort();
  if (read.picture.bitsPerPixel != 8) std::abort();
  return 0;
}
