/*
 * Checks how files picked from a disc catalog are copied into the configured copy path, from the
 * pure rules for paths, buffer sizes and names up to whole runs. A typical test builds a small
 * disc on drive D:, opens it through the store, and hands CopyFiles a list of file record numbers.
 * The outcome is then read from three places: the host folder behind the copy path, the messages
 * the test UI recorded, and the progress display's recorded updates. Settings, memory, free space
 * and the cancel point sit in the shared fixture objects, so a test changes them there before it
 * calls the copy. CopyOneFile is called directly where the exact result code matters, since
 * CopyFiles folds failures into one message.
 */
#include "browse/copy_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <iterator>

#include "browse/copy_fixture.hpp"
#include "common/host_file_time.hpp"
#include "platform/drive_map.hpp"
#include "support/image_drive.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

TEST(CopyRules, SourceDirectory) {
  struct {
    const char* path;
    const char* dir;
  } const cases[] = {
      {"\\GAMES\\", "F:\\GAMES\\"}, {"\\GAMES", "F:\\GAMES\\"},    {"GAMES\\", "F:\\GAMES\\"},
      {"C:\\GAMES\\", "F:\\GAMES\\"}, {"C:GAMES", "F:GAMES\\"},    {":\\GAMES\\", "F:\\GAMES\\"},
      {"", "F:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CopySourceDirectory(c.path, 'F'), c.dir);
  }
}

// The buffer is the largest free block less 4096, capped at 16384. The cap is reached at 20480
// (20480 - 4096 = 16384), and one byte less gives 16383. A positive remainder is used however
// small, so 4097 gives 1 although 4096 gives 1024.
TEST(CopyRules, BufferSize) {
  // Below 4097 bytes the block less 4096 is no size at all: 1024 then.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {64LL << 20, 16384}, {20480, 16384}, {20479, 16383}, {6000, 1904}, {5120, 1024},
      {5119, 1023},        {5000, 904},    {4097, 1},      {4096, 1024}, {3000, 1024}};
  for (const auto& [block, size] : cases) EXPECT_EQ(CopyBufferSize(block), size) << block;
}

// Two dots in a row are refused anywhere in a name, so A..TXT fails although it names no parent
// folder. Both slashes, a colon and control characters, 0x7F among them, are refused as well.
TEST(CopyRules, PlainFileNames) {
  for (const char* good : {"A.TXT", "README", "X~1.ZIP", "A.B"}) EXPECT_TRUE(IsPlainFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "..\\X.TXT", "A..TXT", "SUB\\X.TXT", "SUB/X.TXT", "E:X.TXT", "A\tB", "A\x7F"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
}

// Adds nothing to the fixture but a suite name of its own. GoogleTest builds a new fixture object
// for each test, so changed settings do not reach the next test, but a loop inside a test must
// reset the recorded state itself.
class CopyFilesTest : public CopyFixture {};

TEST_F(CopyFilesTest, CopiesEachFileWithItsProgress) {
  Open(GamesDisc());
  // The older file is longer than the disc's 1000 bytes, so a copy that wrote over it without
  // cutting it would leave a tail of z and fail the comparison below.
  WriteHost(CopyFolder() / "A.TXT", std::string(5000, 'z'));  // overwritten without asking
  // Record numbers in the catalog, not positions in a selection: 0 is A.TXT, 1 is B.TXT and 2 is
  // BIG.DAT. Record 1 is left out so that the test can see that an unlisted file stays behind.
  const std::vector<std::int32_t> list = {0, 2};
  CopyFiles(store, run.Settings, ui, list);
  // The index into the message list is evaluated only when the check fails, and then the list
  // holds at least one entry.
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  EXPECT_EQ(ReadHost(CopyFolder() / "A.TXT"), Bytes(1000, 1));
  EXPECT_EQ(ReadHost(CopyFolder() / "BIG.DAT"), Bytes(40000, 3));
  EXPECT_FALSE(fs::exists(CopyFolder() / "B.TXT"));

  ASSERT_EQ(CopyProgress().size(), 1u);
  const ProgressRecord p = CopyProgress()[0];
  EXPECT_EQ(p.resource, ResourceId::DoCopy);
  EXPECT_EQ(p.caption, "Copying Files");
  EXPECT_EQ(p.text, "Standby, Copying Files...");
  EXPECT_FALSE(p.open);
  // Before each block of 16384 bytes; the final count never shows.
  const std::vector<std::pair<int, std::string>> updates = {
      {296, "A.TXT"},   {297, "0/1000"},      {298, "0/41000"},
      {296, "BIG.DAT"}, {297, "0/40000"},     {298, "1000/41000"},
      {296, "BIG.DAT"}, {297, "16384/40000"}, {298, "17384/41000"},
      {296, "BIG.DAT"}, {297, "32768/40000"}, {298, "33768/41000"},
  };
  // Compares order as well as content. Field 296 takes the name, 297 the bytes of the current file
  // and 298 those of the whole run. BIG.DAT goes out as 16384 + 16384 + 7232 bytes, so its last
  // shown count is 32768, and the run's is 1000 + 32768 = 33768 of 41000.
  EXPECT_EQ(p.updates, updates);
  // The current directory is back where it was.
  EXPECT_EQ(run.Dos.CurrentDirectory(), "E:\\");
}

TEST_F(CopyFilesTest, AMissingFileFailsAloneAndIsReportedOnce) {
  Open(GamesDisc());
  // Record 3 is in the catalog with a size of 10 but has no file to open. Listing it twice shows
  // that two failures still give a single message, and that the files after each of them are
  // copied.
  const std::vector<std::int32_t> list = {3, 0, 3, 1};
  CopyFiles(store, run.Settings, ui, list);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Error While Copying"});
  EXPECT_EQ(ui.messages[0].caption, "Copy Error");
  EXPECT_EQ(ReadHost(CopyFolder() / "A.TXT"), Bytes(1000, 1));
  EXPECT_EQ(ReadHost(CopyFolder() / "B.TXT"), Bytes(2500, 2));
  // The failed file's recorded size still counts in the running total.
  ASSERT_EQ(CopyProgress().size(), 1u);
  // The missing file fails before it updates the display, so the first three entries belong to
  // A.TXT. The total counts the repeated record twice: 10 + 1000 + 10 + 2500 = 3520, and 10 of it
  // is already behind when A.TXT starts.
  const auto u = CopyProgress()[0].updates;
  ASSERT_GE(u.size(), 3u);
  EXPECT_EQ(u[2], (std::pair<int, std::string>{298, "10/3520"}));
}

// Cancel in DOCOPY: checked before each file and after each full block of
// one. A, B (one block each) and BIG (16384 + 16384 + 7232 bytes) give the
// checks 1 before A, 2 before B, 3 before BIG, 4 and 5 inside BIG.
TEST_F(CopyFilesTest, CancelKeepsTheFilesCompleteAndRemovesThePartOne) {
  Open(GamesDisc());
  const std::vector<std::int32_t> list = {0, 1, 2};
  const struct {
    int cancelAt;
    std::vector<std::string> kept;
    const char* message;  // nullptr: the copy ran to its end, nothing said
  } cases[] = {
      {1, {}, "Copying cancelled: 0 of 3 files copied."},
      {2, {"A.TXT"}, "Copying cancelled: 1 of 3 files copied."},
      {3, {"A.TXT", "B.TXT"}, "Copying cancelled: 2 of 3 files copied."},
      {4, {"A.TXT", "B.TXT"}, "Copying cancelled: 2 of 3 files copied."},
      {5, {"A.TXT", "B.TXT"}, "Copying cancelled: 2 of 3 files copied."},
      {6, {"A.TXT", "B.TXT", "BIG.DAT"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cancelAt);
    // Each pass starts from an empty folder, empty records and a check counter at zero. Without
    // that, files kept by an earlier pass would count as copied, and the cancel would come at the
    // wrong check.
    fs::remove_all(CopyFolder());
    fs::create_directory(CopyFolder());
    ui.messages.clear();
    ui.progress.clear();
    ui.cancelChecks = 0;
    ui.cancelAtCheck = c.cancelAt;
    CopyFiles(store, run.Settings, ui, list);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(CopyFolder())) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to match the lists in the
    // table.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.kept);
    // Each case that keeps files keeps A.TXT, so its content can be checked without asking which
    // case this is.
    if (!names.empty()) {
      EXPECT_EQ(ReadHost(CopyFolder() / "A.TXT"), Bytes(1000, 1));
    }
    // The sixth check is never reached: BIG.DAT's last 7232 bytes do not fill a block, so checks
    // end at five and the copy completes.
    if (c.message == nullptr) {
      EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
      EXPECT_EQ(ReadHost(CopyFolder() / "BIG.DAT"), Bytes(40000, 3));
    } else {
      EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{c.message});
      EXPECT_EQ(ui.messages[0].caption, "Copying Files");
      EXPECT_EQ(ui.messages[0].owner, kMainWindow);
    }
    ASSERT_EQ(CopyProgress().size(), 1u);
    EXPECT_TRUE(CopyProgress()[0].cancellable);
    EXPECT_TRUE(CopyProgress()[0].workInCallersThread);
    EXPECT_TRUE(ui.AllProgressClosed());
  }
}

// A copy that does not finish leaves a file of that name as it was: the
// new content takes the name only once it is complete.
TEST_F(CopyFilesTest, AnOlderFileStaysWholeWhenItsCopyIsCancelled) {
  Open(GamesDisc());
  const std::vector<std::int32_t> list = {2};  // BIG.DAT: checks 1 before it, 2 and 3 inside it
  // Check 2 comes after 16384 bytes and check 3 after 32768, so both cancels fall when part of the
  // new content has already been read.
  for (const int cancelAt : {2, 3}) {
    SCOPED_TRACE(cancelAt);
    WriteHost(CopyFolder() / "BIG.DAT", "the older file");
    ui.messages.clear();
    ui.cancelChecks = 0;
    ui.cancelAtCheck = cancelAt;
    CopyFiles(store, run.Settings, ui, list);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Copying cancelled: 0 of 1 files copied."});
    EXPECT_EQ(ReadHost(CopyFolder() / "BIG.DAT"), "the older file");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(CopyFolder())) names.push_back(entry.path().filename().string());
    // Counts whatever is in the folder, so an unfinished copy under a different name would show up
    // here too.
    EXPECT_EQ(names, std::vector<std::string>{"BIG.DAT"}) << "nothing of the copy is left beside it";
  }
}

TEST_F(CopyFilesTest, AFailureBeforeTheCancelIsStillReported) {
  Open(GamesDisc());
  // GONE.TXT fails; the cancel comes inside BIG.DAT.
  const std::vector<std::int32_t> list = {3, 0, 2};
  // Checks 1 to 3 come before GONE.TXT, A.TXT and BIG.DAT, and check 4 after BIG.DAT's first 16384
  // bytes. Only A.TXT is complete by then, hence 1 of 3: the failed file is in the total but not
  // among the copied.
  ui.cancelAtCheck = 4;
  CopyFiles(store, run.Settings, ui, list);
  // The order matters: the cancel is announced first, the collected failure after it.
  EXPECT_EQ(ui.MessageTexts(),
            (std::vector<std::string>{"Copying cancelled: 1 of 3 files copied.", "Error While Copying"}));
  EXPECT_TRUE(fs::exists(CopyFolder() / "A.TXT"));
  EXPECT_FALSE(fs::exists(CopyFolder() / "BIG.DAT"));
}

TEST_F(CopyFilesTest, ResultCodes) {
  Open(GamesDisc());
  const ProgressId p = ui.OpenProgress(ResourceId::DoCopy, "", "", kMainWindow);
  // The last two arguments match a run made of this file alone: nothing copied before it, then its
  // own size as the total.
  EXPECT_EQ(CopyOneFile(store, run.Settings, ui, p, 0, 0, 1000), CopyResult::Done);
  EXPECT_EQ(CopyOneFile(store, run.Settings, ui, p, 3, 0, 10), CopyResult::SourceOpenFailed);
  // A folder where the copy should go cannot be created as a file.
  fs::create_directory(CopyFolder() / "B.TXT");
  EXPECT_EQ(CopyOneFile(store, run.Settings, ui, p, 1, 0, 2500), CopyResult::TargetCreateFailed);
  // The copy path on the disc itself: the file is not truncated.
  run.Settings.CopyPath.Assign("D:\\GAMES\\");
  EXPECT_EQ(CopyOneFile(store, run.Settings, ui, p, 0, 0, 1000), CopyResult::TargetCreateFailed);
  // Source and target are the same file here, so opening the target for writing would have emptied
  // the source before it was read.
  EXPECT_EQ(ReadHost(disc.path() / "GAMES" / "A.TXT"), Bytes(1000, 1));
  // The copy path still points at the disc, which has just given TargetCreateFailed. LowMemory now
  // comes back instead, so the memory check takes precedence over creating the target.
  run.Memory = MemoryBudget{run.Memory.freeMemory, 2999};
  EXPECT_EQ(CopyOneFile(store, run.Settings, ui, p, 0, 0, 1000), CopyResult::LowMemory);
}

TEST_F(CopyFilesTest, CopiesFromADiscImageAndNeverWritesOntoIt) {
  WriteTestDisc(GamesDisc());
  ImageDrive image;
  // Map returns an empty string on success and otherwise the reason, which becomes the skip text.
  // The catalog is opened only afterwards, so it is read through the image.
  if (const std::string why = image.Map(run.Dos, 'D', disc.path()); !why.empty()) GTEST_SKIP() << why;
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  CopyFiles(store, run.Settings, ui, std::vector<std::int32_t>{0, 1, 2});
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  EXPECT_EQ(ReadHost(CopyFolder() / "A.TXT"), Bytes(1000, 1));
  EXPECT_EQ(ReadHost(CopyFolder() / "B.TXT"), Bytes(2500, 2));
  EXPECT_EQ(ReadHost(CopyFolder() / "BIG.DAT"), Bytes(40000, 3));
  // The copy reads the image in place: no host copy is made on the way.
  EXPECT_EQ(image.CopiesLeft(), 0u);

  // A copy path on the image itself is refused; the image's file stays whole.
  const ProgressId p = ui.OpenProgress(ResourceId::DoCopy, "", "", kMainWindow);
  run.Settings.CopyPath.Assign("D:\\GAMES\\");
  EXPECT_EQ(CopyOneFile(store, run.Settings, ui, p, 0, 0, 1000), CopyResult::TargetCreateFailed);
  run.Settings.CopyPath.Assign("E:\\COPY\\");
  // The earlier run left this file behind. Removing it makes the checks below depend on the new
  // copy, which also shows that a refused target does not spoil the next call.
  fs::remove(CopyFolder() / "A.TXT");
  EXPECT_EQ(CopyOneFile(store, run.Settings, ui, p, 0, 0, 1000), CopyResult::Done);
  EXPECT_EQ(ReadHost(CopyFolder() / "A.TXT"), Bytes(1000, 1));
}

// A copy keeps the date of the file on the disc, from a folder and from an
// image alike, as a DOS copy does (not the time of the copy).
TEST_F(CopyFilesTest, CopiesKeepTheDiscFilesDates) {
  // The seconds are all even, so a DOS time stamp, which counts in steps of two seconds, can hold
  // them exactly.
  const std::time_t dates[] = {LocalTime(1994, 2, 3, 4, 5, 6), LocalTime(1993, 11, 30, 23, 59, 58),
                               LocalTime(1995, 6, 1, 12, 0, 0)};
  const char* names[] = {"A.TXT", "B.TXT", "BIG.DAT"};
  WriteTestDisc(GamesDisc());
  // The dates are set after the disc is written, since writing the files would stamp them with the
  // present time.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(SetFileTime(disc.path() / "GAMES" / names[i], dates[i]));
  const auto copiedDates = [this, &names] {
    std::vector<std::time_t> got;
    for (const char* name : names) {
      struct stat st {};
      // A copy that is missing yields 0, which matches none of the expected dates, so it fails the
      // comparison instead of going unnoticed.
      got.push_back(::stat((CopyFolder() / name).c_str(), &st) == 0 ? st.st_mtime : 0);
    }
    return got;
  };
  const std::vector<std::time_t> expected(std::begin(dates), std::end(dates));

  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  CopyFiles(store, run.Settings, ui, std::vector<std::int32_t>{0, 1, 2});
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  EXPECT_EQ(copiedDates(), expected) << "from a folder";

  // With the first copies gone, the second comparison can only see dates set by the copy from the
  // image. The catalog is closed before D: changes from folder to image and opened again after
  // that.
  for (const char* name : names) fs::remove(CopyFolder() / name);
  store.CloseCatalog();
  ImageDrive image;
  if (const std::string why = image.Map(run.Dos, 'D', disc.path()); !why.empty()) GTEST_SKIP() << why;
  store.ForgetDisc();
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  CopyFiles(store, run.Settings, ui, std::vector<std::int32_t>{0, 1, 2});
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  EXPECT_EQ(copiedDates(), expected) << "from an image";
}

TEST_F(CopyFilesTest, SmallLargestBlockCopiesInSmallBlocks) {
  Open(GamesDisc());
  // A largest block of 3500 leaves nothing after the 4096 are taken off, so blocks of 1024 are
  // used: 1024 + 1024 + 452 = 2500. With 5000 the block is 904: 904 + 904 + 692 = 2500. The counts
  // show the bytes done before each block, so 2500 itself does not appear.
  const struct {
    std::int64_t largestBlock;
    std::vector<std::string> counts;
  } cases[] = {
      {3500, {"0/2500", "1024/2500", "2048/2500"}},
      {5000, {"0/2500", "904/2500", "1808/2500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.largestBlock);
    ui.progress.clear();
    fs::remove(CopyFolder() / "B.TXT");
    run.Memory = MemoryBudget{run.Memory.freeMemory, c.largestBlock};
    CopyFiles(store, run.Settings, ui, std::vector<std::int32_t>{1});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadHost(CopyFolder() / "B.TXT"), Bytes(2500, 2));
    std::vector<std::string> counts;
    const auto displays = CopyProgress();
    ASSERT_EQ(displays.size(), 1u);
    for (const auto& [id, text] : displays[0].updates) {
      if (id == 297) counts.push_back(text);
    }
    EXPECT_EQ(counts, c.counts);
  }
}

TEST_F(CopyFilesTest, FreeSpaceOfTheCopyPathNeedsFivePercentToSpare) {
  Open(GamesDisc());
  std::vector<std::string> asked;
  std::int64_t free = 3674;  // A.TXT and B.TXT need 3500 x 1.05 = 3675
  // The callback holds free by reference, so assigning it later changes the answer for the second
  // run without installing a new callback.
  run.FreeSpace = [&](std::string_view path) {
    asked.emplace_back(path);
    return free;
  };
  const std::vector<std::int32_t> list = {0, 1};
  CopyFiles(store, run.Settings, ui, list);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Insufficient disk space on hard drive to copy files"});
  EXPECT_EQ(ui.messages[0].caption, "Copy Error");
  // The refusal comes before the progress display opens and before a file is created, and the
  // current directory is still put back.
  EXPECT_TRUE(CopyProgress().empty());
  EXPECT_TRUE(fs::is_empty(CopyFolder()));
  // The space is asked for once, with the copy path given without its closing backslash.
  EXPECT_EQ(asked, std::vector<std::string>{"E:\\COPY"});
  EXPECT_EQ(run.Dos.CurrentDirectory(), "E:\\");

  ui.messages.clear();
  // Exactly the needed amount is enough: 3675 passes where 3674 was refused.
  free = 3675;
  CopyFiles(store, run.Settings, ui, list);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(fs::exists(CopyFolder() / "B.TXT"));
}

TEST_F(CopyFilesTest, CopyPathThatCannotBeEntered) {
  Open(GamesDisc());
  // A folder that does not exist, an empty path and a drive that cannot be entered all end in the
  // same message, before a progress display opens.
  for (const char* path : {"E:\\NOWHERE\\", "", "Q:\\"}) {
    SCOPED_TRACE(path);
    ui.messages.clear();
    run.Settings.CopyPath.Assign(path);
    CopyFiles(store, run.Settings, ui, std::vector<std::int32_t>{0});
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Cannot access copy path - Please see Options:Preferences"});
    EXPECT_EQ(ui.messages[0].caption, "Copy Error");
    EXPECT_TRUE(CopyProgress().empty());
  }
}

// Names from the disc that would land outside the copy path are not copied;
// the files beside them are.
TEST_F(CopyFilesTest, NamesThatLeaveTheCopyPathAreNotCopied) {
  const char* const unsafe[] = {"..\\OUT.TXT", "SUB\\OUT.TXT", "E:OUT.TXT", "..", "A\x01.TXT", "SUB/OUT.TXT"};
  for (const char* name : unsafe) {
    SCOPED_TRACE(name);
    DiscDescription d = GamesDisc();
    // The disc is first written with an ordinary name and four bytes of content, so record 2 is
    // valid in all but the name put in below.
    d.Files[2].Name = "EVIL.TXT";
    d.Files[2].Content = "evil";
    WriteTestDisc(d);
    // The record's Name is changed in the file table after writing.
    std::string& table = built.Files.at(kFileTableName);
    // Points into the table held by the built index, at the third record. Encoding back through it
    // changes the index in place, and WriteIndexFiles then puts the changed table on the disc.
    auto* record = reinterpret_cast<std::uint8_t*>(table.data()) + 2 * kFileRecordSize;
    FileRecord f = DecodeFileRecord(std::span<const std::uint8_t, kFileRecordSize>(record, kFileRecordSize));
    f.Name = name;
    EncodeFileRecord(f, std::span<std::uint8_t, kFileRecordSize>(record, kFileRecordSize));
    ASSERT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / kIndexFolderName)));
    // Sources for the names exist, so only the name check stops them.
    WriteHost(disc.path() / "OUT.TXT", "evil");
    fs::create_directories(disc.path() / "GAMES" / "SUB");
    WriteHost(disc.path() / "GAMES" / "SUB" / "OUT.TXT", "evil");
    // The target folder exists too, so a copy to SUB\OUT.TXT cannot fail merely for want of a
    // folder.
    fs::create_directories(CopyFolder() / "SUB");
    // A store of its own: the record caches outlive a reopening.
    CatalogStore fresh{ui, run};
    fresh.OpenCatalog('D');
    FileRecord check;
    fresh.ReadFileRecord(2, check);
    // Makes sure that the name came back from the disc unchanged. If encoding had cut or altered
    // it, the checks below would be testing some other name.
    ASSERT_EQ(check.Name, name);
    ui.messages.clear();

    const ProgressId p = ui.OpenProgress(ResourceId::DoCopy, "", "", kMainWindow);
    EXPECT_EQ(CopyOneFile(fresh, run.Settings, ui, p, 2, 0, 4), CopyResult::UnsafeName);
    // The refused record stands between two good ones, so B.TXT arriving shows that the run goes
    // on after the refusal.
    CopyFiles(fresh, run.Settings, ui, std::vector<std::int32_t>{0, 2, 1});
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Error While Copying"});
    EXPECT_TRUE(fs::exists(CopyFolder() / "A.TXT"));
    EXPECT_TRUE(fs::exists(CopyFolder() / "B.TXT"));
    EXPECT_FALSE(fs::exists(work.path() / "OUT.TXT"));
    EXPECT_FALSE(fs::exists(CopyFolder() / "SUB" / "OUT.TXT"));
    EXPECT_TRUE(fs::is_empty(CopyFolder() / "SUB"));
    fs::remove_all(CopyFolder());
    fs::create_directory(CopyFolder());
  }
}

}  // namespace
}  // namespace quarnex::test
