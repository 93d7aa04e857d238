// The sound output that loads Qt Multimedia from the sound module on its
// first use: where the module is found, and the player without one.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include "qt_fixture.hpp"
#include "viewers/qt/qt_audio_output.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
namespace {
namespace fs = std::filesystem;

TEST(SoundModule, FoundBesideTheProgramThenInTheInstallTree) {
  TempDir tree;
  const fs::path bin = tree.path() / "bin";
  fs::create_directories(bin);
  // A folder of the module's name is no module.
  fs::create_directories(bin / kSoundModuleFile);
  // Nothing in this tree: at most the one installed in the configured prefix.
  if (const auto none = FindSoundModule(bin)) {
    EXPECT_TRUE(none->string().starts_with(QUARNEX_INSTALL_PREFIX)) << *none;
  }

  const fs::path installed =
      tree.Write((fs::path(QUARNEX_INSTALL_LIBDIR) / "quarnex" / kSoundModuleFile).string(), "module");
  EXPECT_EQ(FindSoundModule(bin), installed.lexically_normal());
  fs::remove(bin / kSoundModuleFile);
  const fs::path beside = tree.Write((fs::path("bin") / kSoundModuleFile).string(), "module");
  EXPECT_EQ(FindSoundModule(bin), beside);
}

// The build tree has the module beside the program: that one is found.
TEST(SoundModule, TheBuildTreesModuleIsBesideTheProgram) {
  const fs::path program = QUARNEX_PROGRAM;
  EXPECT_EQ(FindSoundModule(program.parent_path()), program.parent_path() / kSoundModuleFile);
}

// Without the module there is no output device: the player says so, and the
// program goes on.
TEST_F(QtViewerTest, WithoutTheSoundModuleThereIsNoOutputDevice) {
  TempDir dir;
  struct Case {
    const char* what;
    fs::path module;
  };
  const fs::path notAModule = dir.Write("not-a-module.so", "this is no shared object");
  for (const Case& c : {Case{"missing", dir.path() / "no-such-module.so"}, Case{"not a library", notAModule},
                        Case{"without the entry", "libm.so.6"}}) {
    SCOPED_TRACE(c.what);
    ui.messages.clear();
    const auto audio = NewAudioOutput(c.module);
    sound.device = audio.get();
    EXPECT_FALSE(audio->HasOutputDevice());
    EXPECT_EQ(PlayWaveFile(host, run.Dos.ToDosPath(dir.Write("TONE.WAV", "RIFF"))), PlayResult::NoDevice);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{std::string(kNoWaveDevice)});
    EXPECT_FALSE(audio->Open(dir.path() / "TONE.WAV"));
    EXPECT_TRUE(audio->Play([] {}).has_value());
    EXPECT_EQ(audio->LengthSamples(), 0);
    EXPECT_FALSE(audio->Failed());
    audio->Stop();
  }
}

// Making the output and stopping it load nothing: the module (and Qt
// Multimedia with it) comes in only when a sound is to play.
TEST(SoundModule, NotLoadedBeforeTheFirstSound) {
  const fs::path module = fs::path(QUARNEX_PROGRAM).parent_path() / kSoundModuleFile;
  const auto audio = NewAudioOutput(module);
  audio->Stop();
  EXPECT_EQ(audio->PositionSamples(), 0);
  EXPECT_EQ(::dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(::dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

}  // namespace
}  // namespace quarnex::test
