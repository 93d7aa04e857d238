// The text reader's Find on the real Qt path: the search dialog 32528 from
// its template through the widget seam, typed into and answered with Enter,
// its "not found" message box, and the reader closed afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <cstdio>
#include <functional>

#include "context/run_context.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "support/no_sound.hpp"
#include "support/temp_dir.hpp"
#include "viewers/qt/text_reader_window.hpp"
#include "viewers/qt/viewer_entry_points.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
namespace {

namespace fs = std::filesystem;

// No program is run by the reader.
class NoRunner : public ProcessLauncher {
 public:
  ProgramOutcome Launch(const LaunchPlan&, ShowMode, bool) override { return ProgramOutcome::StartFailed; }
};

// Runs `act` on the next visible modal window from the event loop. A modal
// window that never shows within the bound is a failure, and is ended so the
// test goes on.
void WhenModalShows(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool shown = modal != nullptr && modal->isVisible();
    if (!shown && ++*ticks < 500) return;
    timer->stop();
    timer->deleteLater();
    if (shown) {
      act(modal);
      return;
    }
    ADD_FAILURE() << "no modal window showed";
    // End whatever dialog waits unseen, so the test goes on.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && top->isModal()) {
        std::fprintf(stderr, "unseen dialog %s \"%s\" visible=%d %dx%d\n", top->metaObject()->className(),
                     qPrintable(top->windowTitle()), top->isVisible(), top->width(), top->height());
        dialog->done(QDialog::Rejected);
      }
    }
  });
  timer->start(10);
}

class ReaderFindQtTest : public ::testing::Test {
 protected:
  ReaderFindQtTest() { InstallViewerViews(ui, run.Settings); }
  ~ReaderFindQtTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TextReaderWindow* Open(const std::string& text) {
    const std::string path = run.Dos.ToDosPath(dir.Write("NOTES.TXT", text));
    TextReaderPresenter* reader = OpenTextReader(host, path);
    auto* w = reader != nullptr ? qobject_cast<TextReaderWindow*>(ui.WidgetOf(reader->Self())) : nullptr;
    if (w != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
  }
  static QAction* FindAction(TextReaderWindow* w, int command) {
    for (QAction* menu : w->menuBar()->actions())
      for (QAction* item : menu->menu()->actions())
        if (item->data().toInt() == command) return item;
    return nullptr;
  }

  // Types into the real dialog and presses Enter in the text field.
  static void AnswerSearch(QWidget* modal, const QString& text, bool caseSensitive) {
    auto* window = dynamic_cast<qt::TemplateWindow*>(modal);
    ASSERT_NE(window, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(modal->windowTitle(), "Search");
    auto* edit = qobject_cast<QLineEdit*>(window->Control(kSearchTextField));
    auto* check = qobject_cast<QCheckBox*>(window->Control(kCaseSensitiveField));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(check, nullptr);
    // The controls are on screen, inside the dialog, not in a hidden inner window.
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(modal->rect().contains(edit->mapTo(modal, edit->rect().bottomRight())));
    EXPECT_EQ(check->text(), "Case Sensitive");
    const fs::path screens = QUARNEX_SCREENS_DIR;
    fs::create_directories(screens);
    modal->grab().save(QString::fromStdString((screens / "dialog-32528.png").string()));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (check->isChecked() != caseSensitive) QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    EXPECT_EQ(check->isChecked(), caseSensitive);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  TempDir tempParent;
  TempDir dir;
  RunTempFolder temp{tempParent.path()};
  qt::QtUi ui;
  RunContext run{ui};
  NoRunner runner;
  NoSound sound;
  ViewerHost host{ui, run, temp, runner, nullptr, {}, sound, std::nullopt};
};

TEST_F(ReaderFindQtTest, FindShowsTheSearchDialogAndSelectsTheMatch) {
  TextReaderWindow* w = Open("First line\nSay Hello to hello\nlast hello\n");
  ASSERT_NE(w, nullptr);
  const QString shown = w->Editor()->toPlainText();

  struct Step {
    const char* name;
    int command;
    QString text;  // the search text: typed into the dialog by Find
    bool caseSensitive;
    int selectedAt;  // -1: "not found"
  };
  const Step steps[] = {
      {"Find without case finds Hello first", kCmdFind, "hello", false, static_cast<int>(shown.indexOf("Hello"))},
      {"Find next goes on after the match", kCmdFindNext, "hello", false, static_cast<int>(shown.indexOf("hello"))},
      {"Find with case starts at the top again", kCmdFind, "hello", true, static_cast<int>(shown.indexOf("hello"))},
      {"Find next from the selection", kCmdFindNext, "hello", true, static_cast<int>(shown.lastIndexOf("hello"))},
      {"after the last match nothing is found", kCmdFindNext, "hello", true, -1},
      {"a case-sensitive HELLO is not there", kCmdFind, "HELLO", true, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int before = w->Editor()->textCursor().selectionStart();
    bool dialogSeen = false;
    QString message;
    auto expectNotFound = [&message] {
      WhenModalShows([&message](QWidget* box) {
        auto* mb = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(mb, nullptr) << box->metaObject()->className();
        message = mb->windowTitle() + "|" + mb->text();
        QTest::keyClick(mb, Qt::Key_Return);
      });
    };
    if (s.command == kCmdFind) {
      WhenModalShows([&](QWidget* modal) {
        dialogSeen = true;
        if (s.selectedAt < 0) expectNotFound();
        AnswerSearch(modal, s.text, s.caseSensitive);
      });
    } else if (s.selectedAt < 0) {
      expectNotFound();
    }
    QAction* action = FindAction(w, s.command);
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(dialogSeen, s.command == kCmdFind);
    if (s.selectedAt >= 0) {
      EXPECT_EQ(w->Presenter()->Search().CaseSensitive, s.caseSensitive);
      EXPECT_EQ(w->Editor()->textCursor().selectionStart(), s.selectedAt);
      EXPECT_EQ(w->Editor()->textCursor().selectedText().toLower(), "hello");
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    } else {
      EXPECT_EQ(message.toStdString(), "Find error|\"" + s.text.toStdString() + "\" not found.");
      // The selection stays where it was (Find put it at the top first).
      EXPECT_EQ(w->Editor()->textCursor().selectionStart(), s.command == kCmdFindNext ? before : 0);
    }
  }
}

TEST_F(ReaderFindQtTest, EscCancelsTheDialogAndTheReaderClosesCleanlyAfterwards) {
  QPointer<TextReaderWindow> w = Open("Some text\n");
  ASSERT_NE(w, nullptr);
  bool seen = false;
  WhenModalShows([&](QWidget* modal) {
    seen = true;
    auto* window = dynamic_cast<qt::TemplateWindow*>(modal);
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(window->Control(kSearchTextField), "text");
    QTest::keyClick(window->Control(kSearchTextField), Qt::Key_Escape);
  });
  FindAction(w, kCmdFind)->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(w->Editor()->textCursor().hasSelection());
  EXPECT_EQ(w->Presenter()->Search().SearchText, "");
  // No window of the dialog is left behind, shown or hidden.
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_NE(top->windowTitle(), "Search");
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

// The seam closes every window as the program goes, while a reader's Find
// dialog may still be open: the dialog ends, then the reader, without a
// window used after it was deleted.
TEST_F(ReaderFindQtTest, ClosingAllWindowsDuringFindEndsTheDialogFirst) {
  QPointer<TextReaderWindow> w = Open("Some text\n");
  ASSERT_NE(w, nullptr);
  bool seen = false;
  WhenModalShows([&](QWidget*) {
    seen = true;
    ui.CloseAllWindows();
  });
  FindAction(w, kCmdFind)->trigger();
  EXPECT_TRUE(seen);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace quarnex::test
