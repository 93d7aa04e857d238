#pragma once
// The Qt view of the sound player: a small window without input, the
// progress bar (control 150) and the painted texts.
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "viewers/wave_player.hpp"

namespace quarnex::qt {

class WavPlayerWindow : public QWidget, public WavPlayerView {
  Q_OBJECT
 public:
  WavPlayerWindow(WavPlayerPresenter& presenter, QWidget* owner);

  QScrollBar* ProgressBar() const { return bar_; }

  void Repaint() override;
  void SetProgressRange(int maximum) override;
  void SetProgressPosition(int position) override;
  bool StartTimer(int milliseconds) override;
  void KillTimer() override;
  void WaitWhile(const std::function<bool()>& playing) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  WavPlayerPresenter& presenter_;
  QScrollBar* bar_;
  QTimer timer_;
};

}  // namespace quarnex::qt
