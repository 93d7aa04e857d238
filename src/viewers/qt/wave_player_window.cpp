/*
 * Shows the progress of a playing sound and passes the user's wish to stop to the presenter.
 * Opening runs the presenter's OnOpen first and shows the window afterwards; from then on the
 * timers drive OnTimer, and the presenter moves the bar through the view methods. Esc, reject and
 * the close event only send kIdCancel, and the window stays until the presenter calls Close. A
 * null presenter_ marks the window as finished, and the methods that use the presenter test for
 * it.
 */
#include "viewers/qt/wave_player_window.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include "ui/qt/qt_ui.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

WavPlayerWindow::WavPlayerWindow(QWidget* owner, WindowId id, WavPlayerPresenter& presenter)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint), id_(id), presenter_(&presenter),
      bar_(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("WAVPLAY"));
  setWindowTitle(CaptionText(kWavPlayerTitle));
  move(50, 100);
  resize(400, 150);
  bar_->setProperty("controlId", kProgressBarId);
  bar_->setGeometry(50, 50, 300, bar_->sizeHint().height());
  bar_->setRange(0, 0);
  // The progress bar takes no input. The window takes only Esc and its
  // close box, which stop the sound; while it plays the other windows wait
  // (a click there does nothing, rather than open a dialog afterwards).
  bar_->setEnabled(false);
  setFocusPolicy(Qt::StrongFocus);
  setWindowModality(Qt::ApplicationModal);
  // Fetches the texts for the first paint; presenter_ is already set by the initializer list.
  Repaint();
}

// Tells the presenter when the window is deleted without Close, for example together with its
// owner. After Close this does nothing more, as presenter_ is null and the timers are gone.
WavPlayerWindow::~WavPlayerWindow() { Closed(kIdCancel); }

void WavPlayerWindow::Open() {
  QPointer<WavPlayerWindow> alive(this);
  if (presenter_ != nullptr) presenter_->OnOpen(*this);
  // OnOpen may have closed or even deleted the window. alive is tested first, because presenter_
  // must not be read from a deleted object.
  if (!alive || presenter_ == nullptr) return;
  show();
  activateWindow();
  setFocus();
}

void WavPlayerWindow::SetCaption(const std::string& caption) { setWindowTitle(CaptionText(caption)); }

// Copies the texts instead of asking for them in paintEvent, so the last ones can still be painted
// once presenter_ is null.
void WavPlayerWindow::Repaint() {
  if (presenter_ != nullptr) {
    fileText_ = CaptionText(presenter_->FileNameText());
    endText_ = QString::fromStdString(presenter_->EndText());
  }
  update();
}

void WavPlayerWindow::SetProgressRange(int maximum) { bar_->setRange(0, maximum); }
// The scroll bar clamps the value to its range, so the maximum has to be set first: under the
// initial range 0 to 0 every position ends up as 0.
void WavPlayerWindow::SetProgressPosition(int position) { bar_->setValue(position); }

void WavPlayerWindow::StartTimer(int timerId, int milliseconds) {
  // Without this, restarting an id would overwrite its entry in timers_ and leave the old Qt timer
  // running with nothing left to stop it.
  StopTimer(timerId);
  timers_.insert(timerId, startTimer(milliseconds));
}

void WavPlayerWindow::StopTimer(int timerId) {
  if (timers_.contains(timerId)) killTimer(timers_.take(timerId));
}

void WavPlayerWindow::timerEvent(QTimerEvent* event) {
  for (auto it = timers_.cbegin(); it != timers_.cend(); ++it) {
    if (it.value() == event->timerId()) {
      if (presenter_ != nullptr) presenter_->OnTimer(*this, it.key());
      // Returns without touching the iterator again, since OnTimer may start or stop timers or
      // close the window, all of which change timers_.
      return;
    }
  }
  QDialog::timerEvent(event);
}

void WavPlayerWindow::Close(int result) {
  if (presenter_ == nullptr) return;
  Closed(result);
  done(result);
}

void WavPlayerWindow::Closed(int result) {
  for (const int qtTimer : timers_) killTimer(qtTimer);
  timers_.clear();
  // The presenter hears of the end once, whoever closed the window.
  WavPlayerPresenter* presenter = presenter_;
  // Cleared before OnClosed runs, so a Close called from inside it returns at once instead of
  // reporting the end twice.
  presenter_ = nullptr;
  if (presenter != nullptr) presenter->OnClosed(result);
}

void WavPlayerWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (presenter_ != nullptr) presenter_->OnCommand(*this, kIdCancel);
    return;
  }
  QDialog::keyPressEvent(event);
}

// Replaces QDialog's own reject, which would hide the window while the sound is still playing.
void WavPlayerWindow::reject() {
  // The window goes when the sound has ended, which the stop brings about.
  if (presenter_ != nullptr) presenter_->OnCommand(*this, kIdCancel);
}

void WavPlayerWindow::closeEvent(QCloseEvent* event) {
  if (presenter_ == nullptr) {
    QDialog::closeEvent(event);
    return;
  }
  // Refuses the close event for now; the presenter closes the window through Close.
  event->ignore();
  presenter_->OnCommand(*this, kIdCancel);
}

void WavPlayerWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The Active colour group keeps the texts from changing colour when the window loses the focus.
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  const int lineHeight = fontMetrics().height();
  painter.drawText(QRect(5, 5, width() - 10, lineHeight), Qt::AlignLeft | Qt::AlignTop, fileText_);
  painter.drawText(QRect(50, 30, 200, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(WavPlayerPresenter::StartText()));
  painter.drawText(QRect(325, 30, width() - 325, lineHeight), Qt::AlignLeft | Qt::AlignTop, endText_);
}

void InstallWavPlayerView(QtUi& ui) {
  ui.RegisterView(kWavPlayerClass, [](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                                   const WindowRequest&) -> QWidget* {
    auto* player = dynamic_cast<WavPlayerPresenter*>(&presenter);
    if (player == nullptr) {
      // A presenter of another type gets no window, so it is told of the end here rather than left
      // waiting.
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    auto* window = new WavPlayerWindow(owner, id, *player);
    QPointer<WavPlayerWindow> alive(window);
    window->Open();
    // Open can end with the window deleted, and the seam must not be given a dangling pointer.
    if (!alive) return nullptr;
    return window;
  });
}

}  // namespace quarnex::qt
