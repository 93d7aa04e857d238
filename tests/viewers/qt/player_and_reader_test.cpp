// The player window with a fake device, the text reader window and the
// option dialogs on screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "options/viewer_options.hpp"
#include "support/qt_wait.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "qt_fixture.hpp"
#include "ui/qt/logfont_qfont.hpp"
#include "viewers/qt/text_reader_window.hpp"
#include "viewers/qt/wave_player_window.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
namespace {
namespace fs = std::filesystem;

// A device that moves 40000 samples each time its position is asked for and
// reports completion through the event loop at the end.
class QueuedFakeAudio : public AudioOutput {
 public:
  std::int64_t length = 100000;
  std::int64_t position = 0;
  std::function<void()> complete;
  std::function<void()> onTick;
  bool stopped = false;
  bool HasOutputDevice() override { return true; }
  bool Open(const fs::path&) override { return true; }
  bool SetTimeFormatSamples() override { return true; }
  std::optional<std::string> Play(std::function<void()> c) override {
    complete = std::move(c);
    return std::nullopt;
  }
  std::int64_t LengthSamples() override { return length; }
  std::int64_t PositionSamples() override {
    if (onTick) onTick();
    position = std::min(length, position + 40000);
    if (position == length) QTimer::singleShot(0, [this] { if (complete) complete(); });
    return position;
  }
  bool Failed() override { return false; }
  void Stop() override {
    stopped = true;
    complete = nullptr;
  }
};

TEST_F(QtViewerTest, ThePlayerWindowTakesNoInputAndShowsItsProgress) {
  TempDir dir;
  QueuedFakeAudio audio;
  sound.device = &audio;
  const std::string path = run.Dos.ToDosPath(dir.Write("SOUND.WAV", "RIFF"));
  int ticks = 0;
  bool checked = false;
  audio.onTick = [&] {
    ++ticks;
    WavPlayerWindow* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<WavPlayerWindow*>(top)) w = p;
    ASSERT_NE(w, nullptr);
    if (ticks == 2) {
      checked = true;
      // It takes no input but Esc and its close box, and holds the others' input meanwhile.
      EXPECT_FALSE(w->ProgressBar()->isEnabled());
      EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
      EXPECT_EQ(w->windowTitle(), "Wav Audio Output");
      EXPECT_EQ(w->pos(), QPoint(50, 100));
      EXPECT_EQ(w->size(), QSize(400, 150));
      EXPECT_EQ(w->ProgressBar()->property("controlId").toInt(), 150);
      EXPECT_EQ(w->ProgressBar()->geometry().topLeft(), QPoint(50, 50));
      EXPECT_EQ(w->ProgressBar()->width(), 300);
      EXPECT_EQ(w->ProgressBar()->maximum(), 25000);
      EXPECT_EQ(w->ProgressBar()->value(), 10000);
      SaveScreen(w, "wav-player");
    }
  };
  EXPECT_EQ(PlayWaveFile(host, path), PlayResult::Played);
  EXPECT_TRUE(checked);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(audio.stopped);
  EXPECT_TRUE(ui.messages.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<WavPlayerWindow*>(top), nullptr);
}

// A person stops the sound with Esc or the window's close box; a click on
// another window while it plays reaches nothing.
TEST_F(QtViewerTest, EscOrTheCloseBoxStopsTheSoundAndOtherWindowsWait) {
  TempDir dir;
  const std::string path = run.Dos.ToDosPath(dir.Write("SOUND.WAV", "RIFF"));
  QPushButton other("Other");
  int otherClicks = 0;
  QObject::connect(&other, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
  other.show();
  for (const char* how : {"Esc", "close box"}) {
    SCOPED_TRACE(how);
    QueuedFakeAudio audio;
    audio.length = 10'000'000;  // 250 ticks: far longer than the test
    sound.device = &audio;
    int ticks = 0;
    audio.onTick = [&] {
      if (++ticks != 2) return;
      WavPlayerWindow* w = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<WavPlayerWindow*>(top)) w = p;
      ASSERT_NE(w, nullptr);
      // Through the window system, as a person clicks, so that modality applies.
      QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
      if (std::string(how) == "Esc") {
        QTest::keyClick(w, Qt::Key_Escape);
      } else {
        w->close();
      }
    };
    EXPECT_EQ(PlayWaveFile(host, path), PlayResult::Played);
    EXPECT_TRUE(audio.stopped);
    EXPECT_LT(ticks, 10);
  }
  EXPECT_EQ(otherClicks, 0);
}

// The program ending (or another disc taking the letter) closes every window
// of the seam, the playing player's too: the sound stops and the wait ends.
TEST_F(QtViewerTest, ClosingAllWindowsStopsThePlayingSound) {
  TempDir dir;
  QueuedFakeAudio audio;
  audio.length = 10'000'000;  // 250 ticks: far longer than the test
  sound.device = &audio;
  int ticks = 0;
  audio.onTick = [&] {
    if (++ticks == 2) windows.views.CloseAllWindows();
  };
  EXPECT_EQ(PlayWaveFile(host, run.Dos.ToDosPath(dir.Write("SOUND.WAV", "RIFF"))), PlayResult::Played);
  EXPECT_TRUE(audio.stopped);
  EXPECT_EQ(ticks, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<WavPlayerWindow*>(top), nullptr);
}

TEST_F(QtViewerTest, TheTextReaderShowsTheFileInItsFontWithMenuFviewer) {
  TempDir dir;
  std::string text = "QUARNEX DEMO DISC\r\n\r\nThis disc holds shareware for DOS and Windows.\n"
                     "Lines may end in CR LF, LF alone\ror CR alone.\r\n\r\n";
  for (int i = 1; i <= 12; ++i) text += "Line " + std::to_string(i) + ": caf\xE9 na\xEFve \x93quoted\x94\n";
  const std::string path = run.Dos.ToDosPath(dir.Write("README.TXT", text));
  TextReaderWindow* w = ViewOf<TextReaderWindow>(OpenTextReader(host, path));
  ASSERT_NE(w, nullptr);
  fs::remove(dir.path() / "README.TXT");  // the reader keeps no connection to the file
  EXPECT_EQ(w->windowTitle(), "README.TXT");
  EXPECT_EQ(w->pos(), QPoint(100, 100));
  EXPECT_EQ(w->size(), QSize(600, 250));
  EXPECT_EQ(w->Editor()->property("controlId").toInt(), 200);
  const QString shown = w->Editor()->toPlainText();
  EXPECT_TRUE(shown.startsWith("QUARNEX DEMO DISC\n\nThis disc"));
  EXPECT_TRUE(shown.contains(QString::fromUtf8("LF alone\nor CR alone.")));
  EXPECT_TRUE(shown.contains(QString::fromUtf8("café naïve “quoted”")));
  EXPECT_EQ(w->Editor()->font().family(), "Tms Rmn");

  std::vector<std::pair<QString, int>> items;
  for (QAction* menu : w->menuBar()->actions())
    for (QAction* item : menu->menu()->actions()) items.emplace_back(menu->text() + "|" + item->text(), item->data().toInt());
  EXPECT_EQ(items, (std::vector<std::pair<QString, int>>{
                       {"&Edit|C&opy", 24321}, {"&Search|&Find", 24326}, {"&Search|Find &Next", 24328}}));

  // Find through the menu: the selection in the editor is the match.
  ui.dialogAnswers[ResourceId::TextSearch].push_back(DialogResponse{kIdOk, {{100, "NAÏVE"}, {101, "0"}}});
  ui.dialogAnswers[ResourceId::TextSearch].back().fields[100] = "NA\xCFVE";
  w->menuBar()->actions()[1]->menu()->actions()[0]->trigger();
  EXPECT_EQ(w->Editor()->textCursor().selectedText(), QString::fromUtf8("naïve"));
  w->menuBar()->actions()[1]->menu()->actions()[1]->trigger();
  EXPECT_EQ(w->Editor()->textCursor().selectionStart(), shown.indexOf(QString::fromUtf8("naïve"), shown.indexOf("Line 2:")));
  EXPECT_TRUE(ui.messages.empty());
  SaveScreen(w, "text-reader");
}

// The reader's editor shows TextReaderFont as every other view maps a
// stored font: semi-bold stays 600, a fixed font without a face is the
// host's fixed font, a cell height loses its internal leading.
TEST_F(QtViewerTest, TheTextReaderFontIsTheSettingsFontMapping) {
  struct Case {
    const char* name;
    std::int16_t height;
    std::int16_t weight;
    std::uint8_t pitchAndFamily;
    const char* face;
    int pixelSize;
    bool fixed;
  };
  const Case cases[] = {
      {"semi-bold roman", -14, 600, kVariablePitch | kFamilyRoman, "Tms Rmn", 14, false},
      {"fixed without face", -13, 400, kFixedPitch | 0x30, "", 13, true},
      {"cell height", 20, 700, kVariablePitch | 0x20, "", 16, false},
  };
  TempDir dir;
  const std::string path = run.Dos.ToDosPath(dir.Write("FONT.TXT", "Some text\r\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogFont font = DefaultTextReaderFont();
    font.Height = c.height;
    font.Weight = c.weight;
    font.PitchAndFamily = c.pitchAndFamily;
    font.SetFaceName(c.face);
    settings.TextReaderFont = font;
    TextReaderWindow* w = ViewOf<TextReaderWindow>(OpenTextReader(host, path));
    ASSERT_NE(w, nullptr);
    const QFont shown = w->Editor()->font();
    EXPECT_EQ(shown, qt::TextReaderFontToQFont(settings));
    EXPECT_EQ(shown.pixelSize(), c.pixelSize);
    EXPECT_EQ(shown.weight(), c.weight);
    EXPECT_EQ(QFontInfo(shown).fixedPitch(), c.fixed);
    w->close();
  }
}

// The option dialogs from their templates through the seam's RunModal (their
// messages go to the script): their ids, a failed group's message with the dialog left open, OK storing the
// commands byte for byte as the person sees them (CP437).
TEST_F(QtViewerTest, TheOptionDialogsCarryTheirIdsAndStayOpenOnAFailedGroup) {
  struct Row {
    int command;
    std::vector<int> bases;
    const char* caption;
  } rows[] = {{404, {370, 375, 515}, "Graphics Viewers"}, {405, {390, 396, 510}, "Sound Players"},
              {406, {500, 506}, "Sound Players (2 of 2)"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.caption);
    const ViewerOptionsDialog* d = ViewerOptionsForCommand(r.command);
    ASSERT_NE(d, nullptr);
    const ViewerGroup& first = d->groups[0];
    const ViewerGroup& second = d->groups[1];
    // A stored command with a byte above 127 ("ü" in CP437), its group off.
    (settings.*first.entry).External = 0;
    (settings.*first.entry).Command.Assign("C:\\M\x81SIK\\PLAY.EXE");
    ViewerOptionsPresenter presenter(*d, settings, ui, [](std::string& t) { return t == "found"; });
    bool acted = false;
    auto act = [&](QWidget* modal) {
      acted = true;
      auto* view = dynamic_cast<TemplateWindow*>(modal);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->windowTitle(), r.caption);
      const std::string_view name = ResourceName(d->resource);
      EXPECT_NE(view->findChild<QWidget*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))), nullptr);
      for (std::size_t i = 0; i < r.bases.size(); ++i) {
        const ViewerGroup& g = d->groups[i];
        EXPECT_EQ(g.baseId, r.bases[i]);
        for (int id = g.baseId; id <= g.EditId(); ++id) EXPECT_NE(view->Control(id), nullptr) << id;
        EXPECT_EQ(qobject_cast<QAbstractButton*>(view->Control(g.OffId()))->text().toStdString(), g.OffText());
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(view->Control(g.OffId()))->isChecked());
        EXPECT_EQ(qobject_cast<QLineEdit*>(view->Control(g.EditId()))->maxLength(), 254);
      }
      EXPECT_EQ(qobject_cast<QLineEdit*>(view->Control(first.EditId()))->text(), QString::fromUtf8("C:\\MüSIK\\PLAY.EXE"));
      ASSERT_NE(view->Control(385), nullptr);
      ASSERT_NE(view->Control(386), nullptr);
      if (r.command == 404) SaveScreen(view, "options-playerbox");
      // The second group names a program that cannot be found: its message, the dialog stays.
      qobject_cast<QAbstractButton*>(view->Control(second.ExternalId()))->click();
      qobject_cast<QLineEdit*>(view->Control(second.EditId()))->setText("lost");
      ui.messages.clear();
      qobject_cast<QAbstractButton*>(view->Control(385))->click();
      EXPECT_TRUE(view->isVisible());
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, second.notFound);
      qobject_cast<QLineEdit*>(view->Control(second.EditId()))->setText("found");
      qobject_cast<QAbstractButton*>(view->Control(385))->click();
    };
    OnNextModal([&](QWidget* modal) {
      act(modal);
      // A failed check leaves the dialog open: Esc ends it, so the test goes on.
      if (modal->isVisible()) qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(windows.views.RunModal(WindowRequest{d->resource, kMainWindow, {}}, presenter), 385);
    EXPECT_TRUE(acted);
    EXPECT_EQ((settings.*first.entry).Command.Text(), "C:\\M\x81SIK\\PLAY.EXE");
    EXPECT_EQ((settings.*second.entry).Command.Text(), "found");
    EXPECT_EQ((settings.*second.entry).External, 1);
  }
}

}  // namespace
}  // namespace quarnex::test
