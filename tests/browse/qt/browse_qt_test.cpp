// The browse window's Qt view on the offscreen platform: BROWSEMENU, the
// list and buttons with their ids and places, the listing decoded by the
// font's character set and re-wrapped on a resize.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "browse/browse_window.hpp"
#include "browse/qt/browse_window_view.hpp"
#include "common/dos_datetime.hpp"
#include "ui/qt/template_window.hpp"
#include "support/disc_fixture.hpp"

namespace quarnex::test {
namespace {

// Fixture with a disc of two files, an archive and a picture, and a browse window on its real Qt
// view. The scripted ui behind env records help topics and dialogs instead of showing them.
class BrowseQtTest : public DiscFixture {
 protected:
  void SetUp() override {
    // In this order CAFE.ZIP comes first and PUSS.GIF last. The tests depend on it when they take
    // row 0 for the archive and the last row for the picture.
    run.Settings.DefaultSort = 1;
    run.Settings.SortAscending = 1;
    run.Settings.BrowseColumns = kColumnSize;
    run.Settings.BrowseFont = DefaultBrowseFont();
    DiscDescription d;
    const auto dir = d.AddDirectory("\\GAMES\\");
    // The bytes 82, B0, B1 and DB read as é ░▒█ in code page 437 and as ‚ °±Û in Windows-1252, so
    // the listing shows which character set was used.
    d.AddFile(dir, "CAFE.ZIP", 100, 0, "caf\x82 \xB0\xB1\xDB").LongDesc =
        "caf\x82 \xB0\xB1\xDB and a long description that goes on and on so that a narrow window wraps it";
    d.AddFile(dir, "PUSS.GIF", 200, 0, "A cat");
    d.AddMainCategory("Fun");
    d.AddSubCategory(dir, "Games");
    WriteTestDisc(d);
    store.OpenCatalog('D');
    // Fatal, and a fatal failure in SetUp keeps the test's body from running on a store without a
    // catalog.
    ASSERT_TRUE(store.IsCatalogOpen());
  }
  // A window set up on its Qt view, as the seam's factory does.
  qt::BrowseWindowView* Open() {
    // The view is built on this presenter, and a second Open replaces it. A test that opens twice
    // therefore closes the first view before.
    window = std::make_unique<BrowseWindow>(env);
    view = new qt::BrowseWindowView(nullptr, 5, *window);
    view->Open();
    QApplication::processEvents();
    return view;
  }

  // The screen size is fixed here, so the window's place does not depend on the machine. The
  // callbacks left empty can be filled in by a test before it calls Open.
  BrowseEnvironment env{run, ui, {}, {}, {}, [] { return ScreenSize{800, 600}; }, {}};
  std::unique_ptr<BrowseWindow> window;
  qt::BrowseWindowView* view = nullptr;
};

TEST_F(BrowseQtTest, MenuButtonsAndListCarryTheirIdsTextsAndPlaces) {
  qt::BrowseWindowView* v = Open();
  const QList<QAction*> popups = v->MenuBar()->actions();
  ASSERT_EQ(popups.size(), 2);
  for (qsizetype p = 0; p < popups.size(); ++p) {
    // Compared with the menu table itself, so texts, commands and their order are checked without
    // a second copy here.
    const MenuPopup& popup = BrowseMenu()[static_cast<std::size_t>(p)];
    EXPECT_EQ(popups[p]->text().toStdString(), std::string(popup.title));
    const QList<QAction*> items = popups[p]->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(popup.items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->text().toStdString(), std::string(popup.items[static_cast<std::size_t>(i)].text));
      EXPECT_EQ(items[i]->data().toInt(), popup.items[static_cast<std::size_t>(i)].command);
    }
  }
  EXPECT_EQ(v->pos(), QPoint(30, 70));
  EXPECT_EQ(v->size(), QSize(700, 320));
  EXPECT_EQ(qt::ControlIdOf(v->ListView()), kBrowseListId);
  const QRect client = v->Client()->rect();
  // The list ends 50 pixels above the client's bottom and the buttons start 40 above it, which
  // leaves a gap of 10.
  EXPECT_EQ(v->ListView()->geometry(), QRect(10, 10, client.width() - 20, client.height() - 60));
  // The row of buttons is placed from the middle: a client 700 wide gives 350 - 285 = 65, so the
  // buttons start at 65, 165, 265 and so on.
  const int firstX = client.width() / 2 - 285;
  QWidget* previous = v->ListView();
  for (int i = 0; i < kBrowseButtonCount; ++i) {
    QPushButton* b = v->Button(kBrowseButtons[i].id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(qt::ControlIdOf(b), kBrowseButtons[i].id);
    EXPECT_EQ(b->geometry(), QRect(firstX + 100 * i, client.height() - 40, 70, 30));
    // Button 3 is the action button. Its text follows the current line, here the archive on row 0,
    // and not the table.
    EXPECT_EQ(b->text().toStdString(), i == 3 ? "ZipView" : kBrowseButtons[i].text);
    // Tab goes on to the next widget that takes focus.
    QWidget* next = previous->nextInFocusChain();
    while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    EXPECT_EQ(next, b) << i;
    previous = b;
  }
  EXPECT_EQ(v->windowTitle(), "Browse: [Fun: Games]");
  v->close();
}

TEST_F(BrowseQtTest, ListingDecodedByTheFontsCharacterSetAndRewrappedOnResize) {
  // A large font, so that the narrowest the window may be wraps more lines.
  run.Settings.BrowseFont.Height = -28;
  qt::BrowseWindowView* v = Open();
  ASSERT_GE(v->Model()->rowCount(), 2);
  EXPECT_TRUE(v->Model()->Lines()[0].contains(QString::fromUtf8("café ░▒█"))) << v->Model()->Lines()[0].toStdString();
  const int wide = v->Model()->rowCount();
  v->resize(kMinimumBrowseClientWidth, 320);
  QApplication::processEvents();
  // The narrower list wraps the long description of CAFE.ZIP into more lines, and the model must
  // have been refilled with them.
  EXPECT_GT(v->Model()->rowCount(), wide);
  EXPECT_EQ(v->Model()->rowCount(), window->List().LineCount());
  // The 5 is the 2 characters taken off the visible width and the 3 taken off for the description.
  EXPECT_EQ(window->List().DescWidth(), window->List().Control().ClientWidth() /
                                            window->List().Control().AverageCharWidth() - 5);
  v->close();

  // An ANSI font reads the same bytes as Windows-1252.
  run.Settings.BrowseFont.CharSet = kAnsiCharSet;
  // Opened anew after the change of the setting, with the same bytes on the disc: only the
  // decoding differs.
  qt::BrowseWindowView* ansi = Open();
  EXPECT_TRUE(ansi->Model()->Lines()[0].contains(QString::fromUtf8("caf‚ °±Û"))) << ansi->Model()->Lines()[0].toStdString();
  ansi->close();
}

TEST_F(BrowseQtTest, SelectionButtonsAndF1ReachThePresenter) {
  qt::BrowseWindowView* v = Open();
  // "A cat" fits on one line, so the last row is the picture's own file line and not a
  // continuation.
  const int gifLine = v->Model()->rowCount() - 1;
  v->ListView()->setCurrentIndex(v->Model()->index(gifLine));
  EXPECT_EQ(v->Button(kActionButton)->text(), "View");
  // F1 alone shows a topic at once. With Shift, below, it only switches the help mode on and
  // leaves the topic to the next click.
  QTest::keyClick(v->ListView(), Qt::Key_F1);
  EXPECT_EQ(ui.helpContexts, std::vector<int>{24});
  // Sent to a button this time, so the key has to work there too and not just in the list.
  QTest::keyClick(v->Button(kMarkButton), Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(window->HelpMode());
  v->Button(kCopyButton)->click();
  // In help mode the Copy button adds its topic, 17, and starts no copy; the empty dialogs list
  // below confirms it.
  EXPECT_EQ(ui.helpContexts, (std::vector<int>{24, 17}));
  EXPECT_FALSE(window->HelpMode());
  EXPECT_TRUE(ui.dialogs.empty());
  v->Button(kMarkButton)->click();
  EXPECT_TRUE(v->Model()->Lines()[static_cast<std::size_t>(gifLine)].startsWith('*'));
  v->close();
  EXPECT_FALSE(window->IsOpen());
}

// However small the person makes the window, every button stays whole inside it.
TEST_F(BrowseQtTest, TheWindowKeepsRoomForItsButtons) {
  qt::BrowseWindowView* v = Open();
  v->show();
  // Asks for far less than the minimum, which the window must refuse.
  v->resize(200, 80);
  QApplication::processEvents();
  EXPECT_GE(v->width(), kMinimumBrowseClientWidth);
  const QRect client = v->Client()->rect();
  for (const BrowseButton& b : kBrowseButtons) {
    EXPECT_TRUE(client.contains(v->Button(b.id)->geometry())) << b.text;
  }
  EXPECT_GT(v->ListView()->height(), v->ListView()->fontMetrics().height() * 2);
  v->close();
}

// Enter on a line runs its action as a double-click does; Enter on a
// focused push button presses that button.
TEST_F(BrowseQtTest, EnterRunsTheLinesActionOrPressesTheFocusedButton) {
  std::vector<std::string> done;
  // Set before Open, which builds the presenter from env. done is declared earlier than the window
  // is opened and outlasts its use.
  env.performAction = [&done](BrowseWindow&, std::uint16_t, const FileRecord& rec) { done.push_back("action " + rec.Name); };
  env.showArchiveInfo = [&done](BrowseWindow&, std::uint16_t recNo) { done.push_back("info " + std::to_string(recNo)); };
  qt::BrowseWindowView* v = Open();
  v->show();
  QApplication::processEvents();
  const int gifLine = v->Model()->rowCount() - 1;
  v->ListView()->setCurrentIndex(v->Model()->index(gifLine));
  v->ListView()->setFocus();
  QTest::keyClick(v->ListView(), Qt::Key_Return);
  // Qt reports Enter on the keypad as a key of its own, so both keys are tried, and each must run
  // the action once.
  QTest::keyClick(v->ListView(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(done, (std::vector<std::string>{"action PUSS.GIF", "action PUSS.GIF"}));
  done.clear();
  v->Button(kMarkButton)->setFocus();
  QTest::keyClick(v->Button(kMarkButton), Qt::Key_Return);
  EXPECT_TRUE(v->Model()->Lines()[static_cast<std::size_t>(gifLine)].startsWith('*'));
  v->Button(kInfoButton)->setFocus();
  QTest::keyClick(v->Button(kInfoButton), Qt::Key_Return);
  // Exactly one entry also shows that Return on the Mark button marked the line without running
  // its action.
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].rfind("info ", 0), 0u);
  v->close();
}

// A mouse press moves the current line before it selects it: the caption
// must follow the line clicked, not read "<None>" in between.
TEST_F(BrowseQtTest, ClickOnALineSetsTheActionCaption) {
  qt::BrowseWindowView* v = Open();
  v->show();
  QApplication::processEvents();
  const int gifLine = v->Model()->rowCount() - 1;
  const int zipLine = 0;
  // The picture goes first: the window opens with the archive current, so in this order each click
  // has to change the caption.
  for (const auto& [line, caption] : {std::pair{gifLine, "View"}, std::pair{zipLine, "ZipView"}}) {
    const QRect rect = v->ListView()->visualRect(v->Model()->index(line));
    ASSERT_TRUE(rect.isValid()) << line;
    // Sent to the viewport, since that is the widget which receives the list's mouse events and
    // whose coordinates visualRect uses.
    QTest::mouseClick(v->ListView()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(window->List().Selection(), line);
    EXPECT_EQ(v->Button(kActionButton)->text().toStdString(), caption) << line;
  }
  v->close();
}

}  // namespace
}  // namespace quarnex::test
