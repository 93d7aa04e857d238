// The drive-map file: LETTER=folder lines, what is skipped, writing it back,
// and the host root making room for a letter that gets a folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "platform/drive_map.hpp"
#include "platform/drive_map_file.hpp"
#include "platform/program_directory.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

TEST(DriveMapFileTest, LinesAreReadOrSkippedByNumber) {
  struct Case {
    const char* text;
    std::map<char, fs::path> folders;
    std::vector<int> skipped;
  };
  // Line numbers start at 1 and count blank lines and comments too. A letter may be lower case and
  // carry a colon, blanks around letter and folder are trimmed, and a semicolon belongs to the
  // folder. A line is skipped when its folder is relative or empty, when it has no equals sign, or
  // when its key is no usable drive letter. Folders are normalised as text, keeping a trailing
  // slash: /a/../b/./c/ becomes /b/c/.
  const std::vector<Case> cases = {
      {"", {}, {}},
      {"D=/media/cdrom\n", {{'D', "/media/cdrom"}}, {}},
      {"d:=/media/cd rom ; x\r\n", {{'D', "/media/cd rom ; x"}}, {}},
      {"  E = /srv/disc  \n# a comment\n\nZ=/\n", {{'E', "/srv/disc"}, {'Z', "/"}}, {}},
      {"A=/floppy\nB=/b\n", {}, {1, 2}},  // no floppy drives
      {"D=media\nD=\nD\n=/x\n1=/x\n", {}, {1, 2, 3, 4, 5}},
      {"D=/one\nD=/two", {{'D', "/two"}}, {}},  // the last line of a letter wins
      {"D=/a/../b/./c/", {{'D', "/b/c/"}}, {}},
  };
  for (const Case& c : cases) {
    const DriveMapFile map = ParseDriveMap(c.text);
    EXPECT_EQ(map.folders, c.folders) << c.text;
    EXPECT_EQ(map.skippedLines, c.skipped) << c.text;
  }
}

TEST(DriveMapFileTest, ReportNamesTheSkippedLinesOnce) {
  EXPECT_EQ(DriveMapReport(ParseDriveMap("D=/x\n"), "/h/QRNDRIVE.MAP"), "");
  // The good line between the bad ones still counts, so the second bad line is reported as 3.
  const std::string report = DriveMapReport(ParseDriveMap("bad\nD=/x\nworse\n"), "/h/QRNDRIVE.MAP");
  EXPECT_NE(report.find("/h/QRNDRIVE.MAP"), std::string::npos);
  EXPECT_NE(report.find("lines 1, 3"), std::string::npos);
}

TEST(DriveMapFileTest, SavedMapReadsBackAndAnAbsentFileIsEmpty) {
  TempDir tmp;
  const fs::path file = tmp.path() / "QRNDRIVE.MAP";
  EXPECT_TRUE(LoadDriveMap(file).folders.empty());
  // The folder for Q: holds an equals sign itself, so only the first one on a line may split
  // letter from folder.
  const std::map<char, fs::path> folders = {{'D', "/media/cd rom"}, {'Q', "/srv/a=b"}};
  ASSERT_TRUE(SaveDriveMap(file, folders));
  const DriveMapFile back = LoadDriveMap(file);
  EXPECT_EQ(back.folders, folders);
  EXPECT_TRUE(back.skippedLines.empty());
  // A single entry in the folder shows that saving leaves no temporary file next to the map.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1) << "no file left beside it";
  EXPECT_FALSE(SaveDriveMap(tmp.path() / "missing" / "QRNDRIVE.MAP", folders));
}

TEST(DriveMapFileTest, SavingKeepsCommentsAndSkippedLines) {
  TempDir tmp;
  const fs::path file = tmp.path() / "QRNDRIVE.MAP";
  tmp.Write("QRNDRIVE.MAP", "# my discs\nE=/old\nD=typo\nF=/gone\r\nE=/older");
  // The first E line takes the new folder in its old place and the second E line goes, as a later
  // line would win on reading. F is no longer mapped, so its line goes too. The comment and the
  // unusable D line stay as written, and G, which had no line, is added at the end.
  ASSERT_TRUE(SaveDriveMap(file, {{'E', "/new"}, {'G', "/added"}}));
  EXPECT_EQ(ReadHostFile(file), "# my discs\nE=/new\nD=typo\nG=/added\n");
  EXPECT_EQ(LoadDriveMap(file).skippedLines, std::vector<int>{3});
}

TEST(DriveMapFileTest, AMapThatIsALinkStaysALink) {
  TempDir tmp;
  const fs::path real = tmp.Write("kept/QRNDRIVE.MAP", "# mine\nE=/old\n");
  const fs::path link = tmp.path() / "QRNDRIVE.MAP";
  fs::create_symlink(real, link);
  // Replacing the path itself by a new file would turn the link into a plain file and leave the
  // real map unchanged; the save has to reach the link's target.
  ASSERT_TRUE(SaveDriveMap(link, {{'E', "/new"}}));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadHostFile(real), "# mine\nE=/new\n");
}

TEST(DriveMapFileTest, AnUnreadableFileIsNeverReplaced) {
  TempDir tmp;
  const fs::path file = tmp.path() / "QRNDRIVE.MAP";
  tmp.Write("QRNDRIVE.MAP", "# my discs\nE=/new\nD=typo\nG=/added\n");
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  fs::permissions(file, fs::perms::none);
  // Saving carries over comments and skipped lines from the old text. If that text cannot be read,
  // writing would lose them, so the save has to fail and leave the file alone.
  EXPECT_FALSE(SaveDriveMap(file, {{'E', "/x"}}));
  // Read permission has to come back before the content can be compared.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadHostFile(file), "# my discs\nE=/new\nD=typo\nG=/added\n");
}

TEST(DriveMapFileTest, TheHostRootMakesRoomAndComesBackToC) {
  TempDir tmp;
  DosSystem dos;
  DriveMapFile map;
  // The map claims C:, where the host root otherwise sits, and also Z:, so the root has to move
  // and the first free letter for it is Y:.
  map.folders = {{'C', tmp.path()}, {'Z', tmp.path()}};
  ApplyDriveMap(dos, map);
  EXPECT_EQ(dos.DriveFolder('C'), tmp.path());
  EXPECT_EQ(dos.HostRootLetter(), 'Y');  // Z: is taken by the map
  EXPECT_EQ(dos.DriveFolder('Y'), fs::path("/"));
  EXPECT_EQ(dos.ToDosPath("/etc"), "Y:\\etc");

  UnmapDriveKeepingHostRoot(dos, 'Y');  // the host root stays
  EXPECT_EQ(dos.DriveFolder('Y'), fs::path("/"));
  // With C: free again the host root returns there and gives up Y:, so a host path such as /etc is
  // once more written with C:.
  UnmapDriveKeepingHostRoot(dos, 'C');
  EXPECT_EQ(dos.HostRootLetter(), 'C');
  EXPECT_FALSE(dos.DriveFolder('Y'));
  EXPECT_EQ(dos.ToDosPath("/etc"), "C:\\etc");
}

// Remembers one environment variable and puts it back at the end of the scope, also when a failed
// assertion leaves the test early. A variable that was not set is removed again rather than left
// empty. The name is kept as a pointer, so it must outlive the guard; the tests pass literals.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, at the end of its own life, and could undo a
  // change made in between.
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramDirectoryTest, HomeThenXdgThenDotConfig) {
  // The guards come before the first setenv, so they hold the values from outside the test. Each
  // step then adds a variable of higher rank while the lower ones stay set, which proves the
  // order: QUARNEX_HOME, XDG_CONFIG_HOME, HOME.
  EnvGuard home("HOME"), quarnex("QUARNEX_HOME"), xdg("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/me", 1);
  ::unsetenv("QUARNEX_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ProgramDirectory(), fs::path("/home/me/.config/quarnex"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the XDG rules say
  EXPECT_EQ(ProgramDirectory(), fs::path("/home/me/.config/quarnex"));
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(ProgramDirectory(), fs::path("/cfg/quarnex"));
  ::setenv("QUARNEX_HOME", "/opt/q/", 1);
  // QUARNEX_HOME is taken as it stands, with no quarnex folder added and its trailing slash kept.
  EXPECT_EQ(ProgramDirectory(), fs::path("/opt/q/"));

  TempDir tmp;
  EXPECT_TRUE(EnsureProgramDirectory(tmp.path() / "a" / "b"));
  EXPECT_TRUE(fs::is_directory(tmp.path() / "a" / "b"));
  tmp.Write("file", "x");
  // A plain file already holds this name, so no directory can be made there; the status must fail
  // and carry a message.
  const DosStatus made = EnsureProgramDirectory(tmp.path() / "file");
  EXPECT_FALSE(made);
  EXPECT_FALSE(made.Message().empty());
}

}  // namespace
}  // namespace quarnex::test
