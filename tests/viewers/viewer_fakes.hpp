#pragma once
// Fakes of the viewers' windows and devices: they record what the presenters
// ask of them and answer as the test sets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/scripted_ui.hpp"
#include "viewers/bitmap_viewer.hpp"
#include "viewers/gif_view.hpp"
#include "viewers/wave_player.hpp"

namespace quarnex::test {

// A viewer's window: a scripted window that also records what the viewer
// asks of its picture and geometry.
class FakeBitmapView : public ScriptedWindow, public BitmapViewerView {
 public:
  FakeBitmapView(WindowId id, WindowPresenter& presenter)
      : ScriptedWindow(id, WindowRequest{kBitmapViewerClass, kMainWindow, {}}, presenter, false) {}
  PixelSize desktop{800, 600};
  std::int64_t colors = std::int64_t{1} << 24;
  std::vector<std::string> captions;
  struct Geometry { int x, y, width, height; };
  std::vector<Geometry> moves;
  std::vector<ScrollRange> ranges;
  PixelSize client{120, 80};
  bool refuseConversion = false;
  int converted = 0;
  int iconImages = 0;
  bool busy = false;
  int busyCalls = 0;

  void SetCaption(const std::string& text) override {
    captions.push_back(text);
    ScriptedWindow::SetCaption(text);
  }
  PixelSize DesktopSize() const override { return desktop; }
  std::int64_t DisplayColors() const override { return colors; }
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

// The player's window: a scripted window with the progress bar.
class FakePlayerView : public ScriptedWindow, public WavPlayerView {
 public:
  FakePlayerView(WindowId id, const WindowRequest& opened, WavPlayerPresenter& p)
      : ScriptedWindow(id, opened, p, true), presenter(p) {}
  WavPlayerPresenter& presenter;
  std::vector<int> ranges;
  std::vector<int> positions;
  std::vector<std::string> endTexts;  // the right-hand label at each repaint
  std::string fileText;               // the left-hand label at the last repaint

  void Repaint() override {
    ScriptedWindow::Repaint();
    endTexts.push_back(presenter.EndText());
    fileText = presenter.FileNameText();
  }
  void SetProgressRange(int maximum) override { ranges.push_back(maximum); }
  void SetProgressPosition(int position) override { positions.push_back(position); }
};

// The seam of the player's tests: WAVPLAY runs as the modal loop does,
// starting once it shows, one 500 ms tick at a time moving the fake device,
// until the presenter closes the window (at most 1000 ticks). Without its
// timer (timerFails) only the device's completion ends the sound.
class PlayerUi : public ScriptedUi {
 public:
  explicit PlayerUi(FakeAudio& device) : audio(device) {}
  FakeAudio& audio;
  bool timerFails = false;
  std::unique_ptr<FakePlayerView> player;  // the last player window, kept after it closed
  int ticks = 0;
  std::function<void(FakePlayerView&)> onOpen;
  std::function<void(FakePlayerView&)> onTick;  // after each tick

  int RunModal(const WindowRequest& request, WindowPresenter& presenter) override {
    auto* wav = dynamic_cast<WavPlayerPresenter*>(&presenter);
    if (request.resource != kWavPlayerClass || wav == nullptr) return ScriptedUi::RunModal(request, presenter);
    player = std::make_unique<FakePlayerView>(static_cast<WindowId>(100 + windows.size()), request, *wav);
    ticks = 0;
    presenter.OnOpen(*player);
    if (onOpen) onOpen(*player);
    if (player->open) player->Tick(kPlayerStartTimerId);
    while (player->open && ticks < 1000) {
      audio.Advance();
      ++ticks;
      if (!timerFails) player->Tick(kPlayerTimerId);
      if (onTick) onTick(*player);
      if (player->open && audio.position >= audio.length && audio.complete && !audio.stalls) audio.complete();
    }
    if (player->open) player->CloseFromOutside();
    return player->result;
  }
};

}  // namespace quarnex::test
