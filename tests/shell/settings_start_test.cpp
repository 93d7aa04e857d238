// The start values: the CD-ROM letter from the program's drive and the copy
// path with its write test and fallbacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/user_folders.hpp"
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
      {"COMSPEC names the boot drive", "D:\\COMMAND.COM", std::nullopt, "D:\\"},
      {"the home folder before COMSPEC", "D:\\COMMAND.COM", home.string(), "E:\\home\\me\\"},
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

// A fresh settings file copies into the person's download folder (as
// `xdg-user-dir DOWNLOAD` names it), else their home folder; the hidden
// program directory only when neither takes files.
TEST_F(SettingsTest, CopyPathIsTheDownloadFolderElseTheHomeFolder) {
  const fs::path home = tmp_.path() / "home" / "me";
  const fs::path config = tmp_.path() / "config";
  for (const char* folder : {"Downloads", "Fetched", "Locked"}) fs::create_directories(home / folder);
  fs::create_directories(tmp_.path() / "elsewhere");
  fs::create_directories(config);
  // A folder where the test file would go: the write test fails there.
  fs::create_directory(home / "Locked" / "QRNSCOUT.TST");
  struct Case {
    const char* what;
    std::optional<std::string> userDirs;  // user-dirs.dirs, if any
    std::optional<std::string> home;
    std::string copyPath;
  };
  const std::string elsewhere = (tmp_.path() / "elsewhere").string();
  const std::vector<Case> cases = {
      {"the download folder", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n",
       home.string(), "E:\\home\\me\\Downloads\\"},
      {"a download folder named by its full path", "XDG_DOWNLOAD_DIR=\"" + elsewhere + "\"\n", home.string(),
       "E:\\elsewhere\\"},
      {"the download folder without a home", "XDG_DOWNLOAD_DIR=\"" + elsewhere + "\"\n", std::nullopt,
       "E:\\elsewhere\\"},
      {"the last line of the name wins",
       "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n# XDG_DOWNLOAD_DIR=\"$HOME/Locked\"\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n",
       home.string(), "E:\\home\\me\\Fetched\\"},
      {"no download folder set", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home.string(), "E:\\home\\me\\"},
      {"no user-dirs.dirs", std::nullopt, home.string(), "E:\\home\\me\\"},
      {"a download folder that is not there", "XDG_DOWNLOAD_DIR=\"$HOME/Gone\"\n", home.string(),
       "E:\\home\\me\\"},
      {"a download folder that takes no files", "XDG_DOWNLOAD_DIR=\"$HOME/Locked\"\n", home.string(),
       "E:\\home\\me\\"},
      {"neither", std::nullopt, std::nullopt, "E:\\QUARNEX\\"},
  };
  ScopedEnv xdg("XDG_CONFIG_HOME", config.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(config / "user-dirs.dirs");
    if (c.userDirs) tmp_.Write("config/user-dirs.dirs", *c.userDirs);
    ScopedEnv homeVar("HOME", c.home);
    ResetSettings(run.Settings);
    DeriveStartValues(run, kProgramDir);
    EXPECT_EQ(run.Settings.CopyPath.Text(), c.copyPath);
    EXPECT_EQ(run.Settings.DriveIndex, 2);
    EXPECT_FALSE(fs::exists(home / "Downloads" / "QRNSCOUT.TST"));
    EXPECT_FALSE(fs::exists(home / "QRNSCOUT.TST"));
  }
}

TEST(UserFolders, LinesOfUserDirsDirs) {
  const fs::path home = "/home/me";
  struct Case {
    const char* text;
    std::optional<fs::path> download;
  } cases[] = {
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/home/me/Downloads"},
      {"  XDG_DOWNLOAD_DIR = \"$HOME/My Files/\"\r\n", "/home/me/My Files/"},
      {"XDG_DOWNLOAD_DIR=\"/srv/in\\\"coming\"\n", "/srv/in\"coming"},  // a shell escape
      {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", "/home/me"},                      // the desktop's way to say none
      {"XDG_DOWNLOAD_DIR=\"$HOMEWORK/x\"\n", std::nullopt},              // no $HOME at all
      {"XDG_DOWNLOAD_DIR=\"Downloads\"\n", std::nullopt},                // not an absolute path
      {"#XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"\n", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOWNLOAD_DIR=\"/b\"", "/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UserFolderIn(c.text, "DOWNLOAD", home), c.download);
  }
  EXPECT_EQ(UserFolderIn("XDG_DOWNLOAD_DIR=\"$HOME/D\"\n", "DOWNLOAD", fs::path()), std::nullopt);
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
