// Acting on archive members: real ZIP files made by Info-ZIP's zip, members
// nested two deep, mixed-case names, a GL member with its player, damaged
// archives and hostile RefRecords. Whatever happens, nothing outside the
// work folder changes and 0ZIPTEMP is gone afterwards.
#include <gtest/gtest.h>

#include "actions/action_doubles.hpp"
#include "actions/archive_dialogs.hpp"
#include "support/image_drive.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// The catalog and the archive bytes are made separately, so a test can let them disagree. Tests
// call BuildGames first, take their references, patch records if they need to, and call Open after
// that, so that the program reads the patched index.
class ExtractionTest : public FileActionsDisc {
 protected:
  // The base class is set up first. A skip in SetUp keeps the test body from running at all, so
  // the tests need no check of their own.
  void SetUp() override {
    FileActionsDisc::SetUp();
    if (!HaveZip()) GTEST_SKIP() << "Info-ZIP zip is not installed";
  }

  // \ARC\GAMES.ZIP: ReadMe.Txt (mixed case in the archive), Puss.gif,
  // LEVEL1.ZIP > LEVEL2.ZIP > Deep.Txt, SHOW.GL with GRASPRT.EXE.
  void BuildGames() {
    // Built from the inside out, because each outer ZIP stores the finished bytes of the one
    // within it.
    const std::string level2 = MakeZip({{"Deep.Txt", "two levels down\r\n"}});
    const std::string level1 = MakeZip({{"LEVEL2.ZIP", level2}, {"Mid.txt", "one level down"}});
    const std::string games = MakeZip({{"ReadMe.Txt", "hello from the archive\r\n"},
                                       {"Puss.gif", "GIF89a-cat"},
                                       {"LEVEL1.ZIP", level1},
                                       {"SHOW.GL", "gl animation"},
                                       {"GRASPRT.EXE", "player"},
                                       {"Page.doc", "a page"}});
    ASSERT_FALSE(games.empty());
    DiscDescription d;
    const auto dir = d.AddDirectory("\\ARC\\");
    FileSpec& f = d.AddFile(dir, "GAMES.ZIP", static_cast<std::int32_t>(games.size()));
    f.Content = games;
    // The listing has upper-case names while the archive has mixed case, so each extraction also
    // tests matching without case. The sizes are those of the real contents: "hello from the
    // archive" is 22 characters, and CR and LF make it 24.
    f.Members = {Member("README.TXT", 24),
                 Member("PUSS.GIF", 10),
                 Member("LEVEL1.ZIP", static_cast<std::int32_t>(level1.size()),
                        {Member("LEVEL2.ZIP", static_cast<std::int32_t>(level2.size()), {Member("DEEP.TXT", 17)}),
                         Member("MID.TXT", 14)}),
                 Member("SHOW.GL", 12),
                 Member("GRASPRT.EXE", 6),
                 Member("PAGE.DOC", 6),
                 Member("GONE.TXT", 3)};  // listed, but not in the archive
    // A listed archive that is not a .ZIP, for the refusal that goes by the kind of archive.
    FileSpec& sdn = d.AddFile(dir, "OLD.SDN", 5);
    sdn.Content = "sdn";
    sdn.Members = {Member("A.TXT", 1)};
    FileSpec& bad = d.AddFile(dir, "BROKEN.ZIP", 40);
    bad.Content = games.substr(0, games.size() / 2);  // cut: no central directory
    bad.Members = {Member("README.TXT", 24)};
    Build(d);
  }

  // The path runs from the archive on the disc down to the member, for example GAMES.ZIP,
  // LEVEL1.ZIP, MID.TXT. It yields the record number that ActOnMember takes.
  std::int32_t Ref(const std::vector<std::string>& path) const { return built.RefOf(path); }

  // Everything outside the copy folder, and the copy folder itself.
  std::map<std::string, std::string> Outside() const {
    // The work files get the prefix "work/" so that a file of the same relative name on the disc
    // is not overwritten in the map. Comparing two such maps shows files that were added, removed
    // or changed.
    auto all = FolderContents(disc.path());
    for (const auto& [k, v] : FolderContents(work.path())) all["work/" + k] = v;
    return all;
  }

  // The second check is the wider one: it also catches a file left directly in the copy folder,
  // beside 0ZIPTEMP.
  void ExpectCleanWork() {
    EXPECT_FALSE(fs::exists(work.path() / "COPY" / "0ZIPTEMP"));
    EXPECT_TRUE(FolderContents(work.path() / "COPY").empty());
  }
};

TEST_F(ExtractionTest, TextMemberGoesToTheReaderAndIsDeleted) {
  BuildGames();
  Open();
  // Taken after Open, so that only what the action itself does can make a difference.
  const auto before = Outside();
  ui.progress.clear();  // the catalog's own StandBy
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  // The streamed text is evaluated only when the assertion fails, so index 0 is not touched while
  // the message list is empty.
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].what, "OpenTextReader");
  EXPECT_EQ(recorder.calls[0].path, "E:\\COPY\\0ZIPTEMP\\README.TXT");
  EXPECT_EQ(recorder.calls[0].content, "hello from the archive\r\n");
  ASSERT_EQ(unzip.runs.size(), 1u);
  // UNZIP is asked for the catalog's upper-case name, although the archive stores ReadMe.Txt.
  EXPECT_EQ(unzip.runs[0].names, std::vector<std::string>{"README.TXT"});
  // The "Please Wait" window (no template) showed and is closed.
  EXPECT_EQ(ui.ProgressShown(), std::vector<std::string>{"PLEASEWAIT|Please Wait|Unzipping archive."});
  EXPECT_TRUE(ui.AllProgressClosed());
  // ZIPINFO showed as a window of the archive dialog and is closed.
  ASSERT_EQ(ui.windows.size(), 1u);
  EXPECT_EQ(ui.windows[0]->request.resource, ResourceId::ZipInfo);
  // The 9 given to ActOnMember comes back as the owner of the ZIPINFO window.
  EXPECT_EQ(ui.windows[0]->request.owner, 9);
  EXPECT_FALSE(ui.windows[0]->open);
  ExpectCleanWork();
  EXPECT_EQ(Outside(), before);
}

TEST_F(ExtractionTest, MembersOfAnArchiveOnADiscImageComeOutAndNoCopyStays) {
  BuildGames();
  Open();
  // The same disc, index and all, as an image on D:.
  ImageDrive image;
  if (const std::string why = image.Map(run.Dos, 'D', disc.path()); !why.empty()) GTEST_SKIP() << why;
  // The catalog is opened a second time, now from the image. The references stay good because the
  // image holds the same index.
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  std::size_t copiesDuring = 0;
  // The count is assigned and not added up, so after both requests it holds what the latest call
  // saw. That the copy must still exist then matters for DEEP.TXT, whose extraction starts from
  // GAMES.ZIP and goes on through two more archives.
  unzip.during = [&] { copiesDuring = image.CopiesLeft(); };
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP", "DEEP.TXT"}));
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0].content, "hello from the archive\r\n");
  EXPECT_EQ(recorder.calls[1].content, "two levels down\r\n");
  ASSERT_FALSE(unzip.runs.empty());
  // UNZIP read a copy of the disc's archive, not the folder the image was made of.
  EXPECT_EQ(unzip.runs[0].archive.filename(), "GAMES.ZIP");
  // The file name alone would also fit the archive in the host folder. Only the differing parent
  // folder proves that a copy was read.
  EXPECT_NE(unzip.runs[0].archive.parent_path(), disc.path() / "ARC");
  EXPECT_EQ(copiesDuring, 2u);
  EXPECT_EQ(image.CopiesLeft(), 0u);
  ExpectCleanWork();
}

// An archive on an image is copied out before UNZIP reads it: a large one
// shows the wait window with its bytes, and Cancel there stops at once,
// says nothing and leaves no copy.
TEST_F(ExtractionTest, TheCopyOutOfAnImageShowsItsBytesAndTakesACancel) {
  BuildGames();
  Open();
  ImageDrive image;
  if (const std::string why = image.Map(run.Dos, 'D', disc.path()); !why.empty()) GTEST_SKIP() << why;
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  ui.progress.clear();
  // The first check comes after a block has been copied. This archive fits in one block, so the
  // cancel arrives with all bytes already copied and must still stop the request before UNZIP
  // runs.
  ui.cancelAtCheck = 1;
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(unzip.runs.empty());
  ASSERT_EQ(ui.progress.size(), 1u);
  const ProgressRecord& wait = ui.progress[0];
  EXPECT_TRUE(wait.cancellable);
  EXPECT_TRUE(wait.workInCallersThread);
  // The expected size is read from the folder the image was made of, since the length of a ZIP
  // made at run time is not known beforehand.
  const std::string size = std::to_string(fs::file_size(disc.path() / "ARC" / "GAMES.ZIP"));
  using Update = std::pair<int, std::string>;
  EXPECT_EQ(wait.updates, (std::vector<Update>{{1, "GAMES.ZIP"}, {2, size + " of " + size + " bytes"}}));
  EXPECT_TRUE(ui.AllProgressClosed());
  EXPECT_EQ(image.CopiesLeft(), 0u);
  ExpectCleanWork();
  // Not cancelled, the copy's wait closes before UNZIP's opens.
  ui.cancelAtCheck = 0;
  ui.progress.clear();
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].content, "hello from the archive\r\n");
  // One window for the copy out of the image and one for UNZIP.
  EXPECT_EQ(ui.progress.size(), 2u);
  EXPECT_TRUE(ui.AllProgressClosed());
  EXPECT_EQ(image.CopiesLeft(), 0u);
}

TEST_F(ExtractionTest, MemberNestedTwoDeepIsExtractedThroughItsArchives) {
  BuildGames();
  Open();
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP", "DEEP.TXT"}));
  ASSERT_EQ(recorder.calls.size(), 1u) << (ui.messages.empty() ? "" : ui.messages[0].text);
  EXPECT_EQ(recorder.calls[0].content, "two levels down\r\n");
  // Each run takes a single member out of the archive that the run before it left in the work
  // folder. The assertion on the count also guards the indexes below.
  ASSERT_EQ(unzip.runs.size(), 3u);
  EXPECT_EQ(unzip.runs[0].names, std::vector<std::string>{"LEVEL1.ZIP"});
  EXPECT_EQ(unzip.runs[1].archive.filename(), "LEVEL1.ZIP");
  EXPECT_EQ(unzip.runs[1].names, std::vector<std::string>{"LEVEL2.ZIP"});
  EXPECT_EQ(unzip.runs[2].archive.filename(), "LEVEL2.ZIP");
  EXPECT_EQ(unzip.runs[2].names, std::vector<std::string>{"DEEP.TXT"});
  ExpectCleanWork();
}

TEST_F(ExtractionTest, ActionCodeComesFromTheMembersName) {
  BuildGames();
  // A dot in a folder name of the copy path.
  fs::create_directory(work.path() / "MY.GIF");
  // If the extension were sought from the first dot of the full path, E:\MY.GIF\0ZIPTEMP\PAGE.DOC
  // would pass for a GIF. PAGE.DOC must reach the text reader all the same, and PUSS.GIF the GIF
  // viewer.
  settings.CopyPath.Assign("E:\\MY.GIF\\");
  Open();
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "PAGE.DOC"}));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].what, "OpenTextReader");
  EXPECT_EQ(recorder.calls[0].content, "a page");
  // Cleared so that index 0 below is the call of the second request.
  recorder.calls.clear();
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "PUSS.GIF"}));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].what, "ViewGif");
  EXPECT_EQ(recorder.calls[0].content, "GIF89a-cat");
  EXPECT_FALSE(fs::exists(work.path() / "MY.GIF" / "0ZIPTEMP"));
}

TEST_F(ExtractionTest, GlMemberComesWithItsPlayerAndBothGo) {
  BuildGames();
  Open();
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "SHOW.GL"}));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].what, "PlayGlFile");
  EXPECT_EQ(recorder.calls[0].path, "E:\\COPY\\0ZIPTEMP\\SHOW.GL");
  // Waiting is needed here: the player and its file are deleted after the call, so the program
  // must have ended by then.
  EXPECT_TRUE(recorder.calls[0].wait);
  // Sorted so that the comparison does not depend on the order in which the names were collected.
  std::sort(recorder.besides.begin(), recorder.besides.end());
  EXPECT_EQ(recorder.besides, (std::vector<std::string>{"GRASPRT.EXE", "SHOW.GL"}));
  // The player comes out in a run of its own before the animation. The cancel cases rely on this
  // order when they count checks.
  ASSERT_EQ(unzip.runs.size(), 2u);
  EXPECT_EQ(unzip.runs[0].names, std::vector<std::string>{"GRASPRT.EXE"});
  EXPECT_EQ(unzip.runs[1].names, std::vector<std::string>{"SHOW.GL"});
  ExpectCleanWork();
}

TEST_F(ExtractionTest, TheWaitShowsTheMemberAndItsBytesAndTakesACancel) {
  BuildGames();
  Open();
  ui.progress.clear();  // the catalog's own StandBy
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  ASSERT_EQ(ui.progress.size(), 1u);
  const ProgressRecord& wait = ui.progress[0];
  EXPECT_TRUE(wait.cancellable);
  EXPECT_TRUE(wait.workInCallersThread);  // this UNZIP runs in place
  // Before the member's data, then after its one block.
  using Update = std::pair<int, std::string>;
  EXPECT_EQ(wait.updates, (std::vector<Update>{{1, "README.TXT"}, {2, "0 of 24 bytes"}, {1, "README.TXT"},
                                               {2, "24 of 24 bytes"}}));
  // One check for each round of updates, which is the basis for the numbers in the cancel test.
  EXPECT_EQ(wait.cancelChecks, 2);
}

// Cancel at the n-th check: each UNZIP run checks before its member's data
// and after each block; DEEP.TXT takes three runs (LEVEL1.ZIP, LEVEL2.ZIP,
// DEEP.TXT). A cancelled extraction acts on nothing, says nothing (the
// person asked for it) and leaves nothing behind.
TEST_F(ExtractionTest, CancelStopsTheExtractionAndLeavesNothing) {
  BuildGames();
  Open();
  const auto before = Outside();
  // Each of these members fits in one block, so a run makes two checks. For DEEP.TXT, check 3 is
  // therefore the first of the second run and check 6 the last of the third, after all data has
  // come out. The run that is cancelled is included in runs.
  const struct {
    std::vector<std::string> member;
    int cancelAt;
    std::size_t runs;
  } cases[] = {
      {{"GAMES.ZIP", "README.TXT"}, 1, 1},
      {{"GAMES.ZIP", "README.TXT"}, 2, 1},
      {{"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP", "DEEP.TXT"}, 1, 1},
      {{"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP", "DEEP.TXT"}, 3, 2},
      {{"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP", "DEEP.TXT"}, 6, 3},
      {{"GAMES.ZIP", "SHOW.GL"}, 2, 1},  // while the GL player comes out
      {{"GAMES.ZIP", "SHOW.GL"}, 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member.back() + " at " + std::to_string(c.cancelAt));
    ui.messages.clear();
    ui.progress.clear();
    // The count starts again for each case; otherwise cancelAt would be measured from the start of
    // the test and not from this request.
    ui.cancelChecks = 0;
    ui.cancelAtCheck = c.cancelAt;
    unzip.runs.clear();
    Actions().ActOnMember(9, Ref(c.member));
    EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(unzip.runs.size(), c.runs);
    EXPECT_TRUE(ui.AllProgressClosed());
    // A cancelled request must also give up its running state, or the next one would be refused as
    // a second extraction.
    EXPECT_FALSE(Actions().ExtractionRunning());
    ExpectCleanWork();
  }
  EXPECT_EQ(Outside(), before);
  // The next request runs as usual.
  ui.cancelAtCheck = 0;
  // Cancelling is off again, so this shows that seven cancelled requests have left no state that
  // blocks a normal one.
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].content, "hello from the archive\r\n");
}

TEST_F(ExtractionTest, FailuresSayUnableToUncompressAndLeaveNothing) {
  BuildGames();
  Open();
  const auto before = Outside();
  // The four ways to fail: a member that is listed but absent, an archive cut in half, an archive
  // of another kind, and a reference to the archive itself, which is no member of anything.
  const struct {
    std::vector<std::string> member;
    const char* text;
  } cases[] = {
      {{"GAMES.ZIP", "GONE.TXT"}, "Unable to uncompress or read file"},
      {{"BROKEN.ZIP", "README.TXT"}, "Unable to uncompress or read file"},
      {{"OLD.SDN", "A.TXT"}, "Sorry, can only perform action on .ZIP files!"},
      {{"GAMES.ZIP"}, "Cannot read an archive description!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member.back());
    ui.messages.clear();
    Actions().ActOnMember(9, Ref(c.member));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.text);
    // Failures belong to the main window, even though the request was made with 9 as its window.
    EXPECT_EQ(ui.messages[0].owner, kMainWindow);
    ExpectCleanWork();
  }
  EXPECT_TRUE(recorder.calls.empty());
  // One comparison covers all four cases, so a change made by any of them would show here.
  EXPECT_EQ(Outside(), before);
}

TEST_F(ExtractionTest, ArchiveMissingOnTheDiscOrCopyPathGone) {
  BuildGames();
  Open();
  // The two faults are tried one at a time: first a bad copy path while the archive is there, then
  // a good path with the archive removed. The messages are collected and compared in that order.
  settings.CopyPath.Assign("E:\\NOWHERE\\");
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  settings.CopyPath.Assign("E:\\COPY\\");
  fs::remove(disc.path() / "ARC" / "GAMES.ZIP");
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Copy path is invalid.", "Cannot open archive file!"}));
  EXPECT_EQ(ui.messages[0].caption, "Error.");
  // Both conditions are found before UNZIP is started.
  EXPECT_TRUE(unzip.runs.empty());
}

TEST_F(ExtractionTest, StaleFileOfAnEarlierRunIsNoSuccess) {
  BuildGames();
  Open();
  fs::create_directory(work.path() / "COPY" / "0ZIPTEMP");
  // The member GONE.TXT is not in the archive, but a file of that name, in other case, already
  // lies where it would have been written. Looking only for the file afterwards would take the
  // stale one for the result. The folder that was there beforehand must go as well.
  WriteHostFile(work.path() / "COPY" / "0ZIPTEMP" / "gone.txt", "stale");
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "GONE.TXT"}));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Unable to uncompress or read file"});
  EXPECT_TRUE(recorder.calls.empty());
  ExpectCleanWork();
}

TEST_F(ExtractionTest, MemberLargerThanTheRoomIsRefused) {
  BuildGames();
  Open();
  // Reports 10 free bytes, while README.TXT needs 24. The lack of room gives the same message as a
  // damaged archive.
  freeSpace = [](const fs::path&) -> std::int64_t { return 10; };
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Unable to uncompress or read file"});
  EXPECT_TRUE(recorder.calls.empty());
  ExpectCleanWork();
}

TEST_F(ExtractionTest, HostileNamesAndLoopsChangeNothingOutside) {
  BuildGames();
  // The references are taken under the original names, before any record is patched.
  const std::int32_t readme = Ref({"GAMES.ZIP", "README.TXT"});
  const std::int32_t level1 = Ref({"GAMES.ZIP", "LEVEL1.ZIP"});
  const std::int32_t level2 = Ref({"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP"});
  const std::int32_t deep = Ref({"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP", "DEEP.TXT"});
  const std::int32_t mid = Ref({"GAMES.ZIP", "LEVEL1.ZIP", "MID.TXT"});
  const std::int32_t page = Ref({"GAMES.ZIP", "PAGE.DOC"});
  // The first name climbs to the parent folder. The second has no backslash at all, but its drive
  // letter would lead away from the work folder just the same.
  PatchRef(readme, [](RefRecord& r) { r.Name = "..\\EVIL.TXT"; });
  PatchRef(page, [](RefRecord& r) { r.Name = "C:EVIL.TXT"; });
  // LEVEL2.ZIP's parent is LEVEL1.ZIP, whose parent is now LEVEL2.ZIP.
  PatchRef(level1, [&](RefRecord& r) { r.ParentRef = level2; });
  // MID.TXT's archive is renamed into a path.
  PatchRef(mid, [&](RefRecord& r) { r.ParentRef = readme; });
  Open();
  // A file of the name that the patched records aim at, placed just above the copy folder. If it
  // were overwritten, the comparison of Outside would show it.
  WriteHostFile(work.path() / "EVIL.TXT", "mine");
  const auto before = Outside();

  // The first two requests fail on the member's own name and get the message about valid
  // filenames. The last two have a good name but a bad chain of archives, one that runs in a
  // circle and one that passes through a path, and get the message for a failed extraction.
  Actions().ActOnMember(9, readme);
  Actions().ActOnMember(9, page);
  // Going up from DEEP.TXT leads from LEVEL2.ZIP to LEVEL1.ZIP and back again, so the walk has to
  // notice the circle to end at all.
  Actions().ActOnMember(9, deep);
  Actions().ActOnMember(9, mid);
  EXPECT_EQ(ui.MessageTexts(),
            (std::vector<std::string>{"Please only select valid filenames!", "Please only select valid filenames!",
                                      "Unable to uncompress or read file", "Unable to uncompress or read file"}));
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(unzip.runs.empty());
  EXPECT_EQ(Outside(), before);
  ExpectCleanWork();
}

// A read error on the catalog ends the program; the archives are read before
// the work folder is made, so that no empty 0ZIPTEMP stays in the copy path.
TEST_F(ExtractionTest, AReadErrorOnTheArchiveChainLeavesNoWorkFolder) {
  BuildGames();
  const std::int32_t level2 = Ref({"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP"});
  const std::int32_t deep = Ref({"GAMES.ZIP", "LEVEL1.ZIP", "LEVEL2.ZIP", "DEEP.TXT"});
  // DEEP.TXT and LEVEL2.ZIP can still be read; only the step from LEVEL2.ZIP to its parent fails.
  // The error thus comes in the middle of the chain.
  PatchRef(level2, [](RefRecord& r) { r.ParentRef = 999999; });  // past the end of the HyperIndex
  Open();
  // The fatal error reaches the test as an exception, so the state it leaves behind can still be
  // checked.
  EXPECT_THROW(Actions().ActOnMember(9, deep), FatalIoRaised);
  EXPECT_TRUE(unzip.runs.empty());
  ExpectCleanWork();
}

TEST_F(ExtractionTest, HostileNameFromTheListingIsRefusedAtTheButton) {
  BuildGames();
  const std::int32_t readme = Ref({"GAMES.ZIP", "README.TXT"});
  PatchRef(readme, [](RefRecord& r) { r.Name = "..\\EVIL.TXT"; });
  Open();
  // GAMES.ZIP itself is not patched, so its listing opens as usual and only the member's name is
  // bad.
  Actions().ShowArchiveContents(Ref({"GAMES.ZIP"}), {});
  ScriptedWindow& w = *ui.OpenWindows(ResourceId::RwZipView)[0];
  // README.TXT, the first member, stands at index 2 of this list.
  w.Select(kArchiveList, 2);
  w.Press(kArchiveAct);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Please only select valid filenames!"});
  // Refused by the dialog's button, without a single run of UNZIP.
  EXPECT_EQ(ui.messages[0].caption, "Problem");
  EXPECT_TRUE(unzip.runs.empty());
}

TEST_F(ExtractionTest, LinkNamed0ZipTempIsNotFollowed) {
  BuildGames();
  Open();
  TempDir elsewhere;
  // The link leads to a folder outside the work folder. Extracting into 0ZIPTEMP, or emptying it
  // first, would act on that folder.
  fs::create_directory_symlink(elsewhere.path(), work.path() / "COPY" / "0ZIPTEMP");
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "README.TXT"}));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Unable to uncompress or read file"});
  EXPECT_TRUE(FolderContents(elsewhere.path()).empty());
  // The link itself must stay too, so ExpectCleanWork does not fit here. is_symlink looks at the
  // link and not at its target.
  EXPECT_TRUE(fs::is_symlink(work.path() / "COPY" / "0ZIPTEMP"));
}

TEST_F(ExtractionTest, SecondRequestDuringAnExtractionIsRefusedAndExitWaits) {
  BuildGames();
  Open();
  Actions().ShowArchiveContents(Ref({"GAMES.ZIP"}), {});
  ScriptedWindow& w = *ui.OpenWindows(ResourceId::RwZipView)[0];
  // This runs while the first extraction is under way, so its presses reach the dialog at a moment
  // when a request is already being served.
  unzip.during = [&] {
    unzip.during = nullptr;
    // The person asks for another member, then closes the dialog.
    w.Select(kArchiveList, 3);
    w.Press(kArchiveAct);
    // Exit is pressed with the member still coming out. The checks below want both: the first
    // member delivered to its reader and the dialog closed in the end.
    w.Press(kArchiveExit);
  };
  w.Select(kArchiveList, 2);
  w.Press(kArchiveAct);
  // The only message is the refusal of the second member. The first request is not disturbed by
  // it, and the refused one is not caught up on later.
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{std::string(kExtractionBusy)});
  EXPECT_FALSE(w.open);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].content, "hello from the archive\r\n");
  ASSERT_EQ(unzip.runs.size(), 1u);
  // The closed dialog must also be gone from the list of open contents.
  EXPECT_TRUE(Actions().OpenContents().empty());
  ExpectCleanWork();
  // Afterwards a new extraction runs again.
  Actions().ActOnMember(9, Ref({"GAMES.ZIP", "PUSS.GIF"}));
  EXPECT_EQ(recorder.calls.size(), 2u);
}

// UNZIP itself.
class UnzipCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveZip()) GTEST_SKIP() << "Info-ZIP zip is not installed";
  }
  TempDir dir;
};

TEST_F(UnzipCommandTest, NamesMatchWithoutCaseAndInFolders) {
  TempDir scratch;
  scratch.Write("sub/Inner.Txt", "in a folder");
  scratch.Write("TOP.TXT", "top");
  ASSERT_EQ(RunInFolder({"zip", "-q", "-r", "a.zip", "sub", "TOP.TXT"}, scratch.path()), 0);
  fs::create_directory(dir.path() / "out");
  // The last two fields are the function for the free space and the progress callback, both left
  // empty. The names differ from the stored ones in case, and Inner.Txt also lies in a folder.
  UnzipRequest r{scratch.path() / "a.zip", {"INNER.TXT", "top.txt"}, dir.path() / "out", {}, nullptr};
  const UnzipResult result = UnzipMembers(r);
  EXPECT_EQ(result.outcome, UnzipOutcome::Extracted);
  // Output names are in upper case and without the stored folder: sub/Inner.Txt becomes INNER.TXT,
  // and the requested top.txt becomes TOP.TXT.
  EXPECT_EQ(ReadHostFile(dir.path() / "out" / "INNER.TXT"), "in a folder");
  EXPECT_EQ(ReadHostFile(dir.path() / "out" / "TOP.TXT"), "top");
  // Exactly two entries, so no further file was written beside the two members.
  EXPECT_EQ(FolderContents(dir.path() / "out").size(), 2u);
}

TEST_F(UnzipCommandTest, ProgressFollowsEachBlockAndAStopLeavesNoFile) {
  TempDir scratch;
  scratch.Write("SMALL.TXT", "small");
  std::string big(700000, '\0');
  // Varied bytes, so that a block written twice or in the wrong place would not go unnoticed, as
  // it could among equal bytes.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
  scratch.Write("BIG.DAT", big);
  // With -0 zip stores the data uncompressed.
  ASSERT_EQ(RunInFolder({"zip", "-q", "-0", "a.zip", "SMALL.TXT", "BIG.DAT"}, scratch.path()), 0);
  std::vector<std::string> seen;
  int stopAt = 0;  // the call that says stop; 0: none
  UnzipRequest r{scratch.path() / "a.zip", {"SMALL.TXT", "BIG.DAT"}, dir.path(), {}, nullptr};
  r.progress = [&](const UnzipProgress& p) {
    seen.push_back(std::to_string(p.member) + ":" + std::to_string(p.done) + "/" + std::to_string(p.size));
    // Returning false stops the extraction. The call is recorded before the comparison, so stopAt
    // 1 means the very first call, and 0 matches none because at least one entry is there by then.
    return static_cast<int>(seen.size()) != stopAt;
  };
  // The readers hand the data on in blocks of 256 KiB.
  EXPECT_EQ(UnzipMembers(r).outcome, UnzipOutcome::Extracted);
  // Each member is announced at 0 and then after each block. For BIG.DAT that is 262144, 524288
  // and, after a last block of 175712 bytes, 700000.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:0/5", "0:5/5", "1:0/700000", "1:262144/700000", "1:524288/700000",
                                            "1:700000/700000"}));
  EXPECT_EQ(ReadHostFile(dir.path() / "BIG.DAT"), big);

  // Calls 1 and 2 belong to SMALL.TXT, calls 3 to 6 to BIG.DAT. Stop 1 comes before any data, 3
  // between the members, 4 within BIG.DAT, and 6 after its last byte, where the member still
  // counts as unfinished and leaves no file.
  for (const int stop : {1, 3, 4, 6}) {
    SCOPED_TRACE(stop);
    // The folder is made anew so that files of an earlier pass are not counted.
    fs::remove_all(dir.path());
    fs::create_directory(dir.path());
    seen.clear();
    stopAt = stop;
    const UnzipResult result = UnzipMembers(r);
    EXPECT_EQ(result.outcome, UnzipOutcome::Cancelled);
    EXPECT_EQ(static_cast<int>(seen.size()), stop);  // nothing more is read
    // What was complete stays; the member under way leaves no file at all.
    const auto left = FolderContents(dir.path());
    EXPECT_EQ(left.size(), stop > 2 ? 1u : 0u);
    // The list of written members must agree with what is on the disk: SMALL.TXT once its two
    // calls are past, otherwise nothing.
    EXPECT_EQ(result.written.size(), stop > 2 ? 1u : 0u);
  }
}

TEST_F(UnzipCommandTest, RefusalsLeaveNoFile) {
  TempDir scratch;
  scratch.Write("A.TXT", std::string(5000, 'a'));
  ASSERT_EQ(RunInFolder({"zip", "-q", "a.zip", "A.TXT"}, scratch.path()), 0);
  std::string bytes = ReadHostFile(scratch.path() / "a.zip");
  // A flipped byte in the stored data breaks the checksum.
  std::string damaged = bytes;
  // A ZIP's local header has 30 fixed bytes, followed by the name and the extra field, whose
  // lengths stand at offsets 26 and 28. The low bytes are enough while both lengths are below 256.
  // With a name of 5 and, say, an extra field of 28 bytes, the data would begin at 63.
  const std::size_t data = std::size_t{30} + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]);
  damaged[data + 4] = static_cast<char>(damaged[data + 4] ^ 0x55);
  WriteHostFile(scratch.path() / "bad.zip", damaged);
  WriteHostFile(scratch.path() / "none.zip", "not a zip at all");
  // Reports 100 free bytes against the 5000 that A.TXT unpacks to.
  const auto none = [](const fs::path&) -> std::int64_t { return 100; };
  const struct {
    const char* archive;
    std::vector<std::string> names;
    std::function<std::int64_t(const fs::path&)> room;
    UnzipOutcome outcome;
  } cases[] = {
      {"a.zip", {"..\\A.TXT"}, {}, UnzipOutcome::BadName},
      {"a.zip", {"*.*"}, {}, UnzipOutcome::BadName},
      {"a.zip", {"B.TXT"}, {}, UnzipOutcome::MemberMissing},
      {"a.zip", {"A.TXT"}, none, UnzipOutcome::NoRoom},
      {"bad.zip", {"A.TXT"}, {}, UnzipOutcome::Damaged},
      {"none.zip", {"A.TXT"}, {}, UnzipOutcome::NotAnArchive},
  };
  for (const auto& c : cases) {
    // The parentheses make the inner sum a std::string; without them two plain character pointers
    // would be added, which does not compile.
    SCOPED_TRACE(c.archive + (" " + c.names[0]));
    UnzipRequest r{scratch.path() / c.archive, c.names, dir.path(), c.room, nullptr};
    EXPECT_EQ(UnzipMembers(r).outcome, c.outcome);
    // An empty folder after each case is also the clean start of the next one.
    EXPECT_TRUE(FolderContents(dir.path()).empty());
  }
  // A link of the member's name is replaced, not written through.
  TempDir target;
  // The link's target does not exist, so writing through the link would create it and give itself
  // away in the last check.
  fs::create_symlink(target.path() / "victim", dir.path() / "A.TXT");
  UnzipRequest r{scratch.path() / "a.zip", {"A.TXT"}, dir.path(), {}, nullptr};
  EXPECT_EQ(UnzipMembers(r).outcome, UnzipOutcome::Extracted);
  EXPECT_FALSE(fs::is_symlink(dir.path() / "A.TXT"));
  EXPECT_FALSE(fs::exists(target.path() / "victim"));
}

}  // namespace
}  // namespace quarnex::test
