/*
 * Shows help pages from the resources in a text browser, with an optional note above the page.
 * ShowIndex and ShowContext both go through ShowPage, which loads the page, sets the note and the
 * title, and then has Present bring the window forward. Links, Back and Forward move the browser
 * directly, so its sourceChanged signal keeps the note and title in step. To stay usable under a
 * modal dialog, the window makes itself transient for that dialog and remembers it in carrier_
 * until the dialog is hidden.
 */
#include "ui/qt/help_window.hpp"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace quarnex::qt {
namespace {

const QString kTitle = QStringLiteral("Quarnex Help");

// QFile wants the ":/" form: "qrc:/help/5.html" has the path "/help/5.html" and becomes
// ":/help/5.html".
QString ResourcePath(const QUrl& url) { return QLatin1Char(':') + url.path(); }

}  // namespace

HelpWindow::HelpWindow(QWidget* owner) : QWidget(nullptr, Qt::Window), owner_(owner) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowModality(Qt::NonModal);
  setWindowTitle(kTitle);
  resize(600, 520);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("note"));
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  note_->setFrameShape(QFrame::StyledPanel);
  note_->setMargin(6);
  note_->hide();

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("topic"));
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);

  back_ = new QPushButton(tr("&Back"), this);
  back_->setObjectName(QStringLiteral("back"));
  // Nothing to go back to yet; backwardAvailable switches the button from here on.
  back_->setEnabled(false);
  index_ = new QPushButton(tr("&Index"), this);
  index_->setObjectName(QStringLiteral("index"));
  close_ = new QPushButton(tr("&Close"), this);
  close_->setObjectName(QStringLiteral("close"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back_);
  buttons->addWidget(index_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(browser_, 1);
  layout->addLayout(buttons);

  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(index_, &QPushButton::clicked, this, &HelpWindow::ShowIndex);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    // A link followed from a page with a note leaves the note behind.
    if (browser_->source() != IndexUrl()) note_->hide();
    UpdateTitle();
  });
  // Alt+Left and Alt+Right also work inside the page; these work anywhere.
  new QShortcut(QKeySequence::Back, this, browser_, &QTextBrowser::backward);
  new QShortcut(QKeySequence::Forward, this, browser_, &QTextBrowser::forward);
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

  if (owner != nullptr) {
    // Closes and goes with its owner without being its child.
    connect(owner, &QObject::destroyed, this, [this] { delete this; });
  }
}

HelpWindow::~HelpWindow() = default;

QUrl HelpWindow::TopicUrl(int context) {
  return QUrl(QStringLiteral("qrc:/help/%1.html").arg(context));
}

QUrl HelpWindow::IndexUrl() { return QUrl(QStringLiteral("qrc:/help/index.html")); }

// Negative numbers are refused before the resources are searched.
bool HelpWindow::HasTopic(int context) { return context >= 0 && QFile::exists(ResourcePath(TopicUrl(context))); }

QUrl HelpWindow::CurrentPage() const { return browser_->source(); }

// isHidden() reads the label's own state, so the note is reported even while the window itself is
// not on screen.
QString HelpWindow::Note() const { return note_->isHidden() ? QString() : note_->text(); }

void HelpWindow::ShowIndex() { ShowPage(IndexUrl(), {}); }

void HelpWindow::ShowContext(int context) {
  if (HasTopic(context)) {
    ShowPage(TopicUrl(context), {});
  } else {
    // The number goes into the note: without a page 7, the index opens and the note names 7.
    ShowPage(IndexUrl(), tr("There is no help topic number %1. Please choose a topic from the index.").arg(context));
  }
}

void HelpWindow::Quit() { close(); }

void HelpWindow::ShowPage(const QUrl& url, const QString& note) {
  if (browser_->source() == url) {
    browser_->reload();
  } else {
    browser_->setSource(url);
  }
  // Set after the page: loading one other than the index fires sourceChanged, which hides the
  // note. Empty text also clears a note left from an earlier call.
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
  UpdateTitle();
  Present();
}

void HelpWindow::UpdateTitle() {
  const QString page = browser_->documentTitle();
  // A page titled "Lists" gives "Quarnex Help: Lists"; a page without a title leaves the plain
  // caption.
  setWindowTitle(page.isEmpty() ? kTitle : kTitle + QStringLiteral(": ") + page);
}

void HelpWindow::Present() {
  // Linked before it is shown, so the window is not blocked by a dialog already open.
  RideOnBlockingDialog();
  if (isMinimized()) {
    // show() alone would leave a minimized window minimized.
    showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
  browser_->setFocus(Qt::OtherFocusReason);
}

bool HelpWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowBlocked) {
    // Deferred: the blocking dialog is still being shown.
    QTimer::singleShot(0, this, &HelpWindow::RideOnBlockingDialog);
  }
  return QWidget::event(event);
}

// Does nothing without a modal dialog, when that dialog is this window, has no native window yet,
// or already carries the help. Calling it repeatedly is therefore harmless, and Present and the
// WindowBlocked event can both do so.
void HelpWindow::RideOnBlockingDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == this || modal->windowHandle() == nullptr) return;
  QWindow* dialog = modal->windowHandle();
  if (dialog == carrier_) return;
  // The transient link is between native windows, so one is made here if the help has not been
  // shown yet.
  if (windowHandle() == nullptr) create();
  QWindow* own = windowHandle();
  if (own == nullptr) return;
  // A transient window of the modal dialog is one Qt lets through; when the
  // dialog goes, so does the link, and a dialog still open below it takes over.
  if (carrier_) disconnect(carrier_, nullptr, this, nullptr);
  carrier_ = dialog;
  own->setTransientParent(dialog);
  connect(dialog, &QWindow::visibleChanged, this, [this](bool visible) {
    if (visible) return;
    // Waits for the event loop before deciding. A dialog visible again by then keeps the link;
    // otherwise the link is cleared and the search runs again for another open modal dialog.
    // carrier_ may already be null here, since QPointer clears itself when the dialog's window is
    // destroyed.
    QTimer::singleShot(0, this, [this] {
      if (carrier_ && carrier_->isVisible()) return;
      if (carrier_) disconnect(carrier_, nullptr, this, nullptr);
      carrier_ = nullptr;
      if (QWindow* handle = windowHandle()) handle->setTransientParent(nullptr);
      RideOnBlockingDialog();
    });
  });
}

}  // namespace quarnex::qt
