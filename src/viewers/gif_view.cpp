#include "viewers/gif_view.hpp"

#include <array>
#include <fstream>

#include "platform/drive_map.hpp"
#include "platform/host_copy.hpp"

namespace quarnex {

std::optional<GifScreenSize> PeekGifScreen(const std::filesystem::path& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::array<char, 10> head{};
  if (!in.read(head.data(), head.size())) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(head[i])); };
  if (head[0] != 'G' || head[1] != 'I' || head[2] != 'F') return std::nullopt;
  return GifScreenSize{static_cast<std::uint16_t>(byte(6) | (byte(7) << 8)),
                       static_cast<std::uint16_t>(byte(8) | (byte(9) << 8))};
}

std::uint64_t ConvertedBmpPixelBytes(GifScreenSize screen) {
  const std::uint64_t stride = (std::uint64_t{screen.width} + 3u) & ~std::uint64_t{3};
  return stride * screen.height;
}

std::uint64_t ConvertedBmpFileSize(GifScreenSize screen) { return 1078u + ConvertedBmpPixelBytes(screen); }

GifViewResult ViewGifInternally(GifViewServices& s, std::string_view dosPath) {
  // pictconv reads a host file: a GIF on a disc image is copied out for it,
  // and the copy goes when this function returns, however it returns.
  const auto gifCopy = HostCopy::Make(s.dos, dosPath);
  const std::optional<std::filesystem::path> gifHost =
      gifCopy ? std::optional<std::filesystem::path>(gifCopy->Path()) : std::nullopt;
  const auto bmpHost = s.temp.NewFileName(dosPath, "BMP");
  const std::string title(kBmpViewerTitle);
  if (!bmpHost) {
    ShowMessage(s.ui, std::string(kUnableToCreateBitmap), title);
    return GifViewResult::TooLarge;
  }
  // Removed on every way out, also when the program quits during the conversion.
  TempFileGuard bmpFile(*bmpHost);

  // A GIF of a few hundred bytes may declare a 65535 x 65535 screen: refuse
  // it before the converter writes gigabytes that the viewer cannot hold.
  if (gifHost) {
    if (const auto screen = PeekGifScreen(*gifHost)) {
      const std::int64_t free = s.freeSpace ? s.freeSpace(bmpHost->parent_path()) : -1;
      const bool memoryShort = static_cast<std::int64_t>(ConvertedBmpPixelBytes(*screen)) > s.budget.largestBlock;
      const bool diskShort = free >= 0 && static_cast<std::int64_t>(ConvertedBmpFileSize(*screen)) > free;
      if (memoryShort || diskShort) {
        ShowMessage(s.ui, std::string(kUnableToCreateBitmap), title);
        return GifViewResult::TooLarge;
      }
    }
  }

  // The "Please Wait" window of the main frame.
  const ProgressId wait = s.ui.OpenProgress(ResourceId::PleaseWait, kPleaseWaitCaption, std::string(kConvertingGif), kMainWindow);
  ProgramOutcome outcome = ProgramOutcome::StartFailed;
  if (gifHost) {
    const LaunchPlan plan{s.pictconv, {gifHost->string(), bmpHost->string()}, bmpHost->parent_path()};
    outcome = s.launcher.Launch(plan, ShowMode::Minimized, true);
  }
  s.ui.CloseProgress(wait);
  if (outcome == ProgramOutcome::Aborted) return GifViewResult::Quit;

  BitmapViewerPresenter* viewer = s.createViewer ? s.createViewer(title) : nullptr;
  if (viewer == nullptr) return GifViewResult::NoViewer;
  // A conversion that wrote nothing shows as "Cannot open bitmap file". The
  // caption names the GIF: the temporary BMP means nothing to the person.
  return viewer->LoadBitmapFile(s.dos, s.budget, s.dos.ToDosPath(*bmpHost), dosPath) ? GifViewResult::Shown
                                                                                      : GifViewResult::ViewerFailed;
}

}  // namespace quarnex
