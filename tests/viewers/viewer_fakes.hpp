#pragma once
// Fakes of the viewers' windows and devices: they record what the presenters
// ask of them and answer as the test sets.
#include <functional>
#include <string>
#include <vector>

#include "viewers/bitmap_viewer.hpp"
#include "viewers/gif_view.hpp"
#include "viewers/wave_player.hpp"

namespace quarnex::test {

class FakeBitmapView : public BitmapViewerView {
 public:
  std::vector<std::string> captions;
  struct Geometry { int x, y, width, height; };
  std::vector<Geometry> moves;
  std::vector<ScrollRange> ranges;
  PixelSize client{120, 80};
  bool refuseConversion = false;
  int converted = 0;
  int iconImages = 0;
  bool closed = false;
  bool busy = false;
  int busyCalls = 0;

  void SetCaption(const std::string& caption) override { captions.push_back(caption); }
  void MoveAndResize(int x, int y, int width, int height) override { moves.push_back({x, y, width, height}); }
  PixelSize ClientSize() const override { return client; }
  void SetScrollRange(const ScrollRange& range) override { ranges.push_back(range); }
  bool ConvertPicture(const DibPicture&) override {
    if (refuseConversion) return false;
    ++converted;
    return true;
  }
  void MakeIconImage() override { ++iconImages; }
  void SetBusyPointer(bool b) override {
    busy = b;
    ++busyCalls;
  }
  void CloseWindow() override { closed = true; }
};

// A sound device that plays `length` samples, `step` samples per timer tick.
class FakeAudio : public AudioOutput {
 public:
  bool device = true;
  bool openFails = false;
  bool timeFormatFails = false;
  std::optional<std::string> playError;
  std::int64_t length = 100000;
  std::int64_t step = 20000;
  bool stalls = false;   // the position stops at the first step and no completion comes
  bool failsMidway = false;

  std::vector<std::string> calls;
  std::filesystem::path opened;
  std::int64_t position = 0;
  std::function<void()> complete;
  std::string openedBytes;  // the file's bytes at the time it was opened

  bool HasOutputDevice() override { return device; }
  bool Open(const std::filesystem::path& hostPath) override;
  bool SetTimeFormatSamples() override {
    calls.push_back("timeformat");
    return !timeFormatFails;
  }
  std::optional<std::string> Play(std::function<void()> onComplete) override {
    calls.push_back("play");
    if (playError) return playError;
    complete = std::move(onComplete);
    return std::nullopt;
  }
  std::int64_t LengthSamples() override { return length; }
  std::int64_t PositionSamples() override { return position; }
  bool Failed() override { return failsMidway && position > 0; }
  void Stop() override { calls.push_back("stop"); }

  // One timer period of playing.
  void Advance() {
    if (stalls && position > 0) return;
    position = std::min(length, position + step);
  }
};

// The player window: its wait loop ticks the timer and moves the fake device
// until the presenter stops playing.
class FakePlayerView : public WavPlayerView {
 public:
  FakePlayerView(WavPlayerPresenter& p, FakeAudio& a) : presenter(p), audio(a) {}
  WavPlayerPresenter& presenter;
  FakeAudio& audio;
  bool timerFails = false;
  bool timerOn = false;
  int repaints = 0;
  std::vector<int> ranges;
  std::vector<int> positions;
  std::vector<std::string> endTexts;  // the right-hand label at each repaint
  int ticks = 0;

  void Repaint() override {
    ++repaints;
    endTexts.push_back(presenter.EndText());
  }
  void SetProgressRange(int maximum) override { ranges.push_back(maximum); }
  void SetProgressPosition(int position) override { positions.push_back(position); }
  bool StartTimer(int ms) override {
    timerOn = !timerFails && ms == kPlayerTimerMs;
    return timerOn;
  }
  void KillTimer() override { timerOn = false; }
  void WaitWhile(const std::function<bool()>& playing) override {
    while (playing() && ticks < 1000) {
      audio.Advance();
      ++ticks;
      if (timerOn) presenter.OnTimer();
      if (audio.position >= audio.length && audio.complete && !audio.stalls) audio.complete();
    }
  }
};

}  // namespace quarnex::test
