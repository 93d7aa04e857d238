// The viewer's share of showing a large GIF: from the request to the picture
// painted (offscreen), next to pictconv alone on the same file in the same
// run. Usage: bench_viewer_share PICTCONV GIF [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/drive_map.hpp"
#include "settings/settings.hpp"
#include "ui/qt/qt_ui.hpp"
#include "viewers/qt/bitmap_viewer_window.hpp"
#include "viewers/qt/qt_audio_output.hpp"
#include "viewers/qt/viewer_entry_points.hpp"

namespace {
using namespace quarnex;

class ChildRunner : public ProgramRunnerPort {
 public:
  RunOutcome RunAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                        const std::filesystem::path& dir) override {
    QProcess p;
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    p.setWorkingDirectory(QString::fromStdString(dir.string()));
    p.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    p.start(QString::fromStdString(program.string()), args);
    if (!p.waitForStarted()) return RunOutcome::StartFailed;
    if (p.state() != QProcess::NotRunning) loop.exec();
    return RunOutcome::Ended;
  }
};

}  // namespace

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
  ui.UseDos(run.Dos);
  qt::InstallViewerViews(ui, run.Settings);
  RunTempFolder temp;
  ChildRunner runner;
  qt::QtAudioOutput audio;  // plays nothing here
  qt::ViewerHost host{ui, run, temp, runner, nullptr, pictconv, audio, std::nullopt};
  double bestAlone = 1e9, bestView = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto out = *temp.NewFileName("BENCH", "BMP");
    QElapsedTimer t;
    t.start();
    runner.RunAndWait(pictconv, {gif.string(), out.string()}, out.parent_path());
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
