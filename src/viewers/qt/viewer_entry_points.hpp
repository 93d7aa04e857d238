#pragma once
// The viewers as the desktop program calls them, each with a file's DOS
// path: the bitmap viewer, the GIF viewer, the WAV and VOC player and the
// text reader. Everything they need comes in through ViewerHost.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "common/ui_seam.hpp"
#include "platform/host_resources.hpp"
#include "context/run_context.hpp"
#include "viewers/gif_view.hpp"
#include "platform/process_launcher.hpp"
#include "viewers/temp_folder.hpp"
#include "viewers/wave_player.hpp"

namespace quarnex {
class DosSystem;
}  // namespace quarnex

namespace quarnex::qt {

class BitmapViewerWindow;
class TextReaderWindow;

struct ViewerHost {
  UiSeam& ui;
  RunContext& run;                   // the DOS layer, settings and memory budget of the run
  RunTempFolder& temp;
  ProcessLauncher& launcher;         // the one runner of other programs (pictconv)
  QWidget* mainWindow = nullptr;     // owns every viewer window
  std::filesystem::path pictconv;    // our converter, beside the executable
  AudioOutput* audio = nullptr;      // nullptr: Qt Multimedia
  std::optional<MemoryBudget> budget;  // nothing: the run's budget
  // The id of a new window for the UI seam (without it ids count from
  // 1000), and the window that got it, so message boxes find their owner.
  std::function<WindowId()> newWindowId;
  std::function<void(WindowId, QWidget*)> windowCreated;
};

// ViewBmpInternally: a viewer window for the BMP file; nullptr when the file
// was refused so that the window closed at once.
BitmapViewerWindow* ShowBitmapFile(ViewerHost& host, std::string_view dosPath);

// The GIF through pictconv into the bitmap viewer (no file left behind).
GifViewResult ViewGifInternally(ViewerHost& host, std::string_view dosPath);

// PlayWavFile and PlayVocFile: return when the sound has ended.
PlayResult PlayWaveFile(ViewerHost& host, std::string_view dosPath);
PlayResult PlayVocFile(ViewerHost& host, std::string_view dosPath);

// A text reader window for the file, in TextReaderFont; the file may be
// deleted as soon as this returns.
TextReaderWindow* OpenTextReader(ViewerHost& host, std::string_view dosPath);

}  // namespace quarnex::qt
