// quarnex [DISC]: the desktop program. Its start creates the run context
// (inside the shell's run); everything below gets it by reference.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QSessionManager>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "browse/browse_window.hpp"
#include "browse/pick_directory.hpp"
#include "browse/qt/browse_window_view.hpp"
#include "platform/program_directory.hpp"
#include "settings/settings.hpp"
#include "shell/main_frame.hpp"
#include "shell/main_menu.hpp"
#include "shell/qt/disc_session.hpp"
#include "shell/qt/main_window.hpp"
#include "shell/open_discs.hpp"
#include "shell/qt/shelf_host.hpp"
#include "shelf/qt/shelf_window.hpp"
#include "shell/qt/option_commands.hpp"
#include "ui/qt/qt_ui.hpp"
#include "shell/start_up.hpp"
#include "ui/qt/artwork.hpp"
#include "ui/qt/artwork_style.hpp"
#include "actions/qt/process_runner.hpp"
#include "actions/file_actions.hpp"
#include "actions/program_runner.hpp"
#include "actions/qt/desktop_actions.hpp"
#include "platform/program_files.hpp"
#include "viewers/qt/qt_audio_output.hpp"
#include "viewers/qt/viewer_entry_points.hpp"
#include "viewers/temp_folder.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: quarnex [DISC [--index DIR]]\n"
    "\n"
    "Browse and search the catalog of a shareware CD-ROM. DISC is a folder that\n"
    "holds the disc (a mounted disc or a copy of one, with its 00INDEX folder)\n"
    "or an ISO 9660 image file of the disc; for this run it gets the CD-ROM\n"
    "letter set in the program. Without DISC the disc opened last is opened\n"
    "again; Quarnex > Open Disc... opens another. --index DIR reads the disc's\n"
    "index from DIR (made apart from the disc by mkindex DISC --out DIR) and the\n"
    "rest from DISC.\n"
    "\n"
    "The settings live in $QUARNEX_HOME, else $XDG_CONFIG_HOME/quarnex\n"
    "(~/.config/quarnex).\n"
    "\n"
    "  --startup-report  print when the main window was shown and the catalog\n"
    "                    opened (milliseconds since start), then end\n"
    "  --help            show this text\n"
    "  --version         show the version\n";

struct Arguments {
  std::optional<std::filesystem::path> disc;
  std::optional<std::filesystem::path> index;
  bool startupReport = false;
};

// Nothing for a bad command line (the usage is printed); exit code in *code.
std::optional<Arguments> ParseArguments(const QStringList& args, int* code) {
  Arguments parsed;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      std::cout << kUsage;
      *code = 0;
      return std::nullopt;
    }
    if (a == QLatin1String("--version")) {
      std::cout << "quarnex (Quarnex) " QUARNEX_VERSION "\n";
      *code = 0;
      return std::nullopt;
    }
    if (a == QLatin1String("--startup-report")) {
      parsed.startupReport = true;
      continue;
    }
    if (a == QLatin1String("--index") && i + 1 < args.size() && !parsed.index) {
      parsed.index = std::filesystem::path(args[++i].toStdString());
      continue;
    }
    if (a.startsWith(QLatin1Char('-')) || parsed.disc) {
      std::cerr << "quarnex: unexpected argument " << a.toStdString() << "\n" << kUsage;
      *code = 2;
      return std::nullopt;
    }
    parsed.disc = std::filesystem::path(a.toStdString());
  }
  if (parsed.index && !parsed.disc) {
    std::cerr << "quarnex: --index needs a DISC (the disc whose index it is)\n" << kUsage;
    *code = 2;
    return std::nullopt;
  }
  return parsed;
}

// Our GIF converter: $QUARNEX_PICTCONV when set (a test's own build),
// else beside this program or in its install tree (the build tree links
// one beside it too), else the PATH's.
std::filesystem::path FindPictconv() {
  if (const char* chosen = std::getenv("QUARNEX_PICTCONV"); chosen != nullptr && *chosen != '\0') return chosen;
  if (auto installed = quarnex::FindCompanionProgram("pictconv")) return *installed;
  return "pictconv";
}

// Every disc open at once gets its windows and file actions (the program's
// own disc first); the main window's commands reach the first disc, and
// the browse columns follow Preferences on every disc.
void InstallDiscSessions(quarnex::OpenDiscs& discs, quarnex::MainFrame& frame, quarnex::qt::DiscServices services,
                         bool browseAtStart) {
  using namespace quarnex;
  // The services live as long as the sessions that use them.
  auto shared = std::make_shared<qt::DiscServices>(std::move(services));
  const auto showColumns = [&discs] {
    for (ShellContext* disc : discs.All()) discs.WindowsOf(*disc)->ShowColumnChange();
  };
  shared->columnsChanged = showColumns;
  discs.SetWindowsFactory(
      [shared](ShellContext& disc) { return std::make_unique<qt::DiscSession>(*shared, disc); });
  frame.UseOpenDiscs(&discs);
  DiscWindows& first = *discs.WindowsOf(discs.Primary());
  // The start-up report times the main window and the open catalog; the
  // browse window would wait there for its Pick Directory.
  if (browseAtStart) frame.SetBrowseWindowFactory([&first] { first.AddBrowseWindow(std::nullopt); });
  frame.SetColumnsChanged(showColumns);
  // Before another disc takes the first one's letter its windows close, but
  // not from inside a dialog or the wait for a program (a nested event
  // loop): the code that waits there still uses them. Nor is a disc freed then.
  frame.SetDiscWindows(
      [] { return QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1; },
      [&first] { first.CloseAll(); });
}

// With QUARNEX_STARTUP_TIMELINE set, each step of the start is told on
// stderr with the milliseconds since main began: where the start's time goes.
class StartupTimeline {
 public:
  explicit StartupTimeline(std::chrono::steady_clock::time_point started)
      : started_(started), on_(std::getenv("QUARNEX_STARTUP_TIMELINE") != nullptr) {
    // The end of the run too: the windows and the application gone.
    if (!on_) return;
    static std::chrono::steady_clock::time_point from;
    from = started;
    std::atexit([] { std::fprintf(stderr, "startup %7.2f %s\n", MsSince(from), "ended"); });
  }
  void Step(const char* what) const {
    if (on_) std::fprintf(stderr, "startup %7.2f %s\n", MsSince(started_), what);
  }
  static double MsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
  }

 private:
  std::chrono::steady_clock::time_point started_;
  bool on_;
};

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  auto elapsedMs = [started] { return StartupTimeline::MsSince(started); };
  const StartupTimeline timeline(started);

  // --help and --version need no display: they are answered before Qt opens one.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a(argv[i]);
    if (a != "--help" && a != "-h" && a != "--version") continue;
    QStringList raw;
    for (int j = 0; j < argc; ++j) raw.push_back(QString::fromLocal8Bit(argv[j]));
    int code = 0;
    if (!ParseArguments(raw, &code)) return code;
    break;
  }

  QApplication app(argc, argv);
  timeline.Step("application");
  quarnex::qt::UseDeferredIconStyle();
  timeline.Step("style");
  QApplication::setApplicationName(QStringLiteral("QuarnScout"));
  QApplication::setQuitOnLastWindowClosed(false);
  int code = 0;
  const auto args = ParseArguments(QApplication::arguments(), &code);
  if (!args) return code;

  using namespace quarnex;
  qt::QtUi ui;
  ShellRun run(ui, StartOptions{ProgramDirectory(), args->disc});
  timeline.Step("run context");
  run.Context().index = args->index;
  run.Run().FatalIo = [&ui](const IoError& error) { ReportFatalIo(ui, error); };
  PrepareRun(run.Context());
  timeline.Step("run prepared");
  QApplication::setWindowIcon(qt::ArtworkIcon(QStringLiteral("quarnex")));
  timeline.Step("window icon");

  qt::ProcessRunner processes;  // outlives the windows, whose going ends its waits
  // The sound output outlives the player windows, which the main window
  // deletes with itself. Qt Multimedia comes in when a sound first plays.
  const std::unique_ptr<AudioOutput> audio = qt::NewAudioOutput();
  qt::InstallBrowseViews(ui);
  timeline.Step("browse views");
  MainFrame frame(run.Context());
  timeline.Step("main frame");
  qt::MainWindow window(frame);
  timeline.Step("main window");
  ui.SetMainWindow(&window);
  // The viewers, players, archive windows and other programs of the file
  // actions; their temporary files go into a folder of this run.
  RunTempFolder temp;
  OpenDiscs discs(run.Context());
  InstallDiscSessions(discs, frame, qt::DiscServices{ui, processes, *audio, temp, &window, FindPictconv(), FindDosbox(), {}},
                      !args->startupReport);
  timeline.Step("disc sessions");
  // The option dialogs and the fonts of the Options menu.
  qt::OptionCommands options(run.Context(), ui);
  options.Install(frame);
  timeline.Step("options");
  // Programs started and waited for run in local event loops; when the main
  // window goes, their waits end first, so that their callers remove their
  // temporary files before the program ends.
  frame.AddQuitHook([&processes] { processes.EndAllWaits(); });
  // Then every window of the seam (viewers, text readers, status and
  // archive windows, the shelf) closes with the main window.
  frame.AddQuitHook([&ui] { ui.CloseAllWindows(); });

  // The shelf: its window from the Quarnex menu and at a start without a
  // DISC; discs dropped on the main window go on it.
  qt::InstallShelfView(ui);
  qt::ShelfHost shelf(run.Context(), frame, discs);
  timeline.Step("shelf");
  frame.SetCommandHandler(kCmdShelf, [&shelf] { shelf.Show(); });
  window.SetDropHandler([&shelf](const std::vector<std::string>& paths) { shelf.AddDroppedDiscs(paths); });

  // The desktop session ending asks the exit question too.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&frame, &window](QSessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    if (frame.CanClose()) {
      window.SetCloseConfirmed();
    } else {
      manager.cancel();
    }
    manager.release();
  });

  // After each message the loop takes, the status windows follow the clock.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
                   [&frame, &run] { frame.OnMessageTaken(run.Run().CurrentTime()); });

  window.show();
  timeline.Step("shown");
  const double shownMs = elapsedMs();
  frame.Start();
  timeline.Step("started");
  if (args->startupReport) {
    std::printf("window-shown-ms %.1f\ncatalog-%s-ms %.1f\n", shownMs,
                run.Store().IsCatalogOpen() ? "open" : "closed", elapsedMs());
    std::fflush(stdout);
    return 0;
  }
  if (!args->disc) shelf.Show();
  return QApplication::exec();
}
