// PREFS on the scripted seam: the controls it opens with, OK's copy path
// test (by full path, in the named folder, never moving a current
// directory), what OK stores, Cancel, the 127-character field, and the
// folder chooser behind "Browse...".
#include <gtest/gtest.h>

#include <filesystem>

#include "options/preferences.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_.path() / "SUB");
    dos_.MapDrive('E', tmp_.path());
    // Nobody, not even root, creates a file in /proc.
    dos_.MapDrive('P', "/proc");
    settings_.DefaultSort = 1;
    settings_.SortAscending = 1;
    settings_.BrowseColumns = kColumnSize | kColumnDate;
    settings_.CopyPath.Assign("E:\\SUB\\");
  }

  // Opens PREFS with one script and returns the window it had.
  ScriptedWindow& Run(std::function<void(ScriptedWindow&)> script) {
    ui_.modalScripts[kPrefsResource].push_back(std::move(script));
    RunPreferences(settings_, dos_, ui_, 4);
    return *ui_.windows.back();
  }

  // OK with this copy path typed and everything else as it opened.
  ScriptedWindow& OkWith(const std::string& path) {
    return Run([path](ScriptedWindow& w) {
      w.Type(kPrefsCopyPath, path);
      w.Press(kPrefsOk);
    });
  }

  bool NoTestFileLeft() const {
    for (const auto& entry : fs::recursive_directory_iterator(tmp_.path())) {
      if (entry.path().filename() == "QRNSCOUT.TST" && entry.is_regular_file()) return false;
    }
    return true;
  }

  TempDir tmp_;
  DosSystem dos_;
  Settings settings_;
  ScriptedUi ui_;
};

TEST_F(PreferencesTest, OpensWithTheSettings) {
  const struct {
    std::int16_t sort;
    std::uint8_t ascending;
    std::uint16_t columns;
    std::vector<int> on;
    std::vector<int> off;
  } cases[] = {
      {1, 1, 0, {351, 354}, {352, 353, 355, 356, 357, 358}},
      {2, 0, kColumnSize, {352, 355, 356}, {351, 353, 354, 357, 358}},
      {3, 7, kColumnDate | kColumnPath, {353, 354, 357, 358}, {351, 352, 355, 356}},
      // A sort outside 1..3 checks no sort button; bits above 2 show nothing.
      {9, 1, 0xFFF8, {354}, {351, 352, 353, 355, 356, 357, 358}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sort);
    settings_.DefaultSort = c.sort;
    settings_.SortAscending = c.ascending;
    settings_.BrowseColumns = c.columns;
    ScriptedWindow& w = Run([](ScriptedWindow& win) { win.Press(kPrefsCancel); });
    for (const int id : c.on) EXPECT_TRUE(w.CheckedOf(id)) << id;
    for (const int id : c.off) EXPECT_FALSE(w.CheckedOf(id)) << id;
    EXPECT_EQ(w.TextOf(kPrefsCopyPath), "E:\\SUB\\");
    EXPECT_EQ(w.request.resource, ResourceId::Prefs);
    EXPECT_EQ(w.request.owner, 4);
  }
}

TEST_F(PreferencesTest, OkStoresWhatTheControlsHold) {
  settings_.BrowseColumns = 0xFFFF;
  const std::string before = dos_.CurrentDirectory();
  ScriptedWindow& w = Run([](ScriptedWindow& win) {
    win.ChooseRadio(kPrefsSortDate, kPrefsSortName, kPrefsSortDate);
    win.ChooseRadio(kPrefsDescending, kPrefsAscending, kPrefsDescending);
    win.Check(kPrefsShowSize, false);
    win.Check(kPrefsShowDate, true);
    win.Check(kPrefsShowPath, true);
    win.Type(kPrefsCopyPath, "e:\\sub");
    win.Press(kPrefsOk);
  });
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.result, kPrefsOk);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(settings_.DefaultSort, 3);
  EXPECT_EQ(settings_.SortAscending, 0);
  // Every bit above the three columns is cleared.
  EXPECT_EQ(settings_.BrowseColumns, kColumnDate | kColumnPath);
  // As typed, with a backslash: neither upper-cased nor made absolute.
  EXPECT_EQ(settings_.CopyPath.Text(), "e:\\sub\\");
  EXPECT_TRUE(NoTestFileLeft());
  EXPECT_EQ(dos_.CurrentDirectory(), before);
}

TEST_F(PreferencesTest, TheCopyPathTextAsOkStoresIt) {
  const struct {
    std::string typed;
    std::string stored;
  } cases[] = {
      {"", ".\\"},
      {"E:\\SUB", "E:\\SUB\\"},
      {"E:\\SUB\\", "E:\\SUB\\"},
      {"E:\\", "E:\\"},
      {"E:", "E:\\"},
      {"SUB", "SUB\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CopyPathFromField(c.typed), c.stored);
    settings_.CopyPath.Assign("X");
    dos_.SetCurrentDrive('E');
    ASSERT_TRUE(dos_.ChangeDirectory("E:\\"));
    ScriptedWindow& w = OkWith(c.typed);
    EXPECT_FALSE(w.open);
    EXPECT_EQ(settings_.CopyPath.Text(), c.stored);
  }
}

TEST_F(PreferencesTest, AFailedTestKeepsTheDialogOpenAndStoresNothing) {
  const struct {
    std::string typed;
    std::string_view message;
  } cases[] = {
      {"E:\\MISSING", kCopyPathMissing},
      {"E:\\SUB\\MISSING\\", kCopyPathMissing},
      {"Q:\\", kCopyPathMissing},  // a drive without a folder
      {"P:\\", kCopyPathWriteProtected},
      {"P:\\self", kCopyPathWriteProtected},
  };
  // The DOS current directory of each drive, before and after.
  ASSERT_TRUE(dos_.ChangeDirectory("E:\\SUB", false));
  const std::string eBefore = dos_.CurrentDirectoryOf('E');
  const char driveBefore = dos_.CurrentDrive();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui_.messages.clear();
    const Settings before = settings_;
    bool openAfterOk = false;
    Run([&](ScriptedWindow& w) {
      w.ChooseRadio(kPrefsSortSize, kPrefsSortName, kPrefsSortDate);
      w.Type(kPrefsCopyPath, c.typed);
      w.Press(kPrefsOk);
      openAfterOk = w.open;
      w.Press(kPrefsCancel);
    });
    EXPECT_TRUE(openAfterOk);
    ASSERT_EQ(ui_.messages.size(), 1U);
    EXPECT_EQ(ui_.messages[0].text, c.message);
    EXPECT_EQ(ui_.messages[0].caption, "Error!");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(ui_.messages[0].owner, ui_.windows.back()->Id());
    EXPECT_EQ(settings_, before);
    EXPECT_EQ(dos_.CurrentDirectoryOf('E'), eBefore);
    EXPECT_EQ(dos_.CurrentDrive(), driveBefore);
  }
  // Then a good path in the same dialog is stored.
  Run([](ScriptedWindow& w) {
    w.Type(kPrefsCopyPath, "E:\\MISSING");
    w.Press(kPrefsOk);
    w.Type(kPrefsCopyPath, "E:\\");
    w.Press(kPrefsOk);
  });
  EXPECT_EQ(settings_.CopyPath.Text(), "E:\\");
  EXPECT_TRUE(ui_.leftOpen.empty());
}

// A folder named QRNSCOUT.TST blocks the test file where it stands, so it
// shows in which folder the test was made.
TEST_F(PreferencesTest, TheTestIsMadeInTheNamedFolder) {
  fs::create_directories(tmp_.path() / "SUB" / "QRNSCOUT.TST");
  ASSERT_TRUE(dos_.SetCurrentDrive('E'));
  ASSERT_TRUE(dos_.ChangeDirectory("E:\\SUB"));
  const struct {
    std::string typed;
    CopyPathCheck expected;
  } cases[] = {
      {"E:\\", CopyPathCheck::Usable},                // the root, not E:'s current directory
      {"E:", CopyPathCheck::Usable},                  // the same
      {"", CopyPathCheck::WriteProtected},            // "." is the current directory, SUB
      {"..\\SUB", CopyPathCheck::WriteProtected},
      {"E:\\SUB\\", CopyPathCheck::WriteProtected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CheckCopyPath(dos_, CopyPathFromField(c.typed)), c.expected);
    EXPECT_EQ(dos_.CurrentDirectory(), "E:\\SUB");
  }
  EXPECT_TRUE(fs::is_directory(tmp_.path() / "SUB" / "QRNSCOUT.TST"));
  EXPECT_FALSE(fs::exists(tmp_.path() / "QRNSCOUT.TST"));
}

TEST_F(PreferencesTest, ALongCopyPathIsTestedAsItIsStored) {
  // A folder whose DOS path is exactly 127 characters: E:\ + 60 + \ + 63.
  const std::string a(60, 'A'), b(63, 'B');
  fs::create_directories(tmp_.path() / a / b);
  const std::string folder = "E:\\" + a + "\\" + b;
  ASSERT_EQ(folder.size(), kPrefsCopyPathField);
  const struct {
    const char* what;
    std::string typed;
  } cases[] = {
      {"127 characters", folder},
      {"with its backslash", folder + "\\"},
      // The field takes no more than 127; what a longer text would add is not
      // tested and not stored.
      {"more than the field holds", folder + "\\MISSING\\AND\\MORE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    settings_.CopyPath.Assign("X");
    ScriptedWindow& w = OkWith(c.typed);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(w.open);
    EXPECT_EQ(settings_.CopyPath.Text(), folder + "\\");
    EXPECT_EQ(settings_.CopyPath.Length(), kCopyPathLength);
  }
  // A missing folder of 127 characters is refused in full.
  const std::string missing = "E:\\" + a + "\\" + std::string(63, 'C');
  settings_.CopyPath.Assign("X");
  ScriptedWindow& w = OkWith(missing + "\\");
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_EQ(ui_.messages[0].text, kCopyPathMissing);
  EXPECT_EQ(settings_.CopyPath.Text(), "X");
  w.Press(kPrefsCancel);
}

TEST_F(PreferencesTest, CancelChangesNothing) {
  const Settings before = settings_;
  for (const int id : {kPrefsCancel, kIdCancel}) {
    ScriptedWindow& w = Run([id](ScriptedWindow& win) {
      win.ChooseRadio(kPrefsSortSize, kPrefsSortName, kPrefsSortDate);
      win.Check(kPrefsShowPath, true);
      win.Type(kPrefsCopyPath, "E:\\");
      win.Press(id);
    });
    EXPECT_FALSE(w.open);
    EXPECT_EQ(w.result, kPrefsCancel);
    EXPECT_EQ(settings_, before);
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PreferencesTest, BrowseFillsTheFieldInDosForm) {
  fs::create_directories(tmp_.path() / "Copies here");
  ui_.folderAnswers = {tmp_.path() / "Copies here", std::nullopt};
  std::vector<std::string> seen;
  Run([&seen](ScriptedWindow& w) {
    w.Press(kPrefsBrowse);
    seen.push_back(w.TextOf(kPrefsCopyPath));
    w.Press(kPrefsBrowse);  // cancelled: the field keeps its text
    seen.push_back(w.TextOf(kPrefsCopyPath));
    w.Press(kPrefsOk);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"E:\\Copies here\\", "E:\\Copies here\\"}));
  EXPECT_EQ(settings_.CopyPath.Text(), "E:\\Copies here\\");
  // The chooser starts in the folder the field named, and belongs to PREFS.
  ASSERT_EQ(ui_.dialogs.size(), 2U);
  EXPECT_EQ(ui_.dialogs[0].resource, "PICKFOLDER:Default Copy Path");
  EXPECT_EQ(fs::path(ui_.dialogs[0].fields.at(0)), tmp_.path() / "SUB");
  EXPECT_EQ(ui_.dialogs[0].owner, ui_.windows.back()->Id());
  EXPECT_EQ(fs::path(ui_.dialogs[1].fields.at(0)), tmp_.path() / "Copies here");
}

TEST_F(PreferencesTest, BrowseRefusesAFolderTooLongForTheField) {
  const std::string deep(140, 'D');
  fs::create_directories(tmp_.path() / deep);
  ui_.folderAnswers = {tmp_.path() / deep};
  std::string field;
  Run([&field](ScriptedWindow& w) {
    w.Press(kPrefsBrowse);
    field = w.TextOf(kPrefsCopyPath);
    w.Press(kPrefsCancel);
  });
  EXPECT_EQ(field, "E:\\SUB\\");
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_NE(ui_.messages[0].text.find("longer than 128 characters"), std::string::npos);
}

}  // namespace
}  // namespace quarnex::test
