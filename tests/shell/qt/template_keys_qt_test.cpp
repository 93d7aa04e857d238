// Keys in the windows made from dialog templates, as a person presses them
// on the focused control: Esc reaches the presenter as Cancel (so a window
// closes as its Exit button closes it) and leaves no part of the window
// hidden; Enter on a focused push button presses that button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/template_window.hpp"

namespace quarnex::test {
namespace {

// Records the commands; closes the window on Cancel as the archive windows' presenters do.
class RecordingPresenter : public WindowPresenter {
 public:
  std::vector<int> commands;
  bool closed = false;
  void OnCommand(WindowView& view, int id) override {
    commands.push_back(id);
    if (id == kIdCancel) view.Close(id);
  }
  void OnClosed(int) override { closed = true; }
};

// Every template that the seam shows as a window or modal dialog of its own.
const char* const kWindowTemplates[] = {"32528",  "ARCINFO",  "ZIPINFO",  "RWZIPVIEW", "COPYOK",   "DESCSRCH",
                                        "DOCOPY", "FILEFIND", "FONTDLG",  "HPRESCAN",  "HYPLOAD",  "HYPSRCH",
                                        "PICKDIR", "PREFS",   "PROGSTAT", "RWSETDRIVE", "RWSETSORT", "SRCHOVR",
                                        "VIRUSINFO"};

TEST(TemplateKeys, EscOnTheFocusedControlReachesThePresenterAsCancel) {
  for (const char* resource : kWindowTemplates) {
    SCOPED_TRACE(resource);
    auto content = qt::LoadTemplate(resource);
    ASSERT_NE(content, nullptr);
    QPointer<QWidget> inner = content.get();
    RecordingPresenter presenter;
    auto* window = new qt::TemplateWindow(nullptr, 1, presenter, std::move(content), false);
    QPointer<qt::TemplateWindow> alive(window);
    window->Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    // The key goes where the person's focus is: a control inside the template.
    QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : inner.data();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(inner->isVisible());
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(presenter.commands, std::vector<int>{kIdCancel});
    EXPECT_TRUE(presenter.closed);
    if (alive) {
      EXPECT_FALSE(alive->isVisible());
    }
    // The template's own widget was never hidden on its own, leaving a blank window.
    if (inner && alive && !presenter.closed) {
      EXPECT_TRUE(inner->isVisible());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
  }
}

// Enter presses the focused push button, also one that is not the default;
// with the focus elsewhere it presses the default button.
TEST(TemplateKeys, EnterPressesTheFocusedButtonElseTheDefault) {
  struct Case {
    const char* resource;
    int focused;   // -1: the focus stays on the first control
    int expected;  // the command the presenter hears
  };
  const Case cases[] = {
      {"RWZIPVIEW", 232, 232},  // Exit, not the action button
      {"32528", 2, 2},          // Cancel
      {"32528", -1, 1},         // in the text field: OK
      {"ARCINFO", 287, 287},    // Done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + std::to_string(c.focused));
    auto content = qt::LoadTemplate(c.resource);
    ASSERT_NE(content, nullptr);
    RecordingPresenter presenter;
    auto* window = new qt::TemplateWindow(nullptr, 1, presenter, std::move(content), false);
    window->Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWidget* target = c.focused >= 0 ? window->Control(c.focused) : window->focusWidget();
    if (target == nullptr) target = window;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(presenter.commands, std::vector<int>{c.expected});
    window->Close(kIdCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace quarnex::test
