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

WavPlayerPresenter::WavPlayerPresenter(UiSeam& ui, AudioOutput& audio, WindowId self)
    : ui_(ui), audio_(audio), self_(self) {}

void WavPlayerPresenter::SetFileName(std::string dosPath, std::filesystem::path hostPath, std::string shownName) {
  fileName_ = std::move(dosPath);
  shownName_ = std::move(shownName);
  hostPath_ = std::move(hostPath);
  lengthSamples_ = 0;
  scale_ = 0;
  if (view_) view_->Repaint();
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
  timerRunning_ = view_ != nullptr && view_->StartTimer(kPlayerTimerMs);
}

void WavPlayerPresenter::OnTimer() {
  if (!playing_) return;
  const std::int64_t length = audio_.LengthSamples();
  const bool lengthChanged = length != lengthSamples_;
  lengthSamples_ = length;
  scale_ = ProgressScale(length);
  // The repaint shows length x Scale, so it comes once both are new.
  if (lengthChanged && view_) view_->Repaint();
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
    if (view_) view_->KillTimer();
    timerRunning_ = false;
    progressPos_ = progressMax_;
    if (view_) view_->SetProgressPosition(progressPos_);
  }
  Stop();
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
  WavPlayerPresenter presenter(s.ui, s.audio, s.windowId);
  std::unique_ptr<WavPlayerView> view = s.createWindow ? s.createWindow(presenter) : nullptr;
  if (view) presenter.Attach(*view);
  // The audio output plays a host file: one on a disc image is copied out,
  // and the copy lives until the playing ends.
  const auto host = HostCopy::Make(s.dos, dosPath);
  presenter.SetFileName(std::string(dosPath), host ? host->Path() : std::filesystem::path{}, std::string(shownName));
  presenter.StartPlaying();
  const bool started = presenter.Playing();
  if (view) view->WaitWhile([&] { return presenter.Playing(); });
  return started ? PlayResult::Played : PlayResult::Failed;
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
