// The help window: contexts, the index note, links, Back and Index, the quit
// call, and use while modal dialogs are open.
#include "ui/qt/help_window.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <string>

namespace quarnex::test {
namespace {

using qt::HelpWindow;

QPushButton* Button(QWidget& window, const char* name) {
  return window.findChild<QPushButton*>(QString::fromLatin1(name));
}
QTextBrowser* Browser(QWidget& window) { return window.findChild<QTextBrowser*>(QStringLiteral("topic")); }

// Page addresses as text, for readable failures.
std::string Page(const HelpWindow& help) { return help.CurrentPage().toString().toStdString(); }
std::string Page(const QUrl& url) { return url.toString().toStdString(); }

// A click delivered the way the window system delivers it, so that Qt's
// modal blocking applies to it.
void ClickAsTheWindowSystem(QWidget* button) {
  QWidget* top = button->window();
  ASSERT_NE(top->windowHandle(), nullptr);
  const QPoint at = button->mapTo(top, button->rect().center());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// Runs f while a dialog's own event loop runs it, then closes the dialog.
void WhileModal(QDialog& dialog, const std::function<void()>& f) {
  QTimer::singleShot(0, &dialog, [&] {
    f();
    dialog.reject();
  });
  dialog.exec();
}

void SaveRender(QWidget& window, const QString& name) {
  QDir().mkpath(QStringLiteral(QUARNEX_RENDER_DIR));
  window.grab().save(QStringLiteral(QUARNEX_RENDER_DIR "/") + name + QStringLiteral(".png"));
}

TEST(HelpWindow, ShowsTheTopicOfAContext) {
  HelpWindow help;
  help.ShowContext(8);
  EXPECT_TRUE(help.isVisible());
  EXPECT_TRUE(help.isWindow());
  EXPECT_EQ(Page(help), Page(HelpWindow::TopicUrl(8)));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Quarnex Help: HyperSearch"));
  EXPECT_TRUE(help.Note().isEmpty());
  EXPECT_TRUE(Browser(help)->toPlainText().contains(QStringLiteral("Search Overflow")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  SaveRender(help, QStringLiteral("help-8"));
  help.ShowContext(24);
  SaveRender(help, QStringLiteral("help-24"));
  help.ShowIndex();
  EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
  SaveRender(help, QStringLiteral("help-index"));
}

TEST(HelpWindow, AnUnknownContextShowsTheIndexWithANote) {
  HelpWindow help;
  help.ShowContext(25);
  EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
  EXPECT_TRUE(help.Note().contains(QStringLiteral("25")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  SaveRender(help, QStringLiteral("help-unknown-context"));
  // The note belongs to that one request.
  help.ShowContext(3);
  EXPECT_TRUE(help.Note().isEmpty());
  help.ShowContext(-7);
  EXPECT_FALSE(help.Note().isEmpty());
  help.ShowIndex();
  EXPECT_TRUE(help.Note().isEmpty());
}

TEST(HelpWindow, LinksBackAndIndexWorkByKeyboardAndButtons) {
  HelpWindow help;
  help.ShowContext(16);  // Mark: its links are the index, Export (13), Copy (17), ...
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  QTextBrowser* browser = Browser(help);
  QPushButton* back = Button(help, "back");
  EXPECT_FALSE(back->isEnabled());

  // Tab goes from link to link, Enter follows the one it is on.
  browser->setFocus();
  QTest::keyClick(browser, Qt::Key_Tab);
  QTest::keyClick(browser, Qt::Key_Return);
  EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
  QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Page(help), Page(HelpWindow::TopicUrl(16)));

  help.ShowContext(16);
  QTest::keyClick(browser, Qt::Key_Tab);
  QTest::keyClick(browser, Qt::Key_Tab);
  QTest::keyClick(browser, Qt::Key_Return);
  EXPECT_EQ(Page(help), Page(HelpWindow::TopicUrl(13)));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Quarnex Help: Export"));
  EXPECT_TRUE(back->isEnabled());

  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(Page(help), Page(HelpWindow::TopicUrl(16)));
  QTest::mouseClick(Button(help, "index"), Qt::LeftButton);
  EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Quarnex Help: Contents"));
}

TEST(HelpWindow, QuitAndEscapeCloseIt) {
  HelpWindow help;
  help.ShowIndex();
  ASSERT_TRUE(help.isVisible());
  help.Quit();
  EXPECT_FALSE(help.isVisible());
  help.ShowContext(1);  // asked again, it comes back
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  QTest::keyClick(Browser(help), Qt::Key_Escape);
  EXPECT_FALSE(help.isVisible());
}

TEST(HelpWindow, GoesWithItsOwnerButIsNotItsChild) {
  auto* owner = new QWidget;
  QPointer<HelpWindow> help = new HelpWindow(owner);
  EXPECT_EQ(help->parentWidget(), nullptr);
  help->ShowIndex();
  delete owner;
  EXPECT_TRUE(help.isNull());
}

// A plain top-level window of the owner's family, to show that the dialog
// in these tests really blocks what it should.
struct OtherWindow {
  explicit OtherWindow(QWidget* parent) : window(parent, Qt::Window) {
    auto* layout = new QVBoxLayout(&window);
    button = new QPushButton(QStringLiteral("Press"), &window);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [this] { ++presses; });
    window.show();
  }
  QWidget window;
  QPushButton* button = nullptr;
  int presses = 0;
};

TEST(HelpWindow, StaysUsableWhileAnApplicationModalDialogIsOpen) {
  QWidget main;
  main.show();
  HelpWindow help(&main);
  help.ShowContext(8);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  OtherWindow other(nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other.window));

  QDialog dialog(&main);  // exec() makes it application modal
  bool ran = false;
  WhileModal(dialog, [&] {
    ran = true;
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    ClickAsTheWindowSystem(other.button);
    EXPECT_EQ(other.presses, 0) << "the dialog does not block other windows: the test proves nothing";
    // The help its Help button opens.
    help.ShowContext(12);
    ClickAsTheWindowSystem(Button(help, "index"));
    EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
    ClickAsTheWindowSystem(Button(help, "back"));
    EXPECT_EQ(Page(help), Page(HelpWindow::TopicUrl(12)));
    // A help window first shown while the dialog is open.
    HelpWindow late(&main);
    late.ShowContext(9);
    ClickAsTheWindowSystem(Button(late, "index"));
    EXPECT_EQ(Page(late), Page(HelpWindow::IndexUrl()));
  });
  EXPECT_TRUE(ran);
  // Afterwards it is an ordinary window again.
  QTest::qWait(50);
  ClickAsTheWindowSystem(Button(help, "index"));
  EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
}

TEST(HelpWindow, StaysUsableWhileAWindowModalDialogBlocksItsOwner) {
  QWidget main;
  main.show();
  HelpWindow help(&main);
  help.ShowIndex();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  OtherWindow sibling(&main);  // a browse window, say
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sibling.window));

  QDialog dialog(&sibling.window);
  dialog.setWindowModality(Qt::WindowModal);
  bool ran = false;
  WhileModal(dialog, [&] {
    ran = true;
    ClickAsTheWindowSystem(sibling.button);
    EXPECT_EQ(sibling.presses, 0) << "the dialog does not block its owner: the test proves nothing";
    help.ShowContext(2);
    ClickAsTheWindowSystem(Button(help, "index"));
    EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
  });
  EXPECT_TRUE(ran);
}

TEST(HelpWindow, NestedModalDialogsHandTheHelpOn) {
  QWidget main;
  main.show();
  HelpWindow help(&main);
  help.ShowIndex();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  QDialog outer(&main);
  QDialog inner(&outer);
  bool ran = false;
  WhileModal(outer, [&] {
    help.ShowContext(3);
    WhileModal(inner, [&] {
      ran = true;
      help.ShowContext(4);
      ClickAsTheWindowSystem(Button(help, "back"));
      EXPECT_EQ(Page(help), Page(HelpWindow::TopicUrl(3)));
    });
    QTest::qWait(50);  // the inner dialog has gone: the outer one carries the help again
    ClickAsTheWindowSystem(Button(help, "index"));
    EXPECT_EQ(Page(help), Page(HelpWindow::IndexUrl()));
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace quarnex::test
