// The sound player's presenter with a fake device: Scale, the bar, the
// painted texts, completion, every message, the stalled device, and the VOC
// path with its temporary WAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/drive_map.hpp"
#include "support/image_drive.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "support/wav_bytes.hpp"
#include "viewer_fakes.hpp"
#include "viewers/wav_file.hpp"
#include "viewers/wave_player.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;

TEST(WavPlayerScale, ScaleAndBarFollowTheLength) {
  struct Case {
    std::int64_t length, scale, range;
  } cases[] = {{100000, 4, 25000}, {31999, 1, 31999}, {32000, 2, 16000}, {0, 1, 0}, {96001, 4, 24000},
               {2, 1, 2}, {64001, 3, 21334}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(ProgressScale(c.length), c.scale);
    EXPECT_EQ(ScaledSamples(c.length, c.scale), c.range);
  }
  EXPECT_EQ(ScaledSamples(5, 2), 3);  // halves go up
  EXPECT_EQ(ScaledSamples(9, 4), 2);
}

// A 44-byte PCM header and `samples` silent 8-bit samples.
std::string WavBytes(std::uint32_t samples, std::uint32_t rate = 11025) {
  return Pcm8WavBytes(std::string(samples, '\x80'), rate);
}

class WavPlayerTest : public ::testing::Test {
 protected:
  WavPlayerTest() : services{ui, dos, audio, temp} {}

  std::string Write(const std::string& name, const std::string& bytes) { return dos.ToDosPath(dir.Write(name, bytes)); }

  DosSystem dos;  // the DOS view of the test's run
  TempDir dir, tempParent;
  RunTempFolder temp{tempParent.path()};
  FakeAudio audio;
  PlayerUi ui{audio};
  WavPlayServices services;
};

TEST_F(WavPlayerTest, ASoundPlaysToTheEndWithTheBarAndTheLabel) {
  ui.onOpen = [](FakePlayerView& v) {
    EXPECT_EQ(v.presenter.EndText(), "Unknown");  // before the first tick
    EXPECT_TRUE(v.modal);
    EXPECT_EQ(v.request.owner, kMainWindow);
  };
  const std::string path = Write("SOUND.WAV", WavBytes(100));
  EXPECT_EQ(PlayWavFile(services, path), PlayResult::Played);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"open", "timeformat", "play", "stop"}));
  EXPECT_EQ(audio.opened, dir.path() / "SOUND.WAV");
  ASSERT_NE(ui.player, nullptr);
  const FakePlayerView& v = *ui.player;
  EXPECT_EQ(v.fileText, path);
  // 100000 samples: Scale 4, bar 0..25000, label 400000; 20000 samples a tick.
  ASSERT_FALSE(v.ranges.empty());
  EXPECT_EQ(v.ranges.back(), 25000);
  EXPECT_EQ(v.positions, (std::vector<int>{5000, 10000, 15000, 20000, 25000, 25000}));
  ASSERT_FALSE(v.endTexts.empty());
  EXPECT_EQ(v.endTexts.back(), "400000");
  // The window closed itself once the sound had ended, with no timer left.
  EXPECT_FALSE(v.open);
  EXPECT_EQ(v.result, kIdOk);
  EXPECT_TRUE(v.timers.empty());
}

TEST_F(WavPlayerTest, EveryFailureHasItsMessageAndNothingIsLeftPlaying) {
  struct Case {
    const char* name;
    std::function<void(FakeAudio&)> setup;
    std::vector<std::string> messages;
    MessageIcon icon;
    std::vector<std::string> calls;
    PlayResult result;
  } cases[] = {
      {"no device", [](FakeAudio& a) { a.device = false; }, {"No Wave Output device is available"}, MessageIcon::Stop,
       {}, PlayResult::NoDevice},
      {"open", [](FakeAudio& a) { a.openFails = true; },
       {"Open Error - A waveForm output device is necessary to use this function."}, MessageIcon::None, {"open"},
       PlayResult::Failed},
      {"time format", [](FakeAudio& a) { a.timeFormatFails = true; }, {"SetTime Error"}, MessageIcon::None,
       {"open", "timeformat", "stop"}, PlayResult::Failed},
      {"play", [](FakeAudio& a) { a.playError = "The device is busy."; }, {"The device is busy."}, MessageIcon::Stop,
       {"open", "timeformat", "play", "stop"}, PlayResult::Failed},
  };
  const std::string path = Write("SOUND.WAV", WavBytes(10));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio = FakeAudio{};
    ui.messages.clear();
    c.setup(audio);
    EXPECT_EQ(PlayWavFile(services, path), c.result);
    EXPECT_EQ(ui.MessageTexts(), c.messages);
    EXPECT_EQ(ui.messages[0].caption, "QuarnScout");
    EXPECT_EQ(ui.messages[0].icon, c.icon);
    EXPECT_EQ(audio.calls, c.calls);
    // A sound that does not start leaves no window open behind its message.
    if (ui.player) {
      EXPECT_FALSE(ui.player->open);
    }
  }
}

TEST_F(WavPlayerTest, AStalledOrFailingDeviceEndsTheWait) {
  for (const bool stall : {true, false}) {
    SCOPED_TRACE(stall ? "stalled" : "failing");
    audio = FakeAudio{};
    audio.stalls = stall;
    audio.failsMidway = !stall;
    EXPECT_EQ(PlayWavFile(services, Write("SOUND.WAV", WavBytes(10))), PlayResult::Played);
    EXPECT_EQ(audio.calls.back(), "stop");
  }
  // Ticks of a stalled device: the first moves it, six more find it still.
  audio = FakeAudio{};
  audio.stalls = true;
  PlayWavFile(services, Write("SOUND.WAV", WavBytes(10)));
  EXPECT_EQ(ui.ticks, 1 + kStalledTicks);
}

// Esc or the close box stops the sound as if it had ended; the program
// closing the window (its end, another disc) stops it too.
TEST_F(WavPlayerTest, TheSoundStopsWithEscAndWithTheWindow) {
  for (const bool fromOutside : {false, true}) {
    SCOPED_TRACE(fromOutside ? "closed from outside" : "Esc");
    audio = FakeAudio{};
    audio.length = 10'000'000;  // far more ticks than the test takes
    ui.onTick = [&](FakePlayerView& v) {
      if (ui.ticks != 3) return;
      if (fromOutside) {
        v.CloseFromOutside();
      } else {
        v.Press(kIdCancel);
      }
    };
    EXPECT_EQ(PlayWavFile(services, Write("SOUND.WAV", WavBytes(10))), PlayResult::Played);
    EXPECT_EQ(ui.ticks, 3);
    EXPECT_EQ(audio.calls.back(), "stop");
    EXPECT_EQ(std::count(audio.calls.begin(), audio.calls.end(), "stop"), 1);
    EXPECT_FALSE(ui.player->open);
    EXPECT_EQ(ui.player->result, fromOutside ? kIdCancel : kIdOk);
  }
}

TEST_F(WavPlayerTest, WithoutATimerTheSoundStillPlaysToItsCompletion) {
  ui.timerFails = true;
  EXPECT_EQ(PlayWavFile(services, Write("SOUND.WAV", WavBytes(10))), PlayResult::Played);
  EXPECT_EQ(audio.calls.back(), "stop");
}

// A VOC of one 8-bit sound block: header, type 1, length, TC 166, pack 0, samples.
std::string VocBytes(std::uint8_t pack = 0, std::size_t samples = 1001) {
  std::string v = "Creative Voice File\x1A";
  v += std::string("\x1A\x00\x0A\x01\x29\x11", 6);
  const std::uint32_t len = static_cast<std::uint32_t>(samples + 2);
  v += '\x01';
  v += static_cast<char>(len & 0xFF);
  v += static_cast<char>((len >> 8) & 0xFF);
  v += static_cast<char>((len >> 16) & 0xFF);
  v += static_cast<char>(166);
  v += static_cast<char>(pack);
  v += std::string(samples, '\x90');
  v += '\0';
  return v;
}

TEST_F(WavPlayerTest, AVocPlaysFromATemporaryWavThatIsGoneAfterwards) {
  // A user's own SOUND.WAV beside the VOC (and in the copy path) stays as it was.
  const fs::path users = dir.Write("SOUND.WAV", "mine");
  // The window names the VOC file, not the temporary WAV that plays.
  const std::string voc = Write("SOUND.VOC", VocBytes());
  EXPECT_EQ(PlayVocFile(services, voc), PlayResult::Played);
  ASSERT_NE(ui.player, nullptr);
  EXPECT_EQ(ui.player->fileText, voc);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(audio.opened.parent_path(), *temp.Folder());
  EXPECT_EQ(audio.opened.extension(), ".WAV");
  const auto info = ParseWavHeader(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(audio.openedBytes.data()),
                                                                 audio.openedBytes.size()),
                                   audio.openedBytes.size());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sampleRate, 11111u);
  EXPECT_EQ(info->dataBytes, 1002u);
  EXPECT_FALSE(fs::exists(audio.opened));
  EXPECT_TRUE(fs::is_empty(*temp.Folder()));
  EXPECT_EQ(ReadHostFile(users), "mine");
}

TEST_F(WavPlayerTest, APackedVocIsRefusedAndLeavesNoWav) {
  EXPECT_EQ(PlayVocFile(services, Write("PACKED.VOC", VocBytes(1))), PlayResult::BadVoc);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Sorry, Quarnex is only capable of playing 8-bit soundblaster .VOC files.");
  EXPECT_EQ(ui.messages[0].caption, "Invalid .VOC format");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_TRUE(fs::is_empty(*temp.Folder()));
}

TEST(WavHeader, ChunksLengthsAndFormats) {
  auto parse = [](const std::string& b) {
    return ParseWavHeader(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()),
                          b.size());
  };
  auto ok = parse(WavBytes(1001, 22050));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->LengthSamples(), 1001u);
  EXPECT_EQ(ok->dataOffset, 44u);
  EXPECT_TRUE(ok->IsPlainPcm());

  // A list chunk of odd size before the data is padded and skipped.
  std::string withList = WavBytes(10);
  withList.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
  ok = parse(withList);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->dataOffset, 56u);
  EXPECT_EQ(ok->LengthSamples(), 10u);

  // A data chunk that claims more than the file holds is cut to the file.
  std::string cut = WavBytes(100);
  cut.resize(44 + 40);
  EXPECT_EQ(parse(cut)->LengthSamples(), 40u);

  // ADPCM is no plain PCM; a file without RIFF is no WAV at all.
  std::string adpcm = WavBytes(10);
  adpcm[20] = 2;
  EXPECT_FALSE(parse(adpcm)->IsPlainPcm());
  EXPECT_FALSE(parse("RIFX....WAVE"));
  EXPECT_FALSE(parse(""));
}

TEST_F(WavPlayerTest, SoundsOnADiscImagePlayAndLeaveNoCopy) {
  TempDir folder;
  WriteHostFile(folder.path() / "SND" / "SOUND.VOC", VocBytes());
  WriteHostFile(folder.path() / "SND" / "TUNE.WAV", WavBytes(300));
  WriteHostFile(folder.path() / "SND" / "PACKED.VOC", VocBytes(1));
  ImageDrive image;
  if (const std::string why = image.Map(dos, 'D', folder.path()); !why.empty()) GTEST_SKIP() << why;

  // The VOC is read in place and converted into the run's temporary folder.
  EXPECT_EQ(PlayVocFile(services, "D:\\SND\\SOUND.VOC"), PlayResult::Played);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(audio.opened.parent_path(), *temp.Folder());
  const auto info = ParseWavHeader(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(audio.openedBytes.data()),
                                                                 audio.openedBytes.size()),
                                   audio.openedBytes.size());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->dataBytes, 1002u);
  EXPECT_EQ(PlayVocFile(services, "D:\\SND\\PACKED.VOC"), PlayResult::BadVoc);
  EXPECT_EQ(ui.messages.size(), 1u);

  // The WAV reaches the device as a host copy, gone once it has played.
  EXPECT_EQ(PlayWavFile(services, "D:\\SND\\TUNE.WAV"), PlayResult::Played);
  EXPECT_EQ(audio.opened.filename(), "TUNE.WAV");
  EXPECT_EQ(audio.openedBytes, WavBytes(300));
  EXPECT_FALSE(fs::exists(audio.opened));
  EXPECT_EQ(image.CopiesLeft(), 0u);
  EXPECT_TRUE(fs::is_empty(*temp.Folder()));
}

}  // namespace
}  // namespace quarnex::test
