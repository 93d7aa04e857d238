// The one wait window on the offscreen platform: the small "Please Wait"
// window in its place, and a wait the person may stop, which shows only once
// its step has taken a while and whose Cancel the work then sees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"

namespace quarnex::test {
namespace {

class WaitWindowTest : public ::testing::Test {
 protected:
  WaitWindowTest() {
    main_.resize(300, 70);
    main_.show();
    ui_.SetMainWindow(&main_);
  }

  QLabel* LabelWithText(QWidget* window, const QString& text) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->text() == text) return label;
    }
    return nullptr;
  }

  // For a look by eye, beside the other renders.
  void Save(QWidget* window, const char* name) {
    QDir().mkpath(QUARNEX_RENDER_DIR);
    window->grab().save(QStringLiteral(QUARNEX_RENDER_DIR "/") + name + ".png");
  }

  QWidget main_;
  qt::QtUi ui_;
};

TEST_F(WaitWindowTest, PleaseWaitIsTheSmallWindowOfTheMainFrame) {
  const ProgressId id = ui_.OpenProgress(ResourceId::PleaseWait, kPleaseWaitCaption, "Converting GIF file.", kMainWindow);
  QWidget* window = ui_.ProgressWidget(id);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Please Wait");
  EXPECT_EQ(window->pos(), QPoint(100, 100));
  EXPECT_EQ(window->size(), QSize(200, 100));
  QLabel* text = LabelWithText(window, "Converting GIF file.");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->geometry(), QRect(8, 12, 174, 50));
  EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty());
  Save(window, "wait-please-wait");
  EXPECT_FALSE(ui_.ProgressCancelled(id));
  ui_.CloseProgress(id);
  EXPECT_EQ(ui_.ProgressWidget(id), nullptr);
}

TEST_F(WaitWindowTest, AWaitThatMayBeStoppedShowsLateAndItsCancelReachesTheWork) {
  const ProgressId id = ui_.OpenCancellableProgress({ResourceId::PleaseWait, kPleaseWaitCaption, "Unzipping archive.", kMainWindow, true});
  QWidget* window = ui_.ProgressWidget(id);
  ASSERT_NE(window, nullptr);
  // A step that ends within the delay shows nothing.
  ui_.SetProgressText(id, 1, "BIG.DAT");
  ui_.SetProgressText(id, 2, "16384 of 9000000 bytes");
  EXPECT_FALSE(ui_.ProgressCancelled(id));
  EXPECT_FALSE(window->isVisible());

  QTest::qWait(kProgressShowDelayMs + 100);
  EXPECT_FALSE(ui_.ProgressCancelled(id));
  ASSERT_TRUE(window->isVisible());
  // The work runs in this thread: nothing but the wait takes input.
  EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
  // Its fields and the button lie inside the window, below the text.
  QLabel* file = LabelWithText(window, "BIG.DAT");
  QLabel* bytes = LabelWithText(window, "16384 of 9000000 bytes");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(bytes, nullptr);
  const auto buttons = window->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  QPushButton* cancel = buttons.front();
  EXPECT_EQ(cancel->text(), "Cancel");
  EXPECT_EQ(window->pos(), QPoint(100, 100));
  EXPECT_EQ(window->width(), 200);
  for (QWidget* part : {static_cast<QWidget*>(file), static_cast<QWidget*>(bytes), static_cast<QWidget*>(cancel)}) {
    const QRect inWindow(part->mapTo(window, QPoint(0, 0)), part->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << part->metaObject()->className();
    EXPECT_GE(inWindow.top(), 62);
  }
  EXPECT_LT(file->mapTo(window, QPoint(0, 0)).y(), bytes->mapTo(window, QPoint(0, 0)).y());
  EXPECT_LT(bytes->mapTo(window, QPoint(0, 0)).y(), cancel->mapTo(window, QPoint(0, 0)).y());

  Save(window, "wait-unzipping");
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(ui_.ProgressCancelled(id));
  EXPECT_TRUE(ui_.ProgressCancelled(id));  // it stays cancelled until the work closes it
  ui_.CloseProgress(id);
  EXPECT_EQ(ui_.ProgressWidget(id), nullptr);
}

TEST_F(WaitWindowTest, ATemplatedWaitGetsItsCancelAndEscPressesIt) {
  // The copy's display with its fields, and work on a thread of its own:
  // the other windows keep working.
  const ProgressId id = ui_.OpenCancellableProgress({ResourceId::DoCopy, "Copying Files", "", kMainWindow, false});
  QWidget* window = ui_.ProgressWidget(id);
  ASSERT_NE(window, nullptr);
  QTest::qWait(kProgressShowDelayMs + 100);
  ui_.SetProgressText(id, 296, "CATS.GIF");
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowModality(), Qt::NonModal);
  EXPECT_NE(LabelWithText(window, "CATS.GIF"), nullptr);
  EXPECT_NE(LabelWithText(window, "Standby, Copying Files..."), nullptr);
  ASSERT_EQ(window->findChildren<QPushButton*>().size(), 1);
  EXPECT_FALSE(ui_.ProgressCancelled(id));
  Save(window, "wait-copying");
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());  // Esc cancels the work; the work closes the window
  EXPECT_TRUE(ui_.ProgressCancelled(id));
  ui_.CloseProgress(id);
}

}  // namespace
}  // namespace quarnex::test
