// The menus' context help: an opening menu shows the help cursor while the
// window is in help mode and the plain pointer otherwise; F1 on a
// highlighted item asks the window and shows the help cursor too.
#include "ui/qt/command_menus.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>

#include "ui/qt/artwork.hpp"

namespace quarnex::test {
namespace {

bool ShowsHelpCursor(const QMenu& menu) {
  return menu.cursor().shape() == Qt::BitmapCursor &&
         menu.cursor().hotSpot() == qt::kHelpCursorHotspot &&
         menu.cursor().pixmap().toImage() == qt::HelpModeCursor().pixmap().toImage();
}

TEST(CommandMenus, OpeningMenusShowTheHelpCursorOnlyInHelpMode) {
  QMainWindow window;
  bool helpMode = false;
  std::vector<bool> helpKeys;
  qt::CommandMenuHooks hooks;
  hooks.helpMode = [&helpMode] { return helpMode; };
  hooks.helpKey = [&helpKeys](bool shift) {
    helpKeys.push_back(shift);
    return false;
  };
  const std::vector<MenuPopup> popups = {{"&File", {{1, "&Open"}, {0, ""}, {2, "E&xit"}}}, {"&Help", {{3, "&Index"}}}};
  qt::CommandMenus menus(window.menuBar(), popups, std::move(hooks));
  ASSERT_EQ(menus.Menus().size(), 2);
  QMenu& file = *menus.Menus()[0];

  // In and out of help mode, twice: the cursor follows each opening.
  for (const bool mode : {true, false, true, false}) {
    SCOPED_TRACE(mode);
    helpMode = mode;
    emit file.aboutToShow();
    EXPECT_EQ(ShowsHelpCursor(file), mode);
    if (!mode) {
      EXPECT_EQ(file.cursor().shape(), Qt::ArrowCursor);
    }
  }

  // F1 on a highlighted item: the window is asked, the help cursor shows.
  window.show();
  file.popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&file));
  file.setActiveAction(menus.ActionOf(1));
  QTest::keyClick(&file, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(helpKeys, std::vector<bool>{true});
  EXPECT_TRUE(ShowsHelpCursor(file));
  file.close();
}

}  // namespace
}  // namespace quarnex::test
