// Every window and dialog the program shows is one the seam opened and
// knows while it is up: message boxes, the input line, templates, the file
// and folder dialogs, the standard font dialog, the help and the shelf
// window. A watch on the application sees each top-level window as it
// shows and names the ones the seam does not know.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "options/qt/font_dialogs.hpp"
#include "settings/settings.hpp"
#include "shelf/qt/shelf_search_runner.hpp"
#include "shelf/qt/shelf_window.hpp"
#include "shelf/shelf_window_presenter.hpp"
#include "shell/start_up.hpp"
#include "support/qt_wait.hpp"
#include "support/temp_dir.hpp"
#include "ui/qt/help_window.hpp"
#include "ui/qt/qt_ui.hpp"

namespace quarnex::test {
namespace {

class WindowWatch : public QObject {
 public:
  explicit WindowWatch(const qt::QtUi& ui) : ui_(ui) { qApp->installEventFilter(this); }
  ~WindowWatch() override { qApp->removeEventFilter(this); }

  std::vector<std::string> shown;   // each window that showed, by class and caption
  std::vector<std::string> strays;  // the ones the seam did not know

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)) return false;
    const std::string name = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
    shown.push_back(name);
    if (!ui_.Knows(w)) strays.push_back(name);
    return false;
  }

 private:
  const qt::QtUi& ui_;
};

void RejectNextModal() {
  OnNextModal([](QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
}

TEST(WindowsThroughTheSeam, EveryDialogAndWindowShowsAsOneOfTheSeams) {
  TempDir home;
  qt::QtUi ui;
  ShellRun run(ui, StartOptions{home.path(), std::nullopt});
  PrepareRun(run.Context());
  QWidget mainWindow;
  ui.SetMainWindow(&mainWindow);
  mainWindow.show();
  qt::InstallShelfView(ui);
  qt::QtStandardFontDialog fonts(ui);
  qt::ShelfSearchRunner work;
  ShelfWindowPresenter shelf(ui, work, ShelfFile(home.path()), ShelfActions{});

  const struct {
    const char* what;
    std::function<void()> open;
  } cases[] = {
      {"a message box", [&] { ShowMessage(ui, "Text", "Caption", MessageIcon::Information); }},
      {"the input line", [&] { ui.InputLine("File Find", "Search for:", "", kMainWindow); }},
      {"a dialog template", [&] { ui.RunDialog(DialogRequest{ResourceId::RwSetSort, kMainWindow, {}}); }},
      {"Save As", [&] { ui.SaveFileName("Save As", "LIST.TXT", run.Run().Dos, kMainWindow); }},
      {"a folder", [&] { ui.PickFolder("Folder", home.path(), kMainWindow); }},
      {"a disc", [&] { ui.PickDisc("Disc", home.path(), kMainWindow); }},
      {"disc images", [&] { ui.PickFiles("Add Disc Images", "Disc images (*.iso)", kMainWindow); }},
      {"the standard font dialog", [&] { fonts.ChooseFont(DefaultBrowseFont(), true, kMainWindow); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowWatch watch(ui);
    RejectNextModal();
    c.open();
    EXPECT_EQ(watch.shown.size(), 1U) << (watch.shown.empty() ? std::string("none") : watch.shown.back());
    EXPECT_TRUE(watch.strays.empty()) << watch.strays.front();
  }

  // The modeless ones: the help and the shelf window.
  {
    WindowWatch watch(ui);
    ui.ShowHelp(8);
    shelf.Show();
    QApplication::processEvents();
    ASSERT_NE(ui.Help(), nullptr);
    EXPECT_TRUE(ui.Help()->isVisible());
    EXPECT_EQ(ui.Help()->CurrentPage(), qt::HelpWindow::TopicUrl(8));
    EXPECT_TRUE(ui.Knows(ui.WidgetOf(shelf.Self())));
    EXPECT_EQ(watch.shown.size(), 2U);
    EXPECT_TRUE(watch.strays.empty()) << watch.strays.front();
    shelf.Close();
    ui.QuitHelp();
  }

  // And the watch sees a dialog that is not the seam's.
  WindowWatch watch(ui);
  QDialog stray(&mainWindow);
  stray.setWindowTitle("Stray");
  stray.show();
  QApplication::processEvents();
  EXPECT_EQ(watch.strays, (std::vector<std::string>{"QDialog \"Stray\""}));
}

// A message of the core is CP437 bytes; one that names a host path (the
// shelf's) is shown as the host spells it.
TEST(WindowsThroughTheSeam, AMessageInTheHostsTextShowsAsTheHostSpellsIt) {
  qt::QtUi ui;
  const struct {
    std::string text;
    bool hostText;
    QString shown;
  } cases[] = {
      {"/media/Disque \xC3\xA9t\xC3\xA9 is not reachable now.", true, QString::fromUtf8("/media/Disque \xC3\xA9t\xC3\xA9 is not reachable now.")},
      {"\x80\x82 is CP437", false, QString::fromUtf8("\xC3\x87\xC3\xA9 is CP437")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString text;
    QString caption;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      text = box->text();
      caption = box->windowTitle();
      box->done(QMessageBox::Ok);
    });
    MessageRequest request{c.text, "Quarnex Shelf", MessageIcon::Information, MessageButtons::Ok, kMainWindow};
    request.hostText = c.hostText;
    EXPECT_EQ(ui.ShowMessage(request), kIdOk);
    EXPECT_EQ(text, c.shown);
    EXPECT_EQ(caption, "Quarnex Shelf");
  }
}

// What the watch above sees only for the dialogs a test opens holds for the
// sources as a whole: a modal dialog runs in the seam's one loop, and no
// view opens a box or a file dialog of Qt's on its own.
TEST(WindowsThroughTheSeam, NoSourceRunsAModalLoopOfItsOwn) {
  const std::filesystem::path src = std::filesystem::path(QUARNEX_RESOURCES_DIR).parent_path();
  ASSERT_TRUE(std::filesystem::is_directory(src / "ui" / "qt")) << src;
  const std::regex ownDialog(R"(\b(QMessageBox|QFileDialog|QInputDialog|QFontDialog|QColorDialog)::)"
                             R"((warning|information|critical|question|about\w*|get\w+)\s*\()");
  const std::regex ownLoop(R"((\.|->)exec\s*\(\s*\))");
  // The seam's loop itself, and the event loops that wait for a program or
  // a thread (no window of their own).
  const std::regex waitLoop(R"(\bloop\.exec\s*\(\s*\))");
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
    const std::string name = std::filesystem::relative(entry.path(), src).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (line.find("exec") == std::string::npos && line.find("::") == std::string::npos) continue;
      const bool loop = std::regex_search(line, ownLoop) && !std::regex_search(line, waitLoop);
      if (std::regex_search(line, ownDialog) || (loop && name != "ui/qt/qt_ui.cpp")) {
        found.push_back(name + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  EXPECT_TRUE(found.empty()) << found.front();
}

}  // namespace
}  // namespace quarnex::test
