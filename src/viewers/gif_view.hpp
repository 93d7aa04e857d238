#pragma once
// A GIF shown by the bitmap viewer: our pictconv converts it into a BMP in
// the run's private temporary folder while a "Please Wait" window shows, the
// viewer loads the BMP, and the BMP is deleted whatever happened.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/ui_seam.hpp"
#include "platform/host_resources.hpp"
#include "platform/process_launcher.hpp"
#include "viewers/bitmap_viewer.hpp"
#include "viewers/temp_folder.hpp"

namespace quarnex {

class DosSystem;

inline constexpr std::string_view kConvertingGif = "Converting GIF file.";

// Opens a bitmap viewer window and hands back its presenter, which lives at
// least as long as the window; nothing when the window could not be opened.
using BitmapViewerFactory = std::function<BitmapViewerPresenter*(const std::string& title)>;

// The screen size a GIF declares, from its first 10 bytes; nothing for a
// file that is not a GIF or is too short to say.
struct GifScreenSize {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};
std::optional<GifScreenSize> PeekGifScreen(const std::filesystem::path& hostPath);

// Bytes of the 8-bit BMP that pictconv writes for a screen of this size, and
// the part the viewer holds in memory (the pixel rows).
std::uint64_t ConvertedBmpFileSize(GifScreenSize screen);
std::uint64_t ConvertedBmpPixelBytes(GifScreenSize screen);

struct GifViewServices {
  UiSeam& ui;
  DosSystem& dos;
  RunTempFolder& temp;
  ProcessLauncher& launcher;  // starts pictconv and waits for it
  std::filesystem::path pictconv;  // the host path of our converter
  MemoryBudget budget;
  // Free bytes of the file system holding a host folder; -1 when unknown.
  std::function<std::int64_t(const std::filesystem::path&)> freeSpace;
  BitmapViewerFactory createViewer;
};

enum class GifViewResult {
  Shown,          // the viewer shows the picture
  ViewerFailed,   // the viewer reported why it cannot (its message was shown)
  TooLarge,       // refused before converting: the BMP would not fit memory or disk
  NoViewer,       // the viewer window could not be created
  Quit,           // the program is ending; nothing is shown
};

// ViewGifInternally: dosPath is the GIF's DOS path.
GifViewResult ViewGifInternally(GifViewServices& services, std::string_view dosPath);

}  // namespace quarnex
