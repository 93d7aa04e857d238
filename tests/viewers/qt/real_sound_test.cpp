// One real playback through Qt Multimedia into a null sink: a WAV and a VOC
// play to their end, the player's wait ends, and the temporary WAV is gone.
#include <gtest/gtest.h>

#include <QMediaDevices>

#include "qt_fixture.hpp"
#include "support/wav_bytes.hpp"
#include "viewers/qt/qt_audio_output.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
extern std::string g_soundSkipReason;
namespace {

// A square wave, so that the sink is sent sound and not silence.
std::string Wav8(std::uint32_t samples, std::uint32_t rate) {
  std::string pcm;
  for (std::uint32_t i = 0; i < samples; ++i) pcm += static_cast<char>(128 + ((i / 10) % 2 ? 40 : -40));
  return Pcm8WavBytes(pcm, rate);
}

class RealSound : public QtViewerTest {
 protected:
  void SetUp() override {
    if (!g_soundSkipReason.empty()) GTEST_SKIP() << g_soundSkipReason;
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "the sound server offers no output device";
  }
};

TEST_F(RealSound, AWavAndAVocPlayToTheirEnd) {
  TempDir dir;
  QtAudioOutput audio;
  host.audio = &audio;
  EXPECT_TRUE(audio.HasOutputDevice());
  EXPECT_EQ(PlayWaveFile(host, run.Dos.ToDosPath(dir.Write("TONE.WAV", Wav8(8000, 11025)))), PlayResult::Played);
  EXPECT_FALSE(audio.UsesMediaPlayer());
  EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);

  std::string voc = "Creative Voice File\x1A";
  voc += std::string("\x1A\x00\x0A\x01\x29\x11", 6);
  const std::uint32_t n = 6000;
  voc += '\x01';
  voc += static_cast<char>((n + 2) & 0xFF);
  voc += static_cast<char>(((n + 2) >> 8) & 0xFF);
  voc += '\0';
  voc += static_cast<char>(166);
  voc += '\0';
  for (std::uint32_t i = 0; i < n; ++i) voc += static_cast<char>(128 + ((i / 7) % 2 ? 30 : -30));
  voc += '\0';
  EXPECT_EQ(PlayVocFile(host, run.Dos.ToDosPath(dir.Write("TONE.VOC", voc))), PlayResult::Played);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(RealSound, AFileThatIsNoWavIsAnOpenError) {
  TempDir dir;
  QtAudioOutput audio;
  host.audio = &audio;
  EXPECT_EQ(PlayWaveFile(host, run.Dos.ToDosPath(dir.Write("JUNK.WAV", "this is not a sound"))), PlayResult::Failed);
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::string>{"Open Error - A waveForm output device is necessary to use this function."});
}

}  // namespace
}  // namespace quarnex::test
