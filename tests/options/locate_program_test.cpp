// LocateProgram and TryProgramExtensions over a fake PATH of several folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "options/locate_program.hpp"
#include "platform/drive_map.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;

class LocateProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos.MapDrive('E', root.path());
    for (const char* d : {"CUR", "BIN1", "BIN2", "BIN3"}) fs::create_directories(root.path() / d);
    ASSERT_TRUE(dos.ChangeDirectory("E:\\CUR"));
  }
  void Put(const std::string& relative, bool executable = false) {
    const fs::path p = root.Write(relative, "program");
    if (executable) ::chmod(p.c_str(), 0755);
  }
  std::string Locate(std::string text, bool* found = nullptr) {
    const bool ok = LocateProgram(dos, path, text);
    if (found) *found = ok;
    return ok ? text : "<not found>";
  }

  TempDir root;
  DosSystem dos;
  std::string path = "E:\\BIN1;;E:\\BIN2\\;E:\\BIN3";
};

TEST_F(LocateProgramTest, BareNamesAreSearchedInTheCurrentDirectoryThenAlongPath) {
  Put("BIN2/view.exe");
  Put("BIN3/VIEW.COM");
  Put("BIN3/tool.bat");
  Put("BIN1/play.com");
  Put("BIN3/PLAY.EXE");
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"view -Q file", "E:\\BIN2\\VIEW.EXE -Q file"},  // the argument part stays as typed
      {"view", "E:\\BIN2\\VIEW.EXE "},                  // always one blank after the program
      {"View   -a  b", "E:\\BIN2\\VIEW.EXE -a  b"},     // leading blanks of the arguments go
      {"tool", "E:\\BIN3\\TOOL.BAT "},
      {"play", "E:\\BIN1\\PLAY.COM "},  // an earlier folder wins over a better extension
      {"view.com", "E:\\BIN3\\VIEW.COM "},
      {"missing -x", "<not found>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Locate(c.typed), c.stored);
  }
  Put("CUR/VIEW.BAT");
  EXPECT_EQ(Locate("view"), "E:\\CUR\\VIEW.BAT ");  // the current directory comes first
}

TEST_F(LocateProgramTest, PathsWithABackslashAreNotSearched) {
  Put("BIN2/VIEW.EXE");
  Put("BIN2/other");
  EXPECT_EQ(Locate("e:\\bin2\\view.exe /s"), "E:\\BIN2\\VIEW.EXE /s");
  EXPECT_EQ(Locate("e:\\bin2\\view.exe"), "E:\\BIN2\\VIEW.EXE");  // only upper case
  EXPECT_EQ(Locate("e:\\bin2\\view -s"), "E:\\BIN2\\VIEW.EXE -s");
  EXPECT_EQ(Locate("e:\\bin2\\other"), "<not found>");  // no extension fits, and no dot to take it as it is
  EXPECT_EQ(Locate("e:\\bin1\\view.exe"), "<not found>");
  Put("CUR/SUB/VIEW.EXE");
  EXPECT_EQ(Locate("sub\\view"), "SUB\\VIEW.EXE ");  // relative to the current directory, kept so
}

TEST_F(LocateProgramTest, AFolderIsNoProgramAndAnEmptyPathSearchesOnlyTheCurrentDirectory) {
  fs::create_directories(root.path() / "BIN1" / "DIR.EXE");
  EXPECT_EQ(Locate("dir"), "<not found>");
  Put("BIN1/ONE.EXE");
  path.clear();
  EXPECT_EQ(Locate("one"), "<not found>");
  Put("CUR/ONE.EXE");
  EXPECT_EQ(Locate("one"), "E:\\CUR\\ONE.EXE ");
}

TEST_F(LocateProgramTest, AHostProgramWithoutExtensionIsFoundAsExe) {
  Put("BIN2/xv", true);
  Put("BIN1/notes");  // not executable
  EXPECT_EQ(Locate("xv -root"), "E:\\BIN2\\XV.EXE -root");
  EXPECT_EQ(Locate("notes"), "<not found>");
}

// A program named by its host path, as a person on Linux types it, is taken
// in its DOS form and completed as a bare name found along PATH would be.
TEST_F(LocateProgramTest, AHostPathIsStoredInItsDosForm) {
  Put("BIN2/display", true);
  Put("BIN2/view.exe");
  Put("BIN1/notes");  // not executable
  fs::create_directories(root.path() / "BIN3" / "dir");
  const std::string bin = (root.path() / "BIN2").string();
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {bin + "/display", "E:\\BIN2\\DISPLAY.EXE "},
      {bin + "/display -resize 50%", "E:\\BIN2\\DISPLAY.EXE -resize 50%"},
      {bin + "/view.exe /s", "E:\\BIN2\\VIEW.EXE /s"},
      {bin + "/view", "E:\\BIN2\\VIEW.EXE "},
      {(root.path() / "BIN1" / "notes").string(), "<not found>"},
      {(root.path() / "BIN3" / "dir").string(), "<not found>"},
      {bin + "/missing", "<not found>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Locate(c.typed), c.stored);
  }
  // Outside every mapped folder the host-root letter names it.
  EXPECT_EQ(Locate("/bin/sh -c"), "C:\\BIN\\SH.EXE -c");
}

TEST_F(LocateProgramTest, TryProgramExtensionsSaysWhichExtensionMadeIt) {
  Put("BIN1/A.EXE");
  Put("BIN1/B.COM");
  Put("BIN1/C.BAT");
  Put("BIN1/D.TXT");
  std::string ext = "?";
  struct Case {
    const char* name;
    bool found;
    const char* ext;
  } cases[] = {{"E:\\BIN1\\A", true, ".EXE"}, {"E:\\BIN1\\B", true, ".COM"}, {"E:\\BIN1\\C", true, ".BAT"},
               {"E:\\BIN1\\D.TXT", true, ""},  {"E:\\BIN1\\D", false, "?"},   {"E:\\BIN1\\A.EXE", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ext = "?";
    EXPECT_EQ(TryProgramExtensions(dos, c.name, ext), c.found);
    EXPECT_EQ(ext, c.ext);
  }
}

}  // namespace
}  // namespace quarnex::test
