#include "browse/export_copy.hpp"

#include <gtest/gtest.h>

#include "browse/memory_list_control.hpp"
#include "browse/copy_fixture.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

class ExportCopyTest : public CopyFixture {
 protected:
  // The size and date columns are set before a test loads its listing. Expected lines are built
  // under this setting, so a test that changes BrowseColumns changes the text it has to expect.
  void SetUp() override {
    CopyFixture::SetUp();
    run.Settings.BrowseColumns = kColumnSize | kColumnDate;
  }
  // The four files of \GAMES\ by name, one line each: A.TXT, B.TXT,
  // BIG.DAT, GONE.TXT are lines 1 to 4 and record numbers 0 to 3.
  void Load() {
    Open(GamesDisc());
    list.LoadDirectory(kSortByName, 0, true);
    ASSERT_EQ(list.LineCount(), 4);
    ASSERT_EQ(list.RecNo(3), 2);
  }
  void MarkLines(std::initializer_list<int> lines) {
    for (int i : lines) list.SetMark(i, 1);
  }
  // Builds the expected text with the list's own formatter, so it follows the columns set at the
  // time of the call.
  std::string Formatted(int line) {
    FileRecord rec;
    return list.FormatLine(line, rec, true, true);
  }
  // Counts every non-zero mark byte, whatever its value.
  int MarkedCount() const {
    int n = 0;
    for (std::uint8_t m : list.Marks()) n += m != 0 ? 1 : 0;
    return n;
  }
  DialogResponse Answer(int result) { return DialogResponse{result, {}}; }

  // Declared ahead of list, which is constructed with it; members are built in this order and
  // destroyed in reverse. The 4 passed to list is the owner window that the tests expect on its
  // dialogs and messages.
  MemoryListControl control{80};
  BrowseList list{run, ui, control, 4};
};

TEST_F(ExportCopyTest, ExportAppendsTheMarkedLines) {
  Load();
  // Text already in the file shows whether the export appends or overwrites.
  WriteHost(work.path() / "EXPORT.LST", "earlier\r\n");
  MarkLines({1, 3, 4});
  ui.saveAnswers.push_back("EXPORT.LST");
  ExportMarked(list);
  const std::string expected = "earlier\r\n" + Formatted(1) + "\r\n" + Formatted(3) + "\r\n" + Formatted(4) + "\r\n";
  EXPECT_EQ(ReadHost(work.path() / "EXPORT.LST"), expected);
  EXPECT_EQ(Formatted(1).substr(0, 7), "*A.TXT ");
  // The Save As dialog offered EXPORT.LST, owned by the window.
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].fields.at(0), "EXPORT.LST");
  EXPECT_EQ(ui.dialogs[0].owner, 4);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"eXport file created"});
  EXPECT_EQ(ui.messages[0].caption, "Export Completed");
  EXPECT_EQ(MarkedCount(), 3);  // export leaves the marks
}

// The columns change between two exports while the listing is not loaded again. Both go to the
// same file, so the second line, with the date column, follows the first.
TEST_F(ExportCopyTest, ExportTakesTheColumnsOfTheMoment) {
  Load();
  MarkLines({2});
  run.Settings.BrowseColumns = kColumnSize;
  ui.saveAnswers.push_back("E:\\OUT.LST");
  ExportMarked(list);
  run.Settings.BrowseColumns = kColumnSize | kColumnDate;
  ui.saveAnswers.push_back("E:\\OUT.LST");
  ExportMarked(list);
  EXPECT_EQ(ReadHost(work.path() / "OUT.LST"), "*B.TXT           2500 second file\r\n"
                                                "*B.TXT           2500 00-00-80 second file\r\n");
}

TEST_F(ExportCopyTest, ExportFailures) {
  Load();
  ExportMarked(list);  // nothing marked
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"No files marked for export listing!"});
  EXPECT_EQ(ui.messages[0].caption, "Export Error");
  EXPECT_TRUE(ui.dialogs.empty());

  MarkLines({1});
  ui.messages.clear();
  // One answer is taken per call, in this order: cancel, an empty name, a path in a missing
  // folder. The export with nothing marked used none, as it stops before the dialog opens.
  ui.saveAnswers = {std::nullopt, std::string(), std::string("E:\\NOPE\\X.LST")};
  ExportMarked(list);  // cancelled
  ExportMarked(list);  // empty name
  EXPECT_TRUE(ui.messages.empty());
  ExportMarked(list);  // a folder that does not exist
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Error opening output file."});
  EXPECT_EQ(ui.messages[0].caption, "Export Error");
  EXPECT_TRUE(fs::is_empty(CopyFolder()));
  EXPECT_FALSE(fs::exists(work.path() / "EXPORT.LST"));
}

// Save As gives a DOS path; one longer than the 128 characters a name may
// have is refused (cut, it would name another file) and asked for again from
// where the person was, until a name fits or the person cancels.
TEST_F(ExportCopyTest, ExportAsksAgainForAPathLongerThan128Characters) {
  Load();
  MarkLines({1});
  // The drive prefix takes 3 characters and the extension 4, so 3 + 121 + 4 = 128 is the longest
  // path accepted. One more L makes 129.
  const std::string fits = "E:\\" + std::string(121, 'L') + ".LST";  // 128 characters
  const std::string tooLong = "E:\\" + std::string(122, 'L') + ".LST";
  ASSERT_EQ(fits.size(), 128u);
  ui.saveAnswers = {tooLong, fits};
  ExportMarked(list);
  ASSERT_EQ(ui.dialogs.size(), 2u);
  EXPECT_EQ(ui.dialogs[0].fields.at(0), "EXPORT.LST");
  EXPECT_EQ(ui.dialogs[1].resource, "SAVEAS:Save As");
  // The second dialog starts from the refused path and not from EXPORT.LST, so the typed name is
  // not lost.
  EXPECT_EQ(ui.dialogs[1].fields.at(0), tooLong);
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{
                                   "The path " + tooLong + " is longer than 128 characters. Please choose a shorter one.",
                                   "eXport file created"}));
  EXPECT_EQ(ui.messages[0].caption, "Save As");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(ui.messages[0].owner, 4);
  EXPECT_EQ(ReadHost(work.path() / fits.substr(3)), Formatted(1) + "\r\n");
  // Without the 3 characters of the drive prefix, 125 remain of a path cut to 128. That name would
  // end in ".LS", and no such file may appear.
  EXPECT_FALSE(fs::exists(work.path() / tooLong.substr(3, 125)));  // the path cut to 128

  // Cancelled after the refusal: nothing is written.
  ui.dialogs.clear();
  ui.messages.clear();
  ui.saveAnswers = {tooLong, std::nullopt};
  EXPECT_EQ(ChooseExportName(ui, run.Dos, 4), std::nullopt);
  EXPECT_EQ(ui.dialogs.size(), 2u);
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(ExportCopyTest, CopyConfirmsTheTotalsOfTheMarkedFiles) {
  Load();
  MarkLines({1, 2});
  // Two answers for two calls: the first copy is cancelled at the confirmation, the second goes
  // ahead with the same marks.
  ui.dialogAnswers[ResourceId::CopyOk] = {Answer(kConfirmCopyCancel), Answer(kConfirmCopyOk)};
  CopyMarked(list);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].resource, "COPYOK");
  EXPECT_EQ(ui.dialogs[0].owner, 4);
  EXPECT_EQ(ui.dialogs[0].fields.at(291), "2");
  // The totals cover the marked files only: 1000 + 2500 = 3500 bytes in 2 files.
  EXPECT_EQ(ui.dialogs[0].fields.at(292), "3500");
  // Cancelled: nothing copied, the marks stay.
  EXPECT_TRUE(fs::is_empty(CopyFolder()));
  EXPECT_EQ(MarkedCount(), 2);

  // Puts the selection away from the top, so that the check after the copy can tell a kept
  // selection from one reset to 0.
  list.SetSelection(2);
  CopyMarked(list);
  EXPECT_EQ(ReadHost(CopyFolder() / "A.TXT"), Bytes(1000, 1));
  EXPECT_EQ(ReadHost(CopyFolder() / "B.TXT"), Bytes(2500, 2));
  EXPECT_FALSE(fs::exists(CopyFolder() / "BIG.DAT"));
  EXPECT_EQ(MarkedCount(), 0);
  // Clearing the marks must also reach the text shown in the control, where the mark column is
  // blank again.
  EXPECT_EQ(control.Lines()[0].substr(0, 1), " ");
  EXPECT_EQ(list.Selection(), 2);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ExportCopyTest, CopyOfTheSelectedFileLeavesNoMarksToClear) {
  Load();
  list.SetSelection(2);
  ui.dialogAnswers[ResourceId::CopyOk] = {Answer(kConfirmCopyOk)};
  CopyMarked(list);
  EXPECT_EQ(ui.dialogs[0].fields.at(291), "1");
  EXPECT_EQ(ui.dialogs[0].fields.at(292), "40000");
  EXPECT_EQ(ReadHost(CopyFolder() / "BIG.DAT"), Bytes(40000, 3));
  EXPECT_FALSE(fs::exists(CopyFolder() / "A.TXT"));
}

TEST_F(ExportCopyTest, MarksAreClearedWhenTheCopyStopsForLackOfSpace) {
  Load();
  MarkLines({1, 2, 3, 4});
  // 100 free bytes are fewer than the 1000 of A.TXT, so the copy stops with nothing written. The
  // marks go all the same, unlike after a cancelled confirmation.
  run.FreeSpace = [](std::string_view) { return std::int64_t{100}; };
  ui.dialogAnswers[ResourceId::CopyOk] = {Answer(kConfirmCopyOk)};
  CopyMarked(list);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Insufficient disk space on hard drive to copy files"});
  EXPECT_TRUE(fs::is_empty(CopyFolder()));
  EXPECT_EQ(MarkedCount(), 0);
}

TEST_F(ExportCopyTest, CopyOnAnEmptyListingDoesNothing) {
  DiscDescription d = GamesDisc();
  d.AddDirectory("\\EMPTY\\");
  Open(d);
  list.LoadDirectory(kSortByName, 1, true);
  ASSERT_EQ(list.LineCount(), 0);
  CopyMarked(list);
  ExportMarked(list);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"No files marked for export listing!"});
}

}  // namespace
}  // namespace quarnex::test
