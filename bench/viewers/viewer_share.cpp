// The viewer's share of showing a large GIF: from the request to the picture
// painted (offscreen), next to pictconv alone on the same file in the same
// run. Usage: bench_viewer_share PICTCONV GIF [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "actions/qt/process_runner.hpp"
#include "platform/drive_map.hpp"
#include "settings/settings.hpp"
#include "ui/qt/qt_ui.hpp"
#include "viewers/qt/bitmap_viewer_window.hpp"
#include "viewers/qt/qt_audio_output.hpp"
#include "viewers/qt/viewer_entry_points.hpp"

using namespace quarnex;
using namespace quarnex::qt;  // the viewers' views and their host

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_viewer_share PICTCONV GIF [RUNS]\n");
    return 2;
  }
  const std::filesystem::path pictconv = std::filesystem::absolute(argv[1]), gif = std::filesystem::absolute(argv[2]);
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  // The viewer's window is the desktop's, through the seam on widgets.
  qt::QtUi ui;
  RunContext run(ui);
  qt::InstallViewerViews(ui, run.Settings);
  RunTempFolder temp;
  qt::ProcessRunner runner;  // the program's own wait for a child
  const std::unique_ptr<AudioOutput> audio = qt::NewAudioOutput();  // plays nothing here
  qt::ViewerHost host{ui, run, temp, runner, nullptr, pictconv, *audio, std::nullopt};
  double bestAlone = 1e9, bestView = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto out = *temp.NewFileName("BENCH", "BMP");
    QElapsedTimer t;
    t.start();
    runner.Launch(LaunchPlan{pictconv, {gif.string(), out.string()}, out.parent_path()}, ShowMode::Minimized, true);
    bestAlone = std::min(bestAlone, static_cast<double>(t.nsecsElapsed()) / 1e6);
    std::filesystem::remove(out);

    t.restart();
    ViewGifInternally(host, run.Dos.ToDosPath(gif));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<qt::BitmapViewerWindow*>(w)) v->viewport()->repaint();  // painted now
    bestView = std::min(bestView, static_cast<double>(t.nsecsElapsed()) / 1e6);
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::printf("%-34s %10.1f ms\n", "pictconv alone", bestAlone);
  std::printf("%-34s %10.1f ms\n", "request to picture painted", bestView);
  std::printf("%-34s %10.1f ms  (%.0f%% of the whole)\n", "viewer's share (load, image, paint)", bestView - bestAlone,
              100.0 * (bestView - bestAlone) / bestView);
  return 0;
}
