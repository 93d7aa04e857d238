// One real playback through Qt Multimedia into a null sink: a WAV and a VOC
// play to their end, the player's wait ends, and the temporary WAV is gone.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QMediaDevices>

#include "qt_fixture.hpp"
#include "support/wav_bytes.hpp"
#include "viewers/qt/qt_audio_output.hpp"
#include "viewers/qt/qt_audio_output_multimedia.hpp"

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
  sound.device = &audio;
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
  sound.device = &audio;
  EXPECT_EQ(PlayWaveFile(host, run.Dos.ToDosPath(dir.Write("JUNK.WAV", "this is not a sound"))), PlayResult::Failed);
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::string>{"Open Error - A waveForm output device is necessary to use this function."});
}

// The program's output: the sound module, loaded when the first sound plays,
// plays a WAV to its end.
TEST_F(RealSound, TheSoundModuleLoadedAtTheFirstSoundPlaysIt) {
  TempDir dir;
  const auto audio = NewAudioOutput(std::filesystem::path(QUARNEX_SOUND_MODULE));
  sound.device = audio.get();
  EXPECT_EQ(::dlopen(QUARNEX_SOUND_MODULE, RTLD_LAZY | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(PlayWaveFile(host, run.Dos.ToDosPath(dir.Write("TONE.WAV", Wav8(8000, 11025)))), PlayResult::Played);
  EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
  EXPECT_EQ(audio->PositionSamples(), 0);  // stopped at the end
  void* loaded = ::dlopen(QUARNEX_SOUND_MODULE, RTLD_LAZY | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr);
  if (loaded != nullptr) ::dlclose(loaded);  // the reference taken just now
  EXPECT_EQ(TempFiles(), 0u);
}

}  // namespace
}  // namespace quarnex::test
