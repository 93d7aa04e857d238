#pragma once
// The viewers as the desktop program calls them, each with a file's DOS
// path: the bitmap viewer, the GIF viewer, the WAV and VOC player and the
// text reader. Everything they need comes in through ViewerHost; their
// windows open through the seam, with the views InstallViewerViews
// registers.
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/ui_seam.hpp"
#include "platform/host_resources.hpp"
#include "context/run_context.hpp"
#include "viewers/gif_view.hpp"
#include "platform/process_launcher.hpp"
#include "viewers/temp_folder.hpp"
#include "viewers/viewer_windows.hpp"
#include "viewers/wave_player.hpp"

namespace quarnex::qt {

class QtUi;

struct ViewerHost {
  UiSeam& ui;                        // opens the windows and shows their messages
  RunContext& run;                   // the DOS layer, settings and memory budget of the run
  RunTempFolder& temp;
  ProcessLauncher& launcher;         // the one runner of other programs (pictconv)
  QWidget* mainWindow = nullptr;     // the owner of the run's windows
  std::filesystem::path pictconv;    // our converter, beside the executable
  AudioOutput& audio;                // the run's sound output
  std::optional<MemoryBudget> budget;  // nothing: the run's budget
  // The open viewers and text readers, closed when the host goes.
  ViewerWindows windows{ui};
};

// The views of BMPWIN256, TEXTVIEWER (in the settings' TextReaderFont) and
// WAVPLAY.
void InstallViewerViews(QtUi& ui, const Settings& settings);

// ViewBmpInternally: a viewer window for the BMP file; nullptr when the file
// was refused so that the window closed at once.
BitmapViewerPresenter* ShowBitmapFile(ViewerHost& host, std::string_view dosPath);

// The GIF through pictconv into the bitmap viewer (no file left behind).
GifViewResult ViewGifInternally(ViewerHost& host, std::string_view dosPath);

// PlayWavFile and PlayVocFile: return when the sound has ended.
PlayResult PlayWaveFile(ViewerHost& host, std::string_view dosPath);
PlayResult PlayVocFile(ViewerHost& host, std::string_view dosPath);

// A text reader window for the file, in TextReaderFont; the file may be
// deleted as soon as this returns. nullptr when no window opened.
TextReaderPresenter* OpenTextReader(ViewerHost& host, std::string_view dosPath);

}  // namespace quarnex::qt
