#pragma once
// The program's help: HTML topics in the resources under /help, one per
// context number ("<n>.html") and an index page, shown in a top-level window
// of its own with links between topics, Back and Index buttons.
//
// The window stays usable while a modal dialog is open, as the help a
// dialog's Help button opens must be: it is never a child of the program's
// windows (a window-modal dialog blocks its owner's whole family), and while
// an application-modal dialog blocks it, it rides on that dialog as a
// transient window, which Qt does not block.
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;
class QWindow;

namespace quarnex::qt {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // owner: the window the help belongs to (the main window); the help
  // closes with it but is not its child.
  explicit HelpWindow(QWidget* owner = nullptr);
  ~HelpWindow() override;

  // Shows the window at the index page.
  void ShowIndex();
  // Shows the window at the topic of a context number; an unknown number
  // shows the index with a note saying so.
  void ShowContext(int context);
  // The help is no longer needed (the program ends): closes the window.
  void Quit();

  // "qrc:/help/<n>.html", "qrc:/help/index.html".
  static QUrl TopicUrl(int context);
  static QUrl IndexUrl();
  static bool HasTopic(int context);

  QUrl CurrentPage() const;
  // The note above the page; empty unless an unknown context was asked for.
  QString Note() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void Present();
  void ShowPage(const QUrl& url, const QString& note);
  void RideOnBlockingDialog();
  void UpdateTitle();

  QTextBrowser* browser_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* index_ = nullptr;
  QPushButton* close_ = nullptr;
  QPointer<QWidget> owner_;
  QPointer<QWindow> carrier_;  // the modal dialog's window while one blocks us
};

}  // namespace quarnex::qt
