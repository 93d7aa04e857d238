#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "catalog/catalog_test_disc.hpp"
#include "shelf/qt/shelf_search_runner.hpp"
#include "shelf/qt/shelf_window.hpp"
#include "ui/qt/qt_ui.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

struct Opened {
  std::string location;
  ShelfSearchKind kind = ShelfSearchKind::FileFind;
  std::string text;
  int recNo = -2;
};

class ShelfWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuiltIndex built;
    ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), root.path() / "ALPHA", &built)));
    DiscDescription beta = SmallDisc();
    beta.AddFile(0, "PACMAN.ZIP", 77, 0x1A672C5E, "Eat the dots");
    ASSERT_TRUE(Succeeded(WriteDisc(beta, root.path() / "BETA", &built)));
    shelf.AddOrUpdate({(root.path() / "BETA").string(), "BETA", "GAMES, UTILITIES", 4, ""});
    shelf.AddOrUpdate({(root.path() / "ALPHA").string(), "ALPHA", "GAMES, UTILITIES", 3, "2026-12-01 10:00"});
    shelf.AddOrUpdate({(root.path() / "GONE").string(), "GONE", "", 9, ""});
    std::string error;
    ASSERT_TRUE(WriteShelf(ShelfFile(root.path()), shelf, &error)) << error;
  }

  // The window as the program opens it: through the seam, with the view
  // the shelf registers.
  qt::ShelfWindow* MakeWindow() {
    qt::InstallShelfView(ui);
    ShelfActions actions;
    actions.openDisc = [this](const ShelfDisc& d) { opened.location = d.Location; };
    actions.openResult = [this](const ShelfDisc& d, ShelfSearchKind kind, const std::string& text, int recNo) {
      opened = {d.Location, kind, text, recNo};
    };
    presenter = std::make_unique<ShelfWindowPresenter>(ui, work, ShelfFile(root.path()), actions);
    presenter->Show();
    return dynamic_cast<qt::ShelfWindow*>(ui.WidgetOf(presenter->Self()));
  }

  static QStringList Lines(QTreeWidget* tree) {
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) lines << tree->topLevelItem(i)->text(0);
    return lines;
  }

  TempDir root;
  Shelf shelf;
  Opened opened;
  qt::QtUi ui;
  qt::ShelfSearchRunner work;
  std::unique_ptr<ShelfWindowPresenter> presenter;
};

TEST_F(ShelfWindowTest, TheTableSortsAndGreysWhatIsNotThere) {
  qt::ShelfWindow* window = MakeWindow();
  ASSERT_NE(window, nullptr);
  QTableView* table = window->Table();
  QAbstractItemModel* model = table->model();
  ASSERT_EQ(model->rowCount(), 3);
  // Sorted by label at first; the file count sorts as a number.
  EXPECT_EQ(model->index(0, 0).data().toString(), "ALPHA");
  EXPECT_EQ(model->index(2, 0).data().toString(), "GONE");
  table->sortByColumn(2, Qt::DescendingOrder);
  EXPECT_EQ(model->index(0, 2).data().toString(), "9");
  EXPECT_EQ(model->index(1, 2).data().toString(), "4");
  const QModelIndex gone = model->index(0, 3);
  EXPECT_TRUE(gone.data().toString().endsWith(" (not reachable)")) << gone.data().toString().toStdString();
  EXPECT_TRUE(gone.data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model->index(1, 3).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(model->index(2, 4).data().toString(), "2026-12-01 10:00");
  EXPECT_EQ(model->index(1, 4).data().toString(), "never");
}

TEST_F(ShelfWindowTest, DiscsAddedElsewhereShowWhenTheWindowIsActivatedAgain) {
  qt::ShelfWindow* window = MakeWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Table()->model()->rowCount(), 3);
  shelf.Remove((root.path() / "GONE").string());
  std::string error;
  ASSERT_TRUE(WriteShelf(ShelfFile(root.path()), shelf, &error)) << error;
  QEvent activation(QEvent::ActivationChange);
  window->activateWindow();
  QApplication::sendEvent(window, &activation);
  QTRY_COMPARE_WITH_TIMEOUT(window->Table()->model()->rowCount(), 2, 5000);
}

TEST_F(ShelfWindowTest, FindAsYouTypeListsNamesOfEveryReachableDiscUnderItsLabel) {
  qt::ShelfWindow* window = MakeWindow();
  ASSERT_NE(window, nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(presenter->NamesReady(), 10000);
  QTest::keyClicks(window->FindField(), "pla");
  QTRY_COMPARE_WITH_TIMEOUT(Lines(window->Results()),
                            (QStringList{"BETA", "PLAY.ZIP", "ALPHA", "PLAY.ZIP"}), 5000);
  QTest::keyClicks(window->FindField(), "y.*");  // now a wildcard: PLAY.*
  QTRY_COMPARE_WITH_TIMEOUT(Lines(window->Results()), (QStringList{"BETA", "PLAY.ZIP", "ALPHA", "PLAY.ZIP"}), 5000);
  window->FindField()->setText("pac");
  QTRY_COMPARE_WITH_TIMEOUT(Lines(window->Results()), (QStringList{"BETA", "PACMAN.ZIP"}), 5000);
  // A name opens on its disc as File Find for it, its line chosen.
  QTreeWidgetItem* hit = window->Results()->topLevelItem(1);
  emit window->Results()->itemActivated(hit, 0);
  EXPECT_EQ(opened.location, (root.path() / "BETA").string());
  EXPECT_EQ(opened.kind, ShelfSearchKind::FileFind);
  EXPECT_EQ(opened.text, "PACMAN.ZIP");
  EXPECT_EQ(opened.recNo, 3);
}

TEST_F(ShelfWindowTest, ASearchOverTheShelfListsEachDiscsHitsAndOpensThemOnTheirDisc) {
  qt::ShelfWindow* window = MakeWindow();
  ASSERT_NE(window, nullptr);
  window->SearchKind()->setCurrentIndex(2);  // HyperSearch
  window->SearchField()->setText("DEFRAG OR DOTS");
  QTest::mouseClick(window->SearchButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!presenter->IsSearching() && window->SearchButton()->isEnabled(), 10000);
  QStringList lines = Lines(window->Results());
  // Shelf order, the unreachable disc left out; each heading, then its
  // lines, or what the search said on that disc.
  ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
  EXPECT_EQ(lines[0], "BETA");
  EXPECT_TRUE(lines[1].startsWith(" DEFRAG.EXE")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(" PACMAN.ZIP")) << lines[2].toStdString();
  EXPECT_EQ(lines[3], "ALPHA: Word not in hyperindex \"DOTS\".");

  window->SearchField()->setText("DEFRAG");
  QTest::keyClick(window->SearchField(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(!presenter->IsSearching() && window->SearchButton()->isEnabled(), 10000);
  lines = Lines(window->Results());
  const qsizetype alpha = lines.indexOf("ALPHA");
  ASSERT_EQ(alpha, 2) << lines.join('|').toStdString();
  QTreeWidgetItem* defrag = nullptr;
  for (int i = static_cast<int>(alpha); i < window->Results()->topLevelItemCount(); ++i) {
    if (window->Results()->topLevelItem(i)->text(0).startsWith(" DEFRAG.EXE")) defrag = window->Results()->topLevelItem(i);
  }
  ASSERT_NE(defrag, nullptr);
  emit window->Results()->itemActivated(defrag, 0);
  EXPECT_EQ(opened.location, (root.path() / "ALPHA").string());
  EXPECT_EQ(opened.kind, ShelfSearchKind::HyperSearch);
  EXPECT_EQ(opened.text, "DEFRAG");
  EXPECT_EQ(opened.recNo, 2);
}

TEST_F(ShelfWindowTest, OpensThroughTheSeamBesideTheMainWindowAndComesBackWithWhatItShowed) {
  QWidget mainWindow;
  ui.SetMainWindow(&mainWindow);
  QPointer<qt::ShelfWindow> window = MakeWindow();
  ASSERT_NE(window, nullptr);
  // A window of its own: the main window does not own it, the seam knows it.
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->windowTitle(), "Quarnex Shelf");
  EXPECT_EQ(window->StatusLine()->text(), "3 discs on the shelf");
  EXPECT_TRUE(window->SearchButton()->isEnabled());
  EXPECT_FALSE(window->CancelButton()->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(presenter->NamesReady(), 10000);
  window->SearchField()->setText("*.ZIP");
  QTest::keyClicks(window->FindField(), "pac");
  QTRY_COMPARE_WITH_TIMEOUT(Lines(window->Results()), (QStringList{"BETA", "PACMAN.ZIP"}), 5000);

  // Esc closes it; the presenter hears of it once.
  window->resize(640, 420);
  QTest::keyClick(window, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
  EXPECT_FALSE(presenter->IsOpen());
  EXPECT_EQ(ui.WidgetOf(presenter->Self()), &mainWindow);

  // Asked for again: a new window with the fields and results it had.
  presenter->Show();
  window = dynamic_cast<qt::ShelfWindow*>(ui.WidgetOf(presenter->Self()));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(640, 420)) << "where the person left the last one";
  EXPECT_EQ(window->FindField()->text(), "pac");
  EXPECT_EQ(window->SearchField()->text(), "*.ZIP");
  EXPECT_EQ(Lines(window->Results()), (QStringList{"BETA", "PACMAN.ZIP"}));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->SearchField()->setFocus();
  QTest::keyClick(window->SearchField(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(!presenter->IsSearching() && window->SearchButton()->isEnabled(), 10000);
  // The first hit is chosen, so that Enter opens it.
  ASSERT_GT(presenter->ChosenResult(), 0);
  EXPECT_EQ(window->Results()->currentItem(), window->Results()->topLevelItem(presenter->ChosenResult()));
  EXPECT_TRUE(window->Results()->hasFocus()) << "the focus follows from the search field";
  presenter->Close();
  QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
}

}  // namespace
}  // namespace quarnex::test
