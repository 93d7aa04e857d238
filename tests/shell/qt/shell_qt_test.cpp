// The Qt views: MAINMENU from its table, RWSETDRIVE's template and its folder
// column, message boxes and window titles that keep disc text as it is.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "platform/drive_map.hpp"
#include "shell/drive_letter_dialog.hpp"
#include "shell/main_frame.hpp"
#include "shell/main_menu.hpp"
#include "shell/program_status.hpp"
#include "shell/qt/main_window.hpp"
#include "ui/qt/artwork.hpp"
#include "ui/qt/ui_text.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "settings/settings.hpp"
#include "shell/start_up.hpp"
#include "support/scripted_ui.hpp"
#include "support/qt_wait.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// Runs `act` on the next modal widget that appears, from the event loop
// (the test fails when none comes).
void WhenModal(std::function<void(QWidget*)> act) { OnNextModal(std::move(act)); }

// Gives each test a temporary directory of its own. The tests that build a ShellRun pass its path
// in StartOptions, so their files stay apart from those of other tests.
class ShellQtTest : public ::testing::Test {
 protected:
  TempDir tmp_;
};

// The wait for a modal window is bounded: with none coming, the test fails;
// with only an unexpected one open, it fails and that dialog's exec returns.
TEST(ModalWait, GivesUpAndFailsInsteadOfHanging) {
  bool acted = false;
  // The macro passes only when its block raises exactly one non-fatal failure containing the given
  // text. The 300 ms wait keeps the event loop running well past the 50 ms limit, so the failure
  // falls inside the block.
  EXPECT_NONFATAL_FAILURE(
      {
        OnNextModal([&acted](QWidget*) { acted = true; }, nullptr, 50);
        QTest::qWait(300);
      },
      "no modal window appeared within 50 ms");
  EXPECT_FALSE(acted);

  QDialog stray;
  // exec() blocks until the dialog ends, so getting Rejected back shows that the wait itself ended
  // it. Any other result would add a second failure to the block, and the macro accepts only one.
  EXPECT_NONFATAL_FAILURE(
      {
        OnNextModal([&acted](QWidget*) { acted = true; }, &stray, 100);
        EXPECT_EQ(stray.exec(), QDialog::Rejected);
      },
      "no modal window appeared within 100 ms");
  EXPECT_FALSE(acted);
}

TEST_F(ShellQtTest, MainMenuCarriesEveryItemWithItsTextAndCommand) {
  ScriptedUi ui;
  // The objects are declared in the order they depend on each other, here and in the tests below:
  // window, frame, run and ui are destroyed in that order, so none is left using one already gone.
  ShellRun run(ui, StartOptions{tmp_.path(), std::nullopt});
  PrepareRun(run.Context());
  MainFrame frame(run.Context());
  qt::MainWindow window(frame);
  EXPECT_EQ(window.windowTitle(), "QuarnScout");
  EXPECT_EQ(window.pos(), QPoint(1, 1));
  EXPECT_GE(window.width(), 300);
  // The window has to be at least as wide as the menu bar wants to be, so that no title is cut
  // off.
  EXPECT_GE(window.width(), window.menuBar()->sizeHint().width());

  const QList<QAction*> popups = window.menuBar()->actions();
  const auto& table = MainMenu();
  // The sizes are asserted first because the loops below index Qt's lists by positions in the
  // table.
  ASSERT_EQ(popups.size(), static_cast<qsizetype>(table.size()));
  EXPECT_EQ(popups[0]->text(), "&Quarnex");
  for (std::size_t p = 0; p < table.size(); ++p) {
    EXPECT_EQ(popups[static_cast<qsizetype>(p)]->text().toStdString(), std::string(table[p].title));
    const QList<QAction*> items = popups[static_cast<qsizetype>(p)]->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(table[p].items.size()));
    for (std::size_t i = 0; i < table[p].items.size(); ++i) {
      const MenuItem& item = table[p].items[i];
      QAction* action = items[static_cast<qsizetype>(i)];
      // Command 0 marks a separator in the table; it has no text or id to compare.
      if (item.command == 0) {
        EXPECT_TRUE(action->isSeparator());
        continue;
      }
      EXPECT_EQ(action->text().toStdString(), std::string(item.text));
      EXPECT_EQ(action->data().toInt(), item.command);
      // ActionOf must give back the very action that sits in the menu, as the pointers are
      // compared.
      EXPECT_EQ(window.ActionOf(item.command), action);
    }
  }
  // The table itself, as the menu is fixed.
  const std::vector<std::pair<int, std::string>> expected = {
      {101, "&Information"}, {102, "&Help"}, {105, "Shel&f..."}, {103, "&Open Disc..."}, {104, "&Quit"},
      {201, "&Add Browse Window"}, {401, "&Preferences"},
      {404, "&Graphics Viewers"}, {405, "Sound Players (&1 of 2)"}, {406, "Sound Players (&2 of 2)"},
      {402, "&Status"}, {407, "&Browse Font"}, {408, "&Text Reader Font"}, {403, "Sa&ve Options"}};
  // Flattens the popups in menu order and drops the separators. The comparison below is ordered,
  // so a moved item fails as a missing one does.
  std::vector<std::pair<int, std::string>> actual;
  for (const auto& popup : table) {
    for (const auto& item : popup.items) {
      if (item.command != 0) actual.emplace_back(item.command, std::string(item.text));
    }
  }
  EXPECT_EQ(actual, expected);

  // A chosen item reaches the presenter: 101 shows the Information box.
  window.ActionOf(kCmdInformation)->trigger();
  // Lets work that the trigger may have queued run before the messages are counted.
  QApplication::processEvents();
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].caption, "Information");
}

// Shift+F1 turns help mode on and the pointer into the question mark (drawn
// when help mode first starts); Esc ends it and gives the pointer back.
TEST_F(ShellQtTest, HelpModeShowsTheQuestionMarkPointerUntilEsc) {
  ScriptedUi ui;
  ShellRun run(ui, StartOptions{tmp_.path(), std::nullopt});
  PrepareRun(run.Context());
  MainFrame frame(run.Context());
  qt::MainWindow window(frame);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  // The second round shows that help mode can start again after Esc and gets the same pointer as
  // the first time.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(frame.ShowsHelpCursor());
    // BitmapCursor is the shape Qt reports for any cursor made from a pixmap, so the hot spot and
    // the picture have to be compared as well.
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window.cursor().hotSpot(), qt::kHelpCursorHotspot);
    // Compared as images because QPixmap has no equality operator.
    EXPECT_EQ(window.cursor().pixmap().toImage(), qt::HelpModeCursor().pixmap().toImage());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(frame.ShowsHelpCursor());
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  }
}

// The Quarnex menu lists the discs opened lately after "Open Disc...", and
// Ctrl+Q quits from any window as the close box does.
TEST_F(ShellQtTest, TheQuarnexMenuListsTheRecentDiscsAndCtrlQQuits) {
  // Written before the run is built, so the list is there whenever it is read. The '&' in the
  // first path is there to test the escaping in the menu.
  tmp_.Write("QRNDISCS.LST", "disc=/nowhere/R&D disc\ndisc=/nowhere/b.iso\n");
  ScriptedUi ui;
  ShellRun run(ui, StartOptions{tmp_.path(), std::nullopt});
  PrepareRun(run.Context());
  MainFrame frame(run.Context());
  qt::MainWindow window(frame);
  QMenu* menu = window.menuBar()->actions()[0]->menu();
  ASSERT_NE(menu, nullptr);
  // Qt emits this signal just before a menu opens; emitting it by hand fills the list without a
  // popup on the screen.
  emit menu->aboutToShow();
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // The discs are numbered from 1, with the digit as mnemonic. The '&' of "R&D" is doubled so that
  // the menu shows it instead of taking the D as a mnemonic.
  EXPECT_EQ(texts, (QStringList{"&Information", "&Help", "-", "Shel&f...", "&Open Disc...", "&1 /nowhere/R&&D disc",
                                "&2 /nowhere/b.iso", "-", "&Quit"}));
  // Command ids count from kCmdRecentDiscFirst at zero: the second disc has +1, and with two discs
  // +2 has no action. The tool tip keeps the plain path without menu escaping.
  ASSERT_NE(window.ActionOf(kCmdRecentDiscFirst + 1), nullptr);
  EXPECT_EQ(window.ActionOf(kCmdRecentDiscFirst + 1)->toolTip(), "/nowhere/b.iso");
  EXPECT_EQ(window.ActionOf(kCmdRecentDiscFirst + 2), nullptr);
  // Shown again, the list is built anew, not added to.
  emit menu->aboutToShow();
  // Still nine entries; adding the two discs a second time would make it at least eleven.
  EXPECT_EQ(menu->actions().size(), texts.size());

  QAction* quit = window.ActionOf(kCmdQuit);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  // With Qt's default context, the shortcut would work only while its own window is active; this
  // one works from any window of the program.
  EXPECT_EQ(quit->shortcutContext(), Qt::ApplicationShortcut);
  window.show();
  QWidget other;  // another window of the program has the focus
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  ui.messageAnswers.push_back(kIdNo);  // the exit question: leave the settings unsaved
  QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
  // Waits up to 50 * 10 ms for the window to close and stops as soon as it has.
  for (int i = 0; i < 50 && window.isVisible(); ++i) QTest::qWait(10);
  EXPECT_FALSE(window.isVisible());
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().buttons, MessageButtons::YesNoCancel);
}

// Alt and a letter choose one item: within each menu, and among the menu
// bar's titles, no two share their mnemonic.
TEST(MainMenuTable, MnemonicsAreDistinctInEachMenu) {
  // Finds the letter after an '&' and makes it lower case, as Alt ignores case: "Shel&f..." gives
  // 'f' and "Sound Players (&1 of 2)" gives '1'. The bound i + 1 keeps an '&' at the very end from
  // reading past the text. The cast to unsigned char is needed because tolower is undefined for
  // negative values.
  auto mnemonic = [](std::string_view text) -> char {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '&' && text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
  };
  std::set<char> titles;
  for (const MenuPopup& popup : MainMenu()) {
    SCOPED_TRACE(std::string(popup.title));
    EXPECT_TRUE(titles.insert(mnemonic(popup.title)).second);
    // A fresh set for each popup: the same letter may serve in two different menus.
    std::set<char> letters;
    for (const MenuItem& item : popup.items) {
      if (item.command == 0) continue;
      const char letter = mnemonic(item.text);
      EXPECT_NE(letter, 0) << item.text;
      EXPECT_TRUE(letters.insert(letter).second) << item.text << " repeats '" << letter << "'";
    }
  }
}

TEST_F(ShellQtTest, DriveDialogTemplateCarriesItsIdsAndShowsEachFolder) {
  qt::QtUi ui;
  // The folder's name holds characters that a label could take for a mnemonic or for markup; it
  // has to be shown letter for letter.
  const fs::path disc = tmp_.path() / "a disc & <more>";
  fs::create_directories(disc);

  ShellRun run(ui, StartOptions{tmp_.path(), std::nullopt});
  run.Run().Dos.MapDrive('E', disc);
  // Drive indexes count from C: as 0, so 2 is E:, the letter mapped to the folder above.
  run.Run().Settings.DriveIndex = 2;
  DriveLetterDialog dialog(run.Context(), 2);
  bool checked = false;
  // Stands between the UI and the real presenter: it passes the calls on and inspects the live
  // controls while RunModal is still running. A local class cannot use the test's variables
  // directly, so they come in through the constructor.
  class Probe : public WindowPresenter {
   public:
    Probe(DriveLetterDialog& inner, bool& done, const fs::path& folder) : inner_(inner), done_(done), folder_(folder) {}
    void OnOpen(WindowView& view) override {
      // The real presenter goes first, since the checks below read what it has put into the
      // controls.
      inner_.OnOpen(view);
      auto& w = dynamic_cast<qt::TemplateWindow&>(view);
      for (int i = 0; i < 24; ++i) {
        auto* radio = qobject_cast<QRadioButton*>(w.Control(kDriveFirstRadio + i));
        ASSERT_NE(radio, nullptr) << i;
        // 'C' + i runs from C at 0 to Z at 23; only the button at index 2, E:, may be checked.
        EXPECT_EQ(radio->text(), QString(QChar('C' + i)) + ":");
        EXPECT_EQ(radio->isChecked(), i == 2);
        auto* folder = qobject_cast<QLabel*>(w.Control(kDriveFirstFolder + i));
        ASSERT_NE(folder, nullptr) << i;
      }
      // C: shows the root, E: the folder mapped above, and F:, which was given no folder, an empty
      // text.
      EXPECT_EQ(qobject_cast<QLabel*>(w.Control(kDriveFirstFolder))->text(), "/");
      EXPECT_EQ(qobject_cast<QLabel*>(w.Control(kDriveFirstFolder + 2))->text().toStdString(), folder_.string());
      EXPECT_EQ(qobject_cast<QLabel*>(w.Control(kDriveFirstFolder + 3))->text(), "");
      for (const int id : {kDriveOk, kDriveCancel, kDriveFolderButton, kDriveNoFolderButton}) {
        EXPECT_NE(qobject_cast<QAbstractButton*>(w.Control(id)), nullptr) << id;
      }
      EXPECT_EQ(qobject_cast<QAbstractButton*>(w.Control(kDriveOk))->text(), "Ok");
      EXPECT_EQ(qobject_cast<QAbstractButton*>(w.Control(kDriveCancel))->text(), "Cancel");
      EXPECT_EQ(w.windowTitle(), "Set CD-ROM Letter");
      // Set only after the checks, so the test can tell that they ran to the end. The rejection
      // below is queued with a zero timer and takes effect once OnOpen has returned and the event
      // loop runs.
      done_ = true;
      // Esc: the dialog ends as cancelled.
      QTimer::singleShot(0, &w, [&w] { static_cast<QDialog&>(w).reject(); });
    }
    void OnCommand(WindowView& view, int id) override { inner_.OnCommand(view, id); }

   private:
    DriveLetterDialog& inner_;
    bool& done_;
    fs::path folder_;
  } probe(dialog, checked, disc);
  // Blocks until the queued rejection ends the dialog. That must come back as kDriveCancel, with
  // no letter chosen.
  const int result = ui.RunModal(WindowRequest{kDriveDialogResource, kMainWindow, {}}, probe);
  EXPECT_TRUE(checked);
  EXPECT_EQ(result, kDriveCancel);
  EXPECT_FALSE(dialog.Chosen());
}

TEST_F(ShellQtTest, MessageBoxesShowTheirTextsAsPlainText) {
  qt::QtUi ui;
  struct Case {
    MessageRequest request;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int press;
    int result;
  };
  // The literal is split after \x81 because a hex escape takes in every hex digit that follows,
  // here the 'b' and 'e' of "ber".
  const std::string disc = "Group <b>bold</b> & \x81" "ber\r\rsecond";
  const std::vector<Case> cases = {
      {{kUnableToOpenCatalog, "File Error", MessageIcon::None, MessageButtons::Ok, kMainWindow},
       QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, kIdOk},
      {{disc, "Caption [*] <i>", MessageIcon::Exclamation, MessageButtons::YesNo, kMainWindow},
       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kIdNo},
      {{"Save your Quarnex configuration ? ", "Save Config", MessageIcon::Question, MessageButtons::YesNoCancel,
        kMainWindow},
       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
       kIdCancel},
      {{"x", "Information", MessageIcon::Information, MessageButtons::OkCancel, kMainWindow},
       QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, kIdOk},
      {{"x", "Error", MessageIcon::Stop, MessageButtons::Ok, kMainWindow}, QMessageBox::Critical, QMessageBox::Ok,
       QMessageBox::Ok, kIdOk},
  };
  for (const Case& c : cases) {
    bool seen = false;
    // Armed before ShowMessage, which blocks until the box is closed. The references it captures
    // stay good, as the call returns within the same pass of the loop.
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      seen = true;
      // With Qt's automatic format, the <b> in the second case could be read as markup and vanish
      // from the text.
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->text(), qt::MessageText(c.request.text));
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(box->standardButtons(), c.buttons);
      // The caption is shown as it is, "[*]" included.
      box->show();
      // A widget has a window handle only once its native window exists, hence the show() before
      // it. The handle's title is the one left after Qt has dealt with "[*]", while windowTitle()
      // would give the string as it was set.
      ASSERT_NE(box->windowHandle(), nullptr);
      EXPECT_EQ(box->windowHandle()->title(), qt::ProgramText(c.request.caption));
      box->button(static_cast<QMessageBox::StandardButton>(c.press))->click();
    });
    EXPECT_EQ(ui.ShowMessage(c.request), c.result) << c.request.caption;
    EXPECT_TRUE(seen);
  }
  // Byte 0x81 is read as u with umlaut, and each carriage return becomes a line feed.
  EXPECT_EQ(qt::MessageText(disc), QString::fromUtf8("Group <b>bold</b> & \xC3\xBC" "ber\n\nsecond"));
}

TEST(QtCodePageText, BytesToQStringAndBack) {
  // The same two bytes under two character sets: 0xB3 is a vertical line in the OEM set and a
  // superscript three in the ANSI set, and 0x80 is a C with cedilla or the euro sign.
  EXPECT_EQ(qt::CatalogText("\xB3\x80", kOemCharSet), QString::fromUtf8("\u2502\u00c7"));
  EXPECT_EQ(qt::CatalogText("\xB3\x80", kAnsiCharSet), QString::fromUtf8("\u00b3\u20ac"));
  EXPECT_EQ(qt::ProgramBytes(QString::fromUtf8("caf\u00e9 \u2502")), "caf\x82 \xB3");
  // What CP437 lacks, and each half of a surrogate pair, becomes '?'.
  EXPECT_EQ(qt::ProgramBytes(QString::fromUtf8("\u20ac\u00c0\U0001F600")), "????");
  // Windows-1252 has the euro sign at 0x80 and y with diaeresis at 0xFF but no box-drawing line,
  // which therefore becomes '?'.
  EXPECT_EQ(qt::ToCodePage(QString::fromUtf8("\u20ac\u00ff\u2502"), CodePage::Windows1252), "\x80\xFF?");
}

// Every program text reads its bytes the same way, whichever window shows
// it: a caption, a label and a menu title of one byte string agree.
TEST(QtCodePageText, ProgramTextsAreDecodedOnceTheSameWay) {
  const std::string bytes = "Gr\x81\xE1" "e [*] caf\x82";
  const QString expected = QString::fromUtf8("Gr\u00fc\u00dfe [*] caf\u00e9");
  EXPECT_EQ(qt::ProgramText(bytes), expected);
  EXPECT_EQ(qt::MessageText(bytes), expected);
  // In a window title Qt takes "[*]" as the place of its modified mark and shows a doubled one as
  // a single literal. Only the caption form doubles it; the other texts keep it as it is.
  EXPECT_EQ(qt::CaptionText(bytes), QString::fromUtf8("Gr\u00fc\u00dfe [*][*] caf\u00e9"));
  // Converting back must give the same bytes, so text can pass through Qt without loss.
  EXPECT_EQ(qt::ProgramBytes(qt::ProgramText(bytes)), bytes);
}

TEST_F(ShellQtTest, InputLineTakesAtMost255Characters) {
  qt::QtUi ui;
  WhenModal([](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 255);
    EXPECT_EQ(edit->text(), "START");
    // QLineEdit cuts text set by code to its maximum length as well, so 255 of the 300 letters
    // remain.
    edit->setText(QString(300, QChar('A')));
    qobject_cast<QDialog*>(modal)->accept();
  });
  const auto typed = ui.InputLine("File Find", "Pattern:", "START", kMainWindow);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->size(), 255U);
}

TEST_F(ShellQtTest, StatusWindowIsModelessAndClosesWithDone) {
  qt::QtUi ui;
  // The store gets a scripted UI of its own, apart from the QtUi that shows the window under test.
  ScriptedUi storeUi;
  DosMachine machine;
  CatalogStore store(storeUi, machine);
  // The budget is a fixed pair from a callback, so the two values can be checked exactly: 1234 in
  // the heap field and 567 in the largest block field.
  StatusWindow status(store, [] { return MemoryBudget{1234, 567}; });
  const WindowId id = ui.OpenWindow(WindowRequest{kStatusResource, kMainWindow, {}}, status);
  ASSERT_NE(id, kNoWindow);
  auto* window = qobject_cast<qt::TemplateWindow*>(ui.WidgetOf(id));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), "Program Stats");
  EXPECT_EQ(qobject_cast<QLabel*>(window->Control(kStatusHeapValue))->text(), "1234");
  EXPECT_EQ(qobject_cast<QLabel*>(window->Control(kStatusLargestValue))->text(), "567");
  EXPECT_EQ(qobject_cast<QLabel*>(window->Control(kStatusFileCacheSizeValue))->text(), "750");
  // These ids belong to the status template. That the menu also uses numbers such as 101 does not
  // matter, since Control() looks inside this window.
  const std::vector<std::pair<int, QString>> labels = {{101, "Available Heap"},    {102, "Largest Avail Block"},
                                                       {103, "FR Cache Hit/Miss"}, {104, "CD Cache Hit/Miss"},
                                                       {105, "FR Cache Size"},     {106, "CD Cache Size"}};
  for (const auto& [labelId, text] : labels) {
    EXPECT_EQ(qobject_cast<QLabel*>(window->Control(labelId))->text(), text);
  }
  qobject_cast<QAbstractButton*>(window->Control(kStatusDone))->click();
  // click() runs its handlers before it returns, so the window must count as closed at once,
  // without a turn of the event loop.
  EXPECT_FALSE(status.IsOpen());
}

TEST_F(ShellQtTest, CaptionsFromDiscTextKeepThePlaceholderText) {
  for (const char* title : {"Hyper Search: [*]", "[*][*] x", "plain"}) {
    QWidget w;
    // Without the escape, Qt would drop the "[*]" of the first title, as the window is not marked
    // modified. The second title, already doubled, would shrink to a single "[*]".
    w.setWindowTitle(qt::EscapeWindowTitle(title));
    w.show();
    EXPECT_EQ(w.windowHandle()->title(), title);
  }
}

}  // namespace
}  // namespace quarnex::test
