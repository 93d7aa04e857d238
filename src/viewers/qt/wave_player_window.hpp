#pragma once
// The Qt view of the sound player: a small window without input, the
// progress bar (control 150) and the painted texts. The seam runs it
// modally; the presenter closes it when the sound has ended.
#include <QDialog>
#include <QMap>
#include <QScrollBar>

#include "viewers/wave_player.hpp"

namespace quarnex::qt {

class QtUi;

class WavPlayerWindow : public QDialog, public ControlFreeView, public WavPlayerView {
  Q_OBJECT
 public:
  WavPlayerWindow(QWidget* owner, WindowId id, WavPlayerPresenter& presenter);
  ~WavPlayerWindow() override;

  // The presenter's set-up; the window shows at its end.
  void Open();

  QScrollBar* ProgressBar() const { return bar_; }

  // WindowView
  WindowId Id() const override { return id_; }
  void SetCaption(const std::string& caption) override;
  void Repaint() override;
  void StartTimer(int timerId, int milliseconds) override;
  void StopTimer(int timerId) override;
  void Close(int result) override;

  // WavPlayerView
  void SetProgressRange(int maximum) override;
  void SetProgressPosition(int position) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void reject() override;

 private:
  void Closed(int result);

  WindowId id_;
  WavPlayerPresenter* presenter_;
  // What the painted texts show, kept for the paint after the presenter is gone.
  QString fileText_;
  QString endText_;
  QScrollBar* bar_;
  QMap<int, int> timers_;  // the presenter's timer id -> Qt's
};

// The view of WAVPLAY, run modally by the seam.
void InstallWavPlayerView(QtUi& ui);

}  // namespace quarnex::qt
