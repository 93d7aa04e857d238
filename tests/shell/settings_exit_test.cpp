// The question on leaving the program: which changes raise it, and what each
// answer does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "support/settings_fixture.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQuestion = "Save your Quarnex configuration ? ";

class SettingsExit : public SettingsTest {
 protected:
  // A run that started with a settings file.
  void StartUpWithFile() {
    StartUp();
    run.Settings.GifViewer.External = 1;
    run.Settings.GifViewer.Command.Assign("C:\\TOOLS\\GIFVIEW.EXE -q");
    ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
    StartUp();
    ASSERT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::Loaded);
    ui_.messages.clear();
  }
  bool Asked() const {
    for (const auto& m : ui_.messages) {
      if (m.text == kQuestion) return true;
    }
    return false;
  }
};

TEST_F(SettingsExit, WhichChangesRaiseTheQuestion) {
  struct Case {
    const char* what;
    std::function<void(Settings&)> change;
    bool asks;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Settings&) {}, false},
      {"browse font", [](Settings& s) { s.BrowseFont.Height = -16; }, false},
      {"text reader font", [](Settings& s) { s.TextReaderFont.SetFaceName("Courier"); }, false},
      {"default sort", [](Settings& s) { s.DefaultSort = 3; }, false},
      {"sort order", [](Settings& s) { s.SortAscending = 0; }, false},
      {"browse columns", [](Settings& s) { s.BrowseColumns = 7; }, false},
      {"start directory", [](Settings& s) { s.StartDirectory = 4; }, false},
      {"viewer command shorter and back",
       [](Settings& s) {
         s.GifViewer.Command.Assign("C:\\X");
         s.GifViewer.Command.Assign("C:\\TOOLS\\GIFVIEW.EXE -q");
       },
       false},
      {"viewer switched off", [](Settings& s) { s.GifViewer.External = 0; }, true},
      {"viewer command", [](Settings& s) { s.WavPlayer.Command.Assign("C:\\PLAY.EXE"); }, true},
      {"viewer command shorter", [](Settings& s) { s.GifViewer.Command.Assign("C:\\TOOLS\\GIFVIEW.EXE"); }, true},
      {"drive letter", [](Settings& s) { s.DriveIndex = 5; }, true},
      {"copy path", [](Settings& s) { s.CopyPath.Assign("C:\\COPIES\\"); }, true},
  };
  for (const Case& c : cases) {
    StartUpWithFile();
    c.change(run.Settings);
    ui_.messageAnswers = {kIdNo};
    EXPECT_TRUE(ConfirmSettingsOnExit(run.Settings, run.Dos, kProgramDir, ui_)) << c.what;
    EXPECT_EQ(Asked(), c.asks) << c.what;
  }
}

TEST_F(SettingsExit, StartWithoutAFileAlwaysAsks) {
  struct Case {
    int answer;
    bool mayEnd;
    bool fileWritten;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {kIdYes, true, true, {kQuestion, "Configuration file saved."}},
      {kIdNo, true, false, {kQuestion}},
      {kIdCancel, false, false, {kQuestion}},
  };
  for (const Case& c : cases) {
    fs::remove(ConfigHostPath());
    StartUp();
    EXPECT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::NoFile);
    ui_.messages.clear();
    ui_.messageAnswers = {c.answer};
    EXPECT_EQ(ConfirmSettingsOnExit(run.Settings, run.Dos, kProgramDir, ui_), c.mayEnd) << c.answer;
    EXPECT_EQ(fs::exists(ConfigHostPath()), c.fileWritten) << c.answer;
    EXPECT_EQ(ui_.MessageTexts(), c.texts) << c.answer;
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_EQ(ui_.messages[0].caption, "Save Config");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::YesNoCancel);
  }
}

TEST_F(SettingsExit, ExplicitSaveStillAsksOnExit) {
  StartUpWithFile();
  run.Settings.ModPlayer.External = 1;
  ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
  ui_.messages.clear();
  ui_.messageAnswers = {kIdNo};
  EXPECT_TRUE(ConfirmSettingsOnExit(run.Settings, run.Dos, kProgramDir, ui_));
  EXPECT_TRUE(Asked());
}

TEST_F(SettingsExit, FailedSaveKeepsTheProgramRunning) {
  StartUp();
  fs::create_directory(ProgramHostDir() / "QRNSCOUT.TMP");
  ui_.messageAnswers = {kIdYes};
  EXPECT_FALSE(ConfirmSettingsOnExit(run.Settings, run.Dos, kProgramDir, ui_));
  EXPECT_EQ(ui_.MessageTexts(),
            (std::vector<std::string>{kQuestion, "Unable to write configuration file E:\\QUARNEX\\QRNSCOUT.CFG."}));

  // Asked again, the person may still leave without saving.
  ui_.messages.clear();
  ui_.messageAnswers = {kIdNo};
  EXPECT_TRUE(ConfirmSettingsOnExit(run.Settings, run.Dos, kProgramDir, ui_));
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{kQuestion});
}

}  // namespace
}  // namespace quarnex::test
