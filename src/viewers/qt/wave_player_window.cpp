#include "viewers/qt/wave_player_window.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>

#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

WavPlayerWindow::WavPlayerWindow(WavPlayerPresenter& presenter, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint), presenter_(presenter),
      bar_(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("WAVPLAY"));
  setWindowTitle(CaptionText(kWavPlayerTitle));
  move(50, 100);
  resize(400, 150);
  bar_->setProperty("controlId", kProgressBarId);
  bar_->setGeometry(50, 50, 300, bar_->sizeHint().height());
  bar_->setRange(0, 0);
  timer_.setInterval(kPlayerTimerMs);
  connect(&timer_, &QTimer::timeout, this, [this] { presenter_.OnTimer(); });
  // The progress bar takes no input. The window takes only Esc and its
  // close box, which stop the sound; while it plays the other windows wait
  // (a click there does nothing, rather than open a dialog afterwards).
  bar_->setEnabled(false);
  setFocusPolicy(Qt::StrongFocus);
  setWindowModality(Qt::ApplicationModal);
  show();
  activateWindow();
  setFocus();
}

void WavPlayerWindow::Repaint() { update(); }
void WavPlayerWindow::SetProgressRange(int maximum) { bar_->setRange(0, maximum); }
void WavPlayerWindow::SetProgressPosition(int position) { bar_->setValue(position); }

bool WavPlayerWindow::StartTimer(int milliseconds) {
  timer_.start(milliseconds);
  return timer_.isActive();
}

void WavPlayerWindow::KillTimer() { timer_.stop(); }

void WavPlayerWindow::WaitWhile(const std::function<bool()>& playing) {
  // The window is modal: input reaches only it, so Esc and its close box
  // can end the wait.
  while (playing()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void WavPlayerWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    presenter_.OnStopRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WavPlayerWindow::closeEvent(QCloseEvent* event) {
  // The window goes when the sound has ended, which the stop brings about.
  event->ignore();
  presenter_.OnStopRequested();
}

void WavPlayerWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  const int lineHeight = fontMetrics().height();
  painter.drawText(QRect(5, 5, width() - 10, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                   CaptionText(presenter_.FileNameText()));
  painter.drawText(QRect(50, 30, 200, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(WavPlayerPresenter::StartText()));
  painter.drawText(QRect(325, 30, width() - 325, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(presenter_.EndText()));
}

}  // namespace quarnex::qt
