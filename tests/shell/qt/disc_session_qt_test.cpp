// Two discs open at once in the desktop program's own objects, on the
// offscreen platform: each disc's browse window is a real view captioned by
// its disc, and a disc opened beside the first is freed once its last view
// is gone (closed and deleted), the first one's window staying.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "../../catalog/catalog_test_disc.hpp"
#include "actions/qt/process_runner.hpp"
#include "browse/qt/browse_window_view.hpp"
#include "shell/main_frame.hpp"
#include "viewers/qt/qt_audio_output.hpp"
#include "shell/open_discs.hpp"
#include "shell/qt/disc_session.hpp"
#include "shell/qt/main_window.hpp"
#include "shell/start_up.hpp"
#include "support/qt_wait.hpp"
#include "support/scoped_env.hpp"
#include "support/scripted_ui.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "ui/qt/qt_ui.hpp"
#include "viewers/temp_folder.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

std::vector<QString> BrowseTitles() {
  std::vector<QString> titles;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* v = qobject_cast<qt::BrowseWindowView*>(w); v != nullptr && v->isVisible()) titles.push_back(v->windowTitle());
  }
  std::sort(titles.begin(), titles.end());
  return titles;
}

QWidget* BrowseViewOf(const QString& label) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle().startsWith(label + QStringLiteral(" - "))) return w;
  }
  return nullptr;
}

// A command of a window's menus, as the person chooses it.
bool Choose(QWidget* view, const QString& text) {
  for (QAction* a : view->findChildren<QAction*>()) {
    if (a->text() == text) {
      a->trigger();
      return true;
    }
  }
  return false;
}

TEST(DiscSessionQt, EachDiscsWindowsAreItsOwnAndALastClosedWindowFreesItsDisc) {
  TempDir tmp;
  ScopedEnv home{"HOME", tmp.path().string()};
  ScopedEnv noCache{"XDG_CACHE_HOME", (tmp.path() / "cache").string()};
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), tmp.path() / "FIRST", &built)));
  DiscDescription sounds;
  const std::uint16_t dir = sounds.AddDirectory("\\SOUNDS\\");
  sounds.AddFile(dir, "BEEP.WAV", 700, 0x1A672C5E, "A short beep");
  sounds.AddMainCategory("SOUNDS");
  sounds.AddSubCategory(dir, "Effects");
  ASSERT_TRUE(Succeeded(WriteDisc(sounds, tmp.path() / "SECOND", &built)));

  // As the program's main builds them.
  qt::QtUi ui;
  ShellRun run(ui, StartOptions{tmp.path() / "home", tmp.path() / "FIRST"});
  run.Run().FatalIo = ThrowFatalIoRaised;
  PrepareRun(run.Context());
  qt::InstallBrowseViews(ui);
  qt::ProcessRunner processes;
  MainFrame frame(run.Context());
  run.Run().Settings.SkipPickDirectory = 1;  // no Pick Directory to answer
  qt::MainWindow window(frame);
  ui.SetMainWindow(&window);
  RunTempFolder temp;
  OpenDiscs discs(run.Context());
  const std::unique_ptr<AudioOutput> audio = qt::NewAudioOutput();
  qt::DiscServices services{ui, processes, *audio, temp, &window, "pictconv", std::nullopt, {}};
  discs.SetWindowsFactory([&services](ShellContext& disc) { return std::make_unique<qt::DiscSession>(services, disc); });
  frame.UseOpenDiscs(&discs);
  DiscWindows& first = *discs.WindowsOf(discs.Primary());
  frame.SetBrowseWindowFactory([&first] { first.AddBrowseWindow(std::nullopt); });
  frame.SetDiscWindows([] { return QThread::currentThread()->loopLevel() > 0; }, [&first] { first.CloseAll(); });
  window.show();
  frame.Start();
  ASSERT_EQ(BrowseTitles(), std::vector<QString>{QStringLiteral("FIRST - Browse: [GAMES: Arcade]")});

  ASSERT_EQ(frame.OpenDisc(tmp.path() / "SECOND"), DiscOpening::Opened);
  ASSERT_EQ(discs.Count(), 2U);
  EXPECT_EQ(BrowseTitles(), (std::vector<QString>{QStringLiteral("FIRST - Browse: [GAMES: Arcade]"),
                                                  QStringLiteral("SECOND - Browse: [SOUNDS: Effects]")}));
  ShellContext& second = *discs.Find(tmp.path() / "SECOND");
  QWidget* secondView = BrowseViewOf(QStringLiteral("SECOND"));
  ASSERT_NE(secondView, nullptr);

  // Export from the second disc's window, to a listing in the first disc's
  // folder: Save As names it in the second disc's DOS view, where FIRST is
  // not on the CD-ROM letter, so it lands where the person pointed.
  const fs::path listing = tmp.path() / "FIRST" / "SOUNDS.LST";
  ASSERT_TRUE(Choose(secondView, QStringLiteral("&Mark All")));
  bool saveAsShown = false;
  OnNextModal([&](QWidget* modal) {
    auto* fd = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(fd, nullptr) << modal->metaObject()->className();
    saveAsShown = true;
    OnNextModal([](QWidget* done) { qobject_cast<QDialog*>(done)->accept(); }, fd);  // "eXport file created"
    fd->selectFile(QString::fromStdString(listing.string()));
    QMetaObject::invokeMethod(fd, "accept");
    if (fd->isVisible()) fd->reject();
  });
  ASSERT_TRUE(Choose(secondView, QStringLiteral("&Export")));
  // The menus carry out a command once the menu has closed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(listing); }, 5000));
  EXPECT_TRUE(saveAsShown);
  ASSERT_TRUE(fs::exists(listing));
  EXPECT_NE(ReadHostFile(listing).find("BEEP.WAV"), std::string::npos) << ReadHostFile(listing);
  EXPECT_FALSE(fs::exists(tmp.path() / "SECOND" / "SOUNDS.LST"));

  // Closed by the person: the view goes later, and until then the disc stays.
  secondView->close();
  EXPECT_TRUE(discs.WindowsOf(second)->AnyOpen());
  frame.OnMessageTaken(0);
  EXPECT_EQ(discs.Count(), 2U);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  frame.OnMessageTaken(0);
  EXPECT_EQ(discs.Count(), 1U);
  EXPECT_EQ(discs.Find(tmp.path() / "SECOND"), nullptr);
  EXPECT_EQ(BrowseTitles(), std::vector<QString>{QStringLiteral("FIRST - Browse: [GAMES: Arcade]")});

  // Opened again: a fresh context of its own.
  ASSERT_EQ(frame.OpenDisc(tmp.path() / "SECOND"), DiscOpening::Opened);
  EXPECT_EQ(discs.Count(), 2U);
  EXPECT_EQ(BrowseTitles().size(), 2U);
  frame.OnDestroy();
  ui.CloseAllWindows();
}

}  // namespace
}  // namespace quarnex::test
