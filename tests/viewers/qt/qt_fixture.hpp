#pragma once
// What the Qt viewer tests share: a runner that starts pictconv as a real
// child through QProcess, a viewer host whose windows are the real views
// while its messages and static dialogs are scripted, and saving
// screenshots under the build tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "common/forwarding_ui.hpp"
#include "platform/drive_map.hpp"
#include "settings/settings.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "ui/qt/qt_ui.hpp"
#include "viewers/qt/viewer_entry_points.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test

// How long a test lets a child (pictconv, a viewer) run.
inline constexpr int kChildWaitMs = 20000;

// Starts the child and waits for it with a bound, so a hanging child fails
// the test; the test may act on the child while it runs.
class QProcessRunner : public ProcessLauncher {
 public:
  int runs = 0;
  std::function<void(QProcess&)> whileRunning;  // called once the child has started
  ProgramOutcome Launch(const LaunchPlan& plan, ShowMode, bool) override {
    const std::filesystem::path& program = plan.program;
    const std::vector<std::string>& arguments = plan.arguments;
    const std::filesystem::path& dir = plan.workingDirectory;
    ++runs;
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    process.setArguments(args);
    process.setWorkingDirectory(QString::fromStdString(dir.string()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted()) return ProgramOutcome::StartFailed;
    if (whileRunning) whileRunning(process);
    // A child that does not end fails the test rather than hanging it.
    bool timedOut = false;
    QTimer::singleShot(kChildWaitMs, &loop, [&] {
      timedOut = true;
      loop.quit();
    });
    if (process.state() != QProcess::NotRunning) loop.exec();
    if (timedOut && process.state() != QProcess::NotRunning) {
      ADD_FAILURE() << program << " did not end within " << kChildWaitMs << " ms";
      process.kill();
      process.waitForFinished(5000);
    }
    return quit ? ProgramOutcome::Aborted : ProgramOutcome::Ended;
  }
  bool quit = false;
};

inline std::filesystem::path ScreensDir() {
  const std::filesystem::path dir = QUARNEX_SCREENS_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

inline void SaveScreen(QWidget* w, const std::string& name) {
  QCoreApplication::processEvents();
  w->grab().save(QString::fromStdString((ScreensDir() / (name + ".png")).string()));
}

// Windows on the views the desktop registers; message boxes and static
// dialogs go to the script.
class ScriptedUiWithViews : public ForwardingUi {
 public:
  ScriptedUiWithViews(ScriptedUi& script, const Settings& settings) : ForwardingUi(script) {
    InstallViewerViews(views, settings);
  }
  int RunModal(const WindowRequest& request, WindowPresenter& presenter) override {
    return views.RunModal(request, presenter);
  }
  WindowId OpenWindow(const WindowRequest& request, WindowPresenter& presenter) override {
    return views.OpenWindow(request, presenter);
  }
  void CloseWindow(WindowId window) override { views.CloseWindow(window); }
  QtUi views;
};

// The sound output a test plays through: the device it names; none at first.
class TestAudio : public AudioOutput {
 public:
  AudioOutput* device = nullptr;
  bool HasOutputDevice() override { return device != nullptr && device->HasOutputDevice(); }
  bool Open(const std::filesystem::path& hostPath) override { return device != nullptr && device->Open(hostPath); }
  bool SetTimeFormatSamples() override { return device->SetTimeFormatSamples(); }
  std::optional<std::string> Play(std::function<void()> onComplete) override { return device->Play(std::move(onComplete)); }
  std::int64_t LengthSamples() override { return device->LengthSamples(); }
  std::int64_t PositionSamples() override { return device->PositionSamples(); }
  bool Failed() override { return device->Failed(); }
  void Stop() override { device->Stop(); }
};

class QtViewerTest : public ::testing::Test {
 protected:
  QtViewerTest() { settings.TextReaderFont = DefaultTextReaderFont(); }
  ~QtViewerTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::size_t TempFiles() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(*temp.Folder())) ++n;
    return n;
  }

  TempDir tempParent;
  RunTempFolder temp{tempParent.path()};
  ScriptedUi ui;
  RunContext run{ui};
  Settings& settings = run.Settings;
  QProcessRunner runner;
  ScriptedUiWithViews windows{ui, settings};
  TestAudio sound;
  ViewerHost host{windows, run, temp, runner, nullptr, PICTCONV_EXE, sound, std::nullopt};
  // The Qt view of a viewer's or reader's window.
  template <typename View, typename Presenter>
  View* ViewOf(const Presenter* presenter) const {
    return presenter != nullptr ? qobject_cast<View*>(windows.views.WidgetOf(presenter->Self())) : nullptr;
  }
};

}  // namespace quarnex::test
