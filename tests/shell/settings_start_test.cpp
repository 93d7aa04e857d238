// The start values: the CD-ROM letter from the program's drive and the copy
// path with its write test and fallbacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/settings_fixture.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

TEST_F(SettingsTest, DriveAndCopyPathComeFromTheProgramDirectory) {
  struct Case {
    char letter;
    const char* programDir;
    std::uint16_t driveIndex;
    const char* copyPath;
  };
  const std::vector<Case> cases = {
      {'E', "E:\\QUARNEX", 2, "E:\\QUARNEX\\"},
      {'E', "E:\\QUARNEX\\", 2, "E:\\QUARNEX\\"},
      {'E', "e:\\QUARNEX", 2, "E:\\QUARNEX\\"},
      {'E', "E:\\", 2, "E:\\"},  // a drive's root
      {'Z', "Z:\\QUARNEX", 23, "Z:\\QUARNEX\\"},
      {'A', "A:\\QUARNEX", 1, "A:\\QUARNEX\\"},  // floppy drives keep D:
      {'B', "B:\\QUARNEX", 1, "B:\\QUARNEX\\"},
  };
  for (const Case& c : cases) {
    run.Dos.MapDrive(c.letter, tmp_.path());
    ResetSettings(run.Settings);
    DeriveStartValues(run, c.programDir);
    EXPECT_EQ(run.Settings.DriveIndex, c.driveIndex) << c.programDir;
    EXPECT_EQ(run.Settings.CopyPath.Text(), c.copyPath) << c.programDir;
    EXPECT_FALSE(fs::exists(ProgramHostDir() / "QRNSCOUT.TST")) << c.programDir;
    EXPECT_FALSE(fs::exists(tmp_.path() / "QRNSCOUT.TST")) << c.programDir;
  }
}

TEST_F(SettingsTest, UnwritableProgramDirectoryFallsBack) {
  const fs::path home = tmp_.path() / "home" / "me";
  fs::create_directories(home);
  fs::create_directories(tmp_.path() / "scratch");
  ScopedEnv tmpdir("TMPDIR", (tmp_.path() / "scratch").string());
  struct Case {
    const char* what;
    std::optional<std::string> comspec;
    std::optional<std::string> home;
    std::string copyPath;
  };
  const std::vector<Case> cases = {
      {"COMSPEC names the boot drive", "D:\\COMMAND.COM", home.string(), "D:\\"},
      {"COMSPEC unset", std::nullopt, home.string(), "E:\\home\\me\\"},
      {"COMSPEC empty", "", home.string(), "E:\\home\\me\\"},
      {"COMSPEC without a drive", "COMMAND.COM", home.string(), "E:\\home\\me\\"},
      {"home with a trailing slash", std::nullopt, home.string() + "/", "E:\\home\\me\\"},
      {"no home either", std::nullopt, std::nullopt, "E:\\scratch\\"},
      {"home not a host path", std::nullopt, "home", "E:\\scratch\\"},
  };
  // A folder where the test file would go: the write test fails, even for root.
  fs::create_directory(ProgramHostDir() / "QRNSCOUT.TST");
  for (const Case& c : cases) {
    ScopedEnv comspec("COMSPEC", c.comspec);
    ScopedEnv homeVar("HOME", c.home);
    ResetSettings(run.Settings);
    DeriveStartValues(run, kProgramDir);
    EXPECT_EQ(run.Settings.CopyPath.Text(), c.copyPath) << c.what;
    EXPECT_EQ(run.Settings.DriveIndex, 2) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(ProgramHostDir() / "QRNSCOUT.TST"));
}

TEST_F(SettingsTest, CopyPathFallsBackWhenTheProgramDirectoryCannotBeStored) {
  ScopedEnv comspec("COMSPEC", "C:\\COMMAND.COM");
  struct Case {
    const char* what;
    std::string programDir;
  };
  const std::string longName(130, 'L');
  fs::create_directories(tmp_.path() / longName);
  const std::vector<Case> cases = {
      {"directory does not exist", "E:\\NOWHERE"},
      {"directory longer than the field", "E:\\" + longName},
  };
  for (const Case& c : cases) {
    ResetSettings(run.Settings);
    DeriveStartValues(run, c.programDir);
    EXPECT_EQ(run.Settings.CopyPath.Text(), "C:\\") << c.what;
  }
}

TEST_F(SettingsTest, WriteTestLeavesNoFileBehind) {
  EXPECT_TRUE(PassesWriteTest(run.Dos, "E:\\QUARNEX\\"));
  EXPECT_TRUE(PassesWriteTest(run.Dos, "E:\\QUARNEX"));
  EXPECT_FALSE(fs::exists(ProgramHostDir() / "QRNSCOUT.TST"));
  EXPECT_FALSE(PassesWriteTest(run.Dos, "E:\\MISSING\\"));
  EXPECT_FALSE(PassesWriteTest(run.Dos, "Q:\\"));  // not mapped
}

}  // namespace
}  // namespace quarnex::test
