#include "viewers/qt/wave_player_window.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>

#include "viewers/qt/qt_text.hpp"

namespace quarnex {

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
  // Created visible and disabled: it takes no mouse or keyboard input.
  setEnabled(false);
  show();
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
  // Only the timer, the device and painting get through; the person's input
  // to the other windows waits until the sound has ended.
  while (playing())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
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

}  // namespace quarnex
