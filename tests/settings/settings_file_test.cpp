// QRNSCOUT.CFG: its layout, loading with the size test and the fallbacks of
// damaged values, and saving through a temporary file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <vector>

#include "common/bytes.hpp"
#include "support/settings_fixture.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// Takes ints so that values such as 0xFE can be listed without a narrowing error; each is cut to
// one byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Builds a length byte, the text and filler up to capacity + 1 bytes: "C:\MOD.EXE" with capacity
// 128 gives the byte 10, ten characters and 118 fillers, 129 bytes in all. The text must fit the
// capacity, or resize would cut it off behind a length byte that still counts it whole.
std::string PascalBytes(std::size_t capacity, const std::string& text, char filler = '\0') {
  std::string out(1, static_cast<char>(text.size()));
  out += text;
  out.resize(capacity + 1, filler);
  return out;
}

// Files of this process cannot grow beyond `bytes` while it lives: a write
// past it fails as it does on a full disk.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can handle.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without special rights.
    limit.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // Undone in reverse order: the limit goes back first, so the signal's old handling does not
  // return while the low limit still holds.
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  // False when the limit could not be set; a test must check this first, or the save would simply
  // succeed.
  bool active() const { return active_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool active_ = false;
};

// Gives a fixed text when there is no regular file, so states before and after can be compared
// even if a folder or nothing stands at the path.
std::string ReadIfFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) ? ReadHostFile(path) : std::string("<not a file>");
}

// A file that a previous run could have written: every field valid, the rest
// of every byte arbitrary (bytes behind texts, fonts, flags).
SettingsFileImage PlausibleImage(unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so a seed gives the same image on every
  // run.
  std::mt19937 random(seed);
  SettingsFileImage image{};
  for (auto& b : image) b = static_cast<std::uint8_t>(random());
  image[0] = 40;                                   // CopyPath length
  PutU16(image, 129, 4);                           // DriveIndex G:
  PutU16(image, 131, 2);                           // DefaultSort
  PutU16(image, 133, 17);                          // StartDirectory
  image[135] = 0;                                  // SortAscending
  // Must equal the first copy at 133: a save writes the one loaded value to both places, and the
  // byte-for-byte comparison would fail if they differed.
  PutU16(image, 138, 17);                          // StartDirectory again
  // Ten viewer entries of 130 bytes each fill 144 to 1443: one External byte, then a length byte
  // and 128 characters. The length is forced to 100 because a random byte could exceed 128.
  for (std::size_t at = 144; at < 1444; at += 130) image[at + 1] = 100;  // Command lengths
  return image;
}

// Word values have different high and low bytes, so a swapped or shifted field shows up: 0x0203
// must appear as 03 02. Several lie outside what loading accepts (DriveIndex 0x0203 is 515, the
// limit is 23), which shows that saving writes fields as they are, without a range check.
TEST_F(SettingsTest, SaveWritesEveryFieldAtItsOffset) {
  StartUp();
  Settings& s = run.Settings;
  s.CopyPath.Assign("D:\\COPIES\\");
  s.DriveIndex = 0x0203;
  s.DefaultSort = 3;
  s.StartDirectory = 0x0405;
  s.SortAscending = 0;
  s.SkipPickDirectory = 0x0607;
  s.BrowseColumns = 0x0809;
  s.ReservedOption = -2;
  const char* const names[] = {"MOD", "GIF", "VOC", "FLI", "ROL", "CMF", "EPS", "WAV", "BMP", "DL"};
  // Listed in file order, matching names: entry i starts at offset 144 + 130 * i, so FliViewer (i
  // = 3) is at 534.
  ViewerEntry Settings::* const byName[] = {&Settings::ModPlayer, &Settings::GifViewer, &Settings::VocPlayer,
                                            &Settings::FliViewer, &Settings::RolPlayer, &Settings::CmfPlayer,
                                            &Settings::EpsViewer, &Settings::WavPlayer, &Settings::BmpViewer,
                                            &Settings::DlViewer};
  for (std::size_t i = 0; i < 10; ++i) {
    (s.*byName[i]).External = static_cast<std::uint8_t>(i + 1);
    (s.*byName[i]).Command.Assign(std::string("C:\\") + names[i] + ".EXE");
  }
  // -13 is 0xFFF3 and is stored as F3 FF; the weight 700 is 0x02BC and is stored as BC 02, eight
  // bytes into its font.
  s.TextReaderFont.Height = -13;
  s.BrowseFont.Weight = 700;

  ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
  const std::string file = ReadConfig();
  // The layout adds up to this: the ten entries end at 1444 and two fonts of 50 bytes follow, at
  // 1444 and 1494.
  ASSERT_EQ(file.size(), 1544u);
  // CopyPath was "E:\QUARNEX\" before: its last backslash stays behind the shorter text.
  std::string copyPath = PascalBytes(128, "D:\\COPIES\\");
  // The new text has 10 characters and fills bytes 1 to 10, while the old one had 11, so byte 11
  // still holds its last character.
  copyPath[11] = '\\';

  struct Field {
    std::size_t at;
    std::string bytes;
  };
  // StartDirectory appears twice, at 133 and 138, because the file keeps two copies of that one
  // field.
  std::vector<Field> fields = {
      {0, copyPath},
      {129, Bytes({0x03, 0x02})},
      {131, Bytes({3, 0})},
      {133, Bytes({0x05, 0x04})},
      {135, Bytes({0})},
      {136, Bytes({0x07, 0x06})},
      {138, Bytes({0x05, 0x04})},
      {140, Bytes({0x09, 0x08})},
      {142, Bytes({0xFE, 0xFF})},
      {1444, Bytes({0xF3, 0xFF})},            // TextReaderFont height
      {1444 + 13, Bytes({0, 0, 0, 0, 2, 'T', 'm', 's', ' ', 'R', 'm', 'n', 0})},
      {1494, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xBC, 0x02})},  // BrowseFont weight
      {1494 + 13, Bytes({255, 0, 0, 0, 0x11, 0})},
  };
  for (std::size_t i = 0; i < 10; ++i) {
    fields.push_back({144 + 130 * i, Bytes({static_cast<int>(i + 1)}) +
                                         PascalBytes(128, std::string("C:\\") + names[i] + ".EXE")});
  }
  for (const Field& f : fields) {
    EXPECT_EQ(file.substr(f.at, f.bytes.size()), f.bytes) << "offset " << f.at;
  }
}

TEST_F(SettingsTest, BytesBehindAShortenedTextAreWrittenAsTheyStand) {
  StartUp();
  run.Settings.FliViewer.Command.Assign("C:\\LONGPLAY.EXE");
  run.Settings.FliViewer.Command.Assign("C:\\P");
  ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
  // The four characters of "C:\P" overwrite only the start of the longer text, so "ONGPLAY.EXE"
  // remains behind them. Offset 534 + 1 skips the External byte, and 17 bytes cover the length,
  // the 15 old characters and one untouched zero.
  EXPECT_EQ(ReadConfig().substr(534 + 1, 17), Bytes({4}) + "C:\\PONGPLAY.EXE" + Bytes({0}));
}

// The bytes behind the texts are random, so the round trip works only if loading keeps them too
// instead of taking just the visible text.
TEST_F(SettingsTest, FileLoadsAndSavesByteForByte) {
  for (unsigned seed : {1u, 2u, 3u}) {
    StartUp();
    const SettingsFileImage image = PlausibleImage(seed);
    WriteConfig(image);
    ASSERT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::Loaded);
    EXPECT_EQ(run.Settings.DriveIndex, 4);
    EXPECT_EQ(run.Settings.StartDirectory, 17);
    // Loading records the sum of the values just read, so freshly loaded settings count as
    // unchanged.
    EXPECT_EQ(run.Settings.SavedChangeSum, ComputeChangeSum(run.Settings));
    // With the loaded file gone, the bytes read back can only come from the save.
    fs::remove(ConfigHostPath());
    ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
    EXPECT_EQ(ReadConfig(), std::string(image.begin(), image.end())) << "seed " << seed;
  }
  // One message for each of the three saves; the loads add none.
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>(3, "Configuration file saved."));
}

TEST_F(SettingsTest, SecondStartDirectoryCopyWins) {
  StartUp();
  SettingsFileImage image = PlausibleImage(7);
  // The copies are made to differ on purpose. Loading takes 9 from offset 138, and the next save
  // brings both copies into line.
  PutU16(image, 133, 5);
  PutU16(image, 138, 9);
  WriteConfig(image);
  ASSERT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::Loaded);
  EXPECT_EQ(run.Settings.StartDirectory, 9);
  ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
  const std::string file = ReadConfig();
  EXPECT_EQ(file.substr(133, 2), Bytes({9, 0}));
  EXPECT_EQ(file.substr(138, 2), Bytes({9, 0}));
}

TEST_F(SettingsTest, FileOfTheWrongSizeIsRefusedAndChangesNothing) {
  // Nothing, a single byte, one byte either side of 1544, and exactly two files' worth: only the
  // exact size passes.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1543}, std::size_t{1545},
                           std::size_t{3088}}) {
    StartUp();
    const Settings before = run.Settings;
    WriteConfig(std::string(size, '\x05'));
    ui_.messages.clear();
    EXPECT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::WrongSize) << size;
    ASSERT_EQ(ui_.messages.size(), 1u) << size;
    EXPECT_EQ(ui_.messages[0].text, "Invalid Configuration File");
    EXPECT_EQ(ui_.messages[0].caption, "Load Error");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::Ok);
    // Compares the whole structure, so a refused file must not have filled even its first fields.
    EXPECT_EQ(run.Settings, before) << size;
  }
}

TEST_F(SettingsTest, MissingFileShowsNothing) {
  StartUp();
  const Settings before = run.Settings;
  // A missing file has its own outcome, apart from ReadError, and is no reason for a message.
  EXPECT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::NoFile);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(run.Settings, before);
}

TEST_F(SettingsTest, UnreadableFileIsALoadError) {
  StartUp();
  const Settings before = run.Settings;
  // A folder in the file's place cannot be opened even by root.
  fs::create_directory(ConfigHostPath());
  EXPECT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::ReadError);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Unable to read configuration file E:\\QUARNEX\\QRNSCOUT.CFG.");
  EXPECT_EQ(ui_.messages[0].caption, "Load Error");
  EXPECT_EQ(run.Settings, before);
}

TEST_F(SettingsTest, ValuesOutOfRangeFallBackFieldByField) {
  // One damaged value and what must be loaded for it. At most one of the two member pointers is
  // set; when both are null, the row is about SortAscending, the only field one byte wide.
  struct Case {
    const char* what;
    std::size_t at;
    std::uint16_t stored;
    std::size_t width;
    std::uint16_t Settings::* unsignedField;
    std::int16_t Settings::* signedField;
    int expected;
  };
  // The program lies on E:, so the start value of DriveIndex is 2.
  const std::vector<Case> cases = {
      {"DriveIndex 24", 129, 24, 2, &Settings::DriveIndex, nullptr, 2},
      {"DriveIndex 0xFFFF", 129, 0xFFFF, 2, &Settings::DriveIndex, nullptr, 2},
      {"DriveIndex 23", 129, 23, 2, &Settings::DriveIndex, nullptr, 23},
      {"DefaultSort 0", 131, 0, 2, nullptr, &Settings::DefaultSort, 1},
      {"DefaultSort 4", 131, 4, 2, nullptr, &Settings::DefaultSort, 1},
      {"DefaultSort -1", 131, 0xFFFF, 2, nullptr, &Settings::DefaultSort, 1},
      {"DefaultSort 3", 131, 3, 2, nullptr, &Settings::DefaultSort, 3},
      {"StartDirectory 256", 138, 256, 2, nullptr, &Settings::StartDirectory, 0},
      {"StartDirectory -1", 138, 0xFFFF, 2, nullptr, &Settings::StartDirectory, 0},
      {"StartDirectory 255", 138, 255, 2, nullptr, &Settings::StartDirectory, 255},
      {"SortAscending 2", 135, 2, 1, nullptr, nullptr, 1},
      {"SortAscending 255", 135, 255, 1, nullptr, nullptr, 1},
      {"SortAscending 0", 135, 0, 1, nullptr, nullptr, 0},
  };
  // Each row spoils one field of an otherwise valid image. DriveIndex counts from C:, so 2 is E:,
  // 23 is Z: and 24 has no letter. DefaultSort allows 1 to 3 and StartDirectory 0 to 255; a stored
  // 0xFFFF reads as -1 in these signed fields. StartDirectory is spoiled at 138, the copy that
  // counts.
  for (const Case& c : cases) {
    StartUp();
    SettingsFileImage image = PlausibleImage(11);
    if (c.width == 2) {
      PutU16(image, c.at, c.stored);
    } else {
      image[c.at] = static_cast<std::uint8_t>(c.stored);
    }
    WriteConfig(image);
    ui_.messages.clear();
    ASSERT_EQ(LoadSettings(run.Settings, run.Dos, kProgramDir, ui_), LoadOutcome::Loaded) << c.what;
    const Settings& s = run.Settings;
    const int got = c.unsignedField != nullptr ? s.*c.unsignedField
                    : c.signedField != nullptr ? s.*c.signedField
                                               : s.SortAscending;
    EXPECT_EQ(got, c.expected) << c.what;
    // Everything else still comes from the file.
    EXPECT_EQ(s.CopyPath.Bytes[0], 40) << c.what;
    // This field has no range to keep, so its random bytes must come through unchanged.
    EXPECT_EQ(s.BrowseColumns, GetU16(image, 140)) << c.what;
    EXPECT_EQ(s.ModPlayer.External, image[144]) << c.what;
    EXPECT_TRUE(ui_.messages.empty()) << c.what;
  }
}

TEST_F(SettingsTest, SaveReportsAndKeepsTheSavedSum) {
  StartUp();
  // An arbitrary mark that a recomputed sum is unlikely to equal. Saving must leave it alone, so
  // bringing the saved sum up to date is left to the caller.
  run.Settings.SavedChangeSum = 4321;
  ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Configuration file saved.");
  EXPECT_EQ(ui_.messages[0].caption, "Save Completed");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(run.Settings.SavedChangeSum, 4321u);
  EXPECT_EQ(ReadConfig().size(), 1544u);
  EXPECT_FALSE(fs::exists(ProgramHostDir() / "QRNSCOUT.TMP"));
}

TEST_F(SettingsTest, SaveReplacesAFileOfAnyLetterCase) {
  StartUp();
  tmp_.Write("QUARNEX/qrnscout.cfg", "old");
  ASSERT_TRUE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_));
  EXPECT_EQ(ReadHostFile(ProgramHostDir() / "qrnscout.cfg").size(), 1544u);
  // The new contents went into the file under its existing lower-case name, with no second,
  // upper-case one created beside it.
  EXPECT_FALSE(fs::exists(ConfigHostPath()));
}

TEST_F(SettingsTest, FailedSaveLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    void (*block)(const fs::path& programDir);
  };
  const std::vector<Case> cases = {
      {"temporary file cannot be created", [](const fs::path& dir) { fs::create_directory(dir / "QRNSCOUT.TMP"); }},
      {"old file cannot be replaced",
       [](const fs::path& dir) {
         fs::remove(dir / "QRNSCOUT.CFG");
         // A folder with something in it cannot be replaced by a file, so the save fails only
         // after its temporary file could be written.
         fs::create_directories(dir / "QRNSCOUT.CFG" / "INSIDE");
       }},
      {"program directory is gone", [](const fs::path& dir) { fs::remove_all(dir); }},
  };
  for (const Case& c : cases) {
    // Each case damages the program folder, one by removing it, so it is built afresh every time.
    fs::remove_all(ProgramHostDir());
    fs::create_directories(ProgramHostDir());
    StartUp();
    WriteConfig(std::string(1544, 'K'));
    c.block(ProgramHostDir());
    // Read after the blocking step, because in two of the cases that step has already taken the
    // old file away.
    const std::string before = ReadIfFile(ConfigHostPath());
    ui_.messages.clear();

    EXPECT_FALSE(SaveSettings(run.Settings, run.Dos, kProgramDir, ui_)) << c.what;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.what;
    EXPECT_EQ(ui_.messages[0].text, "Unable to write configuration file E:\\QUARNEX\\QRNSCOUT.CFG.") << c.what;
    EXPECT_EQ(ui_.messages[0].caption, "Save Error") << c.what;
    EXPECT_EQ(ReadIfFile(ConfigHostPath()), before) << c.what;
    std::error_code ec;
    // Asks for a regular file, not mere existence: in the first case the test itself put a folder
    // under this name. The error code keeps the check from throwing on failure.
    EXPECT_FALSE(fs::is_regular_file(ProgramHostDir() / "QRNSCOUT.TMP", ec)) << c.what;
  }
}

TEST_F(SettingsTest, SaveOnAFullDiskLeavesTheOldFileWhole) {
  StartUp();
  const std::string old(1544, 'K');
  WriteConfig(old);
  run.Settings.GifViewer.Command.Assign("C:\\VIEW.EXE");
  const Settings before = run.Settings;
  // Kept outside the block so that the result is examined after the limit is lifted; otherwise the
  // test's own output to a file could run into it.
  bool saved = true;
  {
    // Room for part of the 1544 bytes only.
    ScopedFileSizeLimit full(1000);
    ASSERT_TRUE(full.active());
    // The limit of 1000 bytes lets the temporary file be created and partly written, so the
    // failure comes in mid-write, unlike in the cases above.
    saved = SaveSettings(run.Settings, run.Dos, kProgramDir, ui_);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{"Unable to write configuration file E:\\QUARNEX\\QRNSCOUT.CFG."});
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_EQ(ui_.messages[0].caption, "Save Error");
  EXPECT_EQ(ReadConfig(), old);
  // The partly written file has to be cleaned up as well, not just kept from replacing the old
  // one.
  EXPECT_FALSE(fs::exists(ProgramHostDir() / "QRNSCOUT.TMP"));
  EXPECT_EQ(run.Settings, before);
}

}  // namespace
}  // namespace quarnex::test
