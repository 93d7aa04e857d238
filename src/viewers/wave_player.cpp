#include "viewers/wave_player.hpp"

#include "formats/voc_to_wav.hpp"
#include "platform/drive_map.hpp"
#include "platform/host_copy.hpp"

namespace quarnex {

std::int64_t ScaledSamples(std::int64_t samples, std::int64_t scale) {
  if (scale <= 0) return 0;
  return (2 * samples + scale) / (2 * scale);
}

std::int64_t ProgressScale(std::int64_t lengthSamples) { return lengthSamples / 32000 + 1; }

WavPlayerPresenter::WavPlayerPresenter(UiSeam& ui, AudioOutput& audio) : ui_(ui), audio_(audio) {}

void WavPlayerPresenter::OnOpen(WindowView& view) {
  window_ = &view;
  view_ = dynamic_cast<WavPlayerView*>(&view);
  self_ = view.Id();
  view.StartTimer(kPlayerStartTimerId, 0);
}

void WavPlayerPresenter::OnCommand(WindowView&, int id) {
  // The window takes no input but Esc and its close box: they stop the sound.
  if (id == kIdCancel) OnStopRequested();
}

void WavPlayerPresenter::OnTimer(WindowView& view, int timerId) {
  if (timerId == kPlayerTimerId) {
    OnTimer();
    return;
  }
  if (timerId != kPlayerStartTimerId) return;
  view.StopTimer(kPlayerStartTimerId);
  StartPlaying();
  // A sound that did not start has shown its message: the window goes.
  if (!playing_ && window_ != nullptr) window_->Close(kIdCancel);
}

void WavPlayerPresenter::OnClosed(int) {
  // The window went first (its owner or the program ending): the sound stops with it.
  if (playing_ || deviceOpen_) Stop();
  window_ = nullptr;
  view_ = nullptr;
}

void WavPlayerPresenter::SetFileName(std::string dosPath, std::filesystem::path hostPath, std::string shownName) {
  fileName_ = std::move(dosPath);
  shownName_ = std::move(shownName);
  hostPath_ = std::move(hostPath);
  lengthSamples_ = 0;
  scale_ = 0;
  if (window_) window_->Repaint();
}

void WavPlayerPresenter::StartPlaying() {
  // The player window takes no input, so its messages belong to the main window.
  if (hostPath_.empty() || !audio_.Open(hostPath_)) {
    ShowMessage(ui_, std::string(kOpenError), std::string(kPlayerCaption));
    return;
  }
  deviceOpen_ = true;
  if (!audio_.SetTimeFormatSamples()) {
    Stop();
    ShowMessage(ui_, std::string(kSetTimeError), std::string(kPlayerCaption));
    return;
  }
  if (const auto error = audio_.Play([this] { OnComplete(); })) {
    ShowMessage(ui_, *error, std::string(kPlayerCaption), MessageIcon::Stop);
    Stop();
    return;
  }
  playing_ = true;
  started_ = true;
  if (window_ != nullptr) {
    window_->StartTimer(kPlayerTimerId, kPlayerTimerMs);
    timerRunning_ = true;
  }
}

void WavPlayerPresenter::OnTimer() {
  if (!playing_) return;
  const std::int64_t length = audio_.LengthSamples();
  const bool lengthChanged = length != lengthSamples_;
  lengthSamples_ = length;
  scale_ = ProgressScale(length);
  // The repaint shows length x Scale, so it comes once both are new.
  if (lengthChanged && window_) window_->Repaint();
  progressMax_ = static_cast<int>(ScaledSamples(length, scale_));
  const std::int64_t position = audio_.PositionSamples();
  progressPos_ = static_cast<int>(ScaledSamples(position, scale_));
  if (view_) {
    view_->SetProgressRange(progressMax_);
    view_->SetProgressPosition(progressPos_);
  }
  // A device in an error state, or one whose position has not moved for
  // three seconds, will not report completion: end the wait here.
  stillTicks_ = position == lastPosition_ ? stillTicks_ + 1 : 0;
  lastPosition_ = position;
  if (audio_.Failed() || stillTicks_ >= kStalledTicks) OnComplete();
}

void WavPlayerPresenter::OnComplete() {
  if (!playing_ && !deviceOpen_) return;
  if (timerRunning_) {
    if (window_) window_->StopTimer(kPlayerTimerId);
    timerRunning_ = false;
    progressPos_ = progressMax_;
    if (view_) view_->SetProgressPosition(progressPos_);
  }
  Stop();
  if (window_ != nullptr) window_->Close(kIdOk);
}

void WavPlayerPresenter::Stop() {
  if (deviceOpen_) audio_.Stop();
  deviceOpen_ = false;
  playing_ = false;
}

std::string WavPlayerPresenter::FileNameText() const {
  if (!shownName_.empty()) return shownName_;
  return fileName_.empty() ? std::string(kNoWaveFile) : fileName_;
}

std::string WavPlayerPresenter::EndText() const {
  return lengthSamples_ != 0 ? std::to_string(lengthSamples_ * scale_) : std::string(kUnknownLength);
}

PlayResult PlayWavFile(WavPlayServices& s, std::string_view dosPath, std::string_view shownName) {
  // Without a device nothing plays, and the program goes on running.
  if (!s.audio.HasOutputDevice()) {
    ShowMessage(s.ui, std::string(kNoWaveDevice), std::string(kPlayerCaption), MessageIcon::Stop);
    return PlayResult::NoDevice;
  }
  WavPlayerPresenter presenter(s.ui, s.audio);
  // The audio output plays a host file: one on a disc image is copied out,
  // and the copy lives until the playing ends.
  const auto host = HostCopy::Make(s.dos, dosPath);
  presenter.SetFileName(std::string(dosPath), host ? host->Path() : std::filesystem::path{}, std::string(shownName));
  // The player's window is modal on the whole program until the sound has ended.
  s.ui.RunModal(WindowRequest{kWavPlayerClass, kMainWindow, {}}, presenter);
  return presenter.Started() ? PlayResult::Played : PlayResult::Failed;
}

PlayResult PlayVocFile(WavPlayServices& s, std::string_view dosPath) {
  const auto wavHost = s.temp.NewFileName(dosPath, "WAV");
  if (!wavHost) {
    ShowMessage(s.ui, std::string(kOpenError), std::string(kPlayerCaption));
    return PlayResult::Failed;
  }
  TempFileGuard wavFile(*wavHost);
  const std::string wavDos = s.dos.ToDosPath(*wavHost);
  if (!ConvertVocToWav(s.dos, dosPath, wavDos)) {
    ShowMessage(s.ui, std::string(kVocFormatMessage), std::string(kVocFormatCaption), MessageIcon::Exclamation);
    return PlayResult::BadVoc;
  }
  // The window names the VOC file, not the WAV made from it.
  return PlayWavFile(s, wavDos, dosPath);
}

}  // namespace quarnex
