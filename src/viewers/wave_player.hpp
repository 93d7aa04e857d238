#pragma once
// The internal sound player (WAVPLAY): one WAV file played to its end while a
// small window, which takes no input, shows the name and the progress; VOC
// files are converted into a WAV in the run's temporary folder first.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/ui_seam.hpp"
#include "viewers/temp_folder.hpp"

namespace quarnex {

class DosSystem;

inline constexpr ResourceId kWavPlayerClass = ResourceId::WavPlay;
inline constexpr std::string_view kWavPlayerTitle = "Wav Audio Output";
inline constexpr std::string_view kPlayerCaption = "QuarnScout";
inline constexpr std::string_view kNoWaveDevice = "No Wave Output device is available";
inline constexpr std::string_view kOpenError = "Open Error - A waveForm output device is necessary to use this function.";
inline constexpr std::string_view kSetTimeError = "SetTime Error";
inline constexpr std::string_view kNoWaveFile = "<No WAVEFORM file loaded>";
inline constexpr std::string_view kUnknownLength = "Unknown";
inline constexpr int kProgressBarId = 150;
inline constexpr int kPlayerTimerId = 264;
inline constexpr int kPlayerTimerMs = 500;
// The sound starts once the window shows: a timer of no delay, of our own.
inline constexpr int kPlayerStartTimerId = 265;
// Ticks without the position moving after which a sound counts as ended: a
// stalled device must not keep the program behind a window without input.
inline constexpr int kStalledTicks = 6;

// The sound output: one sound at a time, opened on a file, played from its
// start to the end, its length and position in samples.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual bool HasOutputDevice() = 0;
  virtual bool Open(const std::filesystem::path& hostPath) = 0;
  virtual bool SetTimeFormatSamples() = 0;
  // Starts playing; onComplete runs once when the sound has ended. Returns
  // the device's error text when it cannot play.
  virtual std::optional<std::string> Play(std::function<void()> onComplete) = 0;
  virtual std::int64_t LengthSamples() = 0;
  virtual std::int64_t PositionSamples() = 0;
  // The device gave up while playing (no completion will come).
  virtual bool Failed() = 0;
  // Stops and closes the device.
  virtual void Stop() = 0;
};

// What the player's window adds to a WindowView (whose Repaint, timers and
// Close it uses too): the progress bar, control 150.
class WavPlayerView {
 public:
  virtual ~WavPlayerView() = default;
  virtual void SetProgressRange(int maximum) = 0;  // from 0
  virtual void SetProgressPosition(int position) = 0;
};

// L / scale rounded to the nearest integer, halves up.
std::int64_t ScaledSamples(std::int64_t samples, std::int64_t scale);
// Samples per step of the progress bar: length div 32000 + 1.
std::int64_t ProgressScale(std::int64_t lengthSamples);

// The player's window (resource WAVPLAY) runs modally while the sound plays:
// it shows (at (50, 100), 400 x 150, taking no input), the sound starts, and
// the window closes when the sound has ended.
class WavPlayerPresenter : public WindowPresenter {
 public:
  WavPlayerPresenter(UiSeam& ui, AudioOutput& audio);

  // shownName: the name the window shows when it is not dosPath (a VOC file
  // whose converted WAV plays).
  void SetFileName(std::string dosPath, std::filesystem::path hostPath, std::string shownName = {});

  // WindowPresenter: the window starts the sound once it shows and ticks
  // the 500 ms timer; Esc and the close box stop the sound.
  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnTimer(WindowView& view, int timerId) override;
  void OnClosed(int result) override;

  // Start playing: opens the device and starts the sound and the timer.
  void StartPlaying();
  void OnTimer();
  // The sound has ended (or the device gave up): the window closes.
  void OnComplete();
  // The person stops the sound (Esc, the window's close box): it ends as if
  // it had played to its end.
  void OnStopRequested() { OnComplete(); }

  bool Playing() const { return playing_; }
  bool TimerRunning() const { return timerRunning_; }
  std::int64_t Scale() const { return scale_; }
  std::int64_t LengthSamples() const { return lengthSamples_; }
  int ProgressMaximum() const { return progressMax_; }
  int ProgressPosition() const { return progressPos_; }
  const std::string& FileName() const { return fileName_; }
  WindowId Self() const { return self_; }
  // The sound started playing (it may have ended since).
  bool Started() const { return started_; }

  // The painted texts: at (5, 5), (50, 30) and (325, 30).
  std::string FileNameText() const;
  static std::string StartText() { return "0"; }
  std::string EndText() const;

 private:
  void Stop();

  UiSeam& ui_;
  AudioOutput& audio_;
  WindowId self_ = kNoWindow;
  WindowView* window_ = nullptr;
  WavPlayerView* view_ = nullptr;
  bool started_ = false;
  std::string fileName_;
  std::string shownName_;
  std::filesystem::path hostPath_;
  bool playing_ = false;
  bool deviceOpen_ = false;
  bool timerRunning_ = false;
  std::int64_t scale_ = 0;
  std::int64_t lengthSamples_ = 0;
  int progressMax_ = 0;
  int progressPos_ = 0;
  std::int64_t lastPosition_ = -1;
  int stillTicks_ = 0;
};

struct WavPlayServices {
  UiSeam& ui;  // runs the player's window
  DosSystem& dos;
  AudioOutput& audio;
  RunTempFolder& temp;
};

enum class PlayResult { Played, NoDevice, Failed, BadVoc };

// PlayWavFile: plays a WAV file (DOS path) and returns when it has ended.
// The window names shownName when given.
PlayResult PlayWavFile(WavPlayServices& services, std::string_view dosPath, std::string_view shownName = {});
// PlayVocFile: converts the VOC into a WAV of the temporary folder and plays it.
PlayResult PlayVocFile(WavPlayServices& services, std::string_view dosPath);

}  // namespace quarnex
