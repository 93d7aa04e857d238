// RWZIPVIEW and ARCINFO on the scripted seam.
#include "actions/archive_dialogs.hpp"

#include <gtest/gtest.h>

#include "actions/action_doubles.hpp"

namespace quarnex::test {
namespace {

// A test opens a dialog through Actions(), drives it with Select and Press, and reads captions,
// lists and messages back from ui. The disc has to be built before Open is called.
class ArchiveDialogsTest : public FileActionsDisc {
 protected:
  void BuildGames() {
    DiscDescription d;
    const auto dir = d.AddDirectory("\\GAMES\\");
    FileSpec& f = d.AddFile(dir, "GAMES.ZIP", 3000, Stamp(1993, 3, 7, 1, 2, 4), "Three games");
    f.Members = {Member("README.TXT", 1234), Member("PUSS.GIF", 40),
                 Member("INNER.ZIP", 500, {Member("DEEP.TXT", 10)}), Member("LAST.EXE", 77),
                 Member("ARJVIEW.DOC", 5)};
    d.AddFile(dir, "PLAIN.TXT", 9).WithRef = false;
    Build(d);
  }
  // Returns the last open contents window, which is the newest, so it also works while an earlier
  // one is still open.
  ScriptedWindow& OpenGames(std::vector<std::int32_t> hits = {}) {
    Actions().ShowArchiveContents(built.RefOf({"GAMES.ZIP"}), hits);
    auto open = ui.OpenWindows(ResourceId::RwZipView);
    EXPECT_FALSE(open.empty());
    return *open.back();
  }
};

TEST_F(ArchiveDialogsTest, ContentsCaptionListAndFirstLineWithoutNotification) {
  BuildGames();
  Open();
  ScriptedWindow& w = OpenGames();
  EXPECT_EQ(w.caption, "Archive Contents: GAMES.ZIP");
  ASSERT_EQ(w.items[kArchiveList].size(), 2u + 5u + 3u + 1u);
  EXPECT_EQ(w.items[kArchiveList][0], "  File Name     Orig  Size  Modification Date");
  EXPECT_EQ(w.items[kArchiveList][2], "  README.TXT          1234  01/15/93 12:05:30");
  EXPECT_EQ(w.Selection(kArchiveList), 0);
  EXPECT_EQ(w.TextOf(kArchiveAct), "<None>");
}

// Lines without a member (0, 1 and 7) show Read just as README.TXT does. LAST.EXE gives a caption
// with a trailing blank, unlike the text shown before the first selection.
TEST_F(ArchiveDialogsTest, ButtonCaptionFollowsTheSelectedLine) {
  BuildGames();
  Open();
  ScriptedWindow& w = OpenGames();
  const struct {
    int line;
    const char* caption;
  } cases[] = {{0, "Read"}, {1, "Read"}, {2, "Read"}, {3, "View"}, {4, "ZipView"}, {5, "<None> "}, {7, "Read"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    w.Select(kArchiveList, c.line);
    EXPECT_EQ(w.TextOf(kArchiveAct), c.caption);
  }
  // A double click changes nothing.
  w.Select(kArchiveList, 3, true);
  EXPECT_EQ(w.TextOf(kArchiveAct), "View");
}

TEST_F(ArchiveDialogsTest, ActButtonChecks) {
  BuildGames();
  Open();
  ScriptedWindow& w = OpenGames();
  const struct {
    int line;
    const char* text;
    const char* caption;
  } cases[] = {
      {-1, "Nothing is selected!", "Error"},
      {1, "Please only select valid filenames!", "Problem"},
      {7, "Please only select valid filenames!", "Problem"},  // the blank line before INNER.ZIP's block
      {4, "This file is most likely binary and not displayable.", "Problem"},  // INNER.ZIP
      {5, "This file is most likely binary and not displayable.", "Problem"},  // LAST.EXE
      {6, "This file is most likely binary and not displayable.", "Problem"},  // ARJ in the name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ui.messages.clear();
    w.Select(kArchiveList, c.line);
    w.Press(kArchiveAct);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.text);
    EXPECT_EQ(ui.messages[0].caption, c.caption);
    EXPECT_EQ(ui.messages[0].owner, w.Id());
  }
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(unzip.runs.empty());
  w.Press(kArchiveExit);
  EXPECT_FALSE(w.open);
  EXPECT_TRUE(Actions().OpenContents().empty());
}

TEST_F(ArchiveDialogsTest, SeveralContentsAndInfosOpenAtOnce) {
  BuildGames();
  Open();
  OpenGames();
  OpenGames({0, built.RefOf({"GAMES.ZIP", "PUSS.GIF"})});
  EXPECT_EQ(Actions().OpenContents().size(), 2u);
  EXPECT_EQ(ui.OpenWindows(ResourceId::RwZipView)[1]->items[kArchiveList][3], " * PUSS.GIF              40  01/15/93 12:05:30");
  // The first argument is the owner window, the second the file number. File 1 has no ref record,
  // so its member text is "n/a" rather than a count of zero.
  Actions().ShowArchiveInfo(5, 0);
  Actions().ShowArchiveInfo(6, 1);
  const auto infos = ui.OpenWindows(ResourceId::ArcInfo);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0]->request.owner, 5);
  EXPECT_EQ(infos[0]->TextOf(kInfoName), "GAMES.ZIP");
  EXPECT_EQ(infos[0]->TextOf(kInfoSize), "3000");
  EXPECT_EQ(infos[0]->TextOf(kInfoDate), "03-07-93");
  EXPECT_EQ(infos[0]->TextOf(kInfoPath), "\\GAMES\\");
  EXPECT_EQ(infos[0]->TextOf(kInfoShortDesc), "Three games");
  // Direct members only: 1234 + 40 + 500 + 77 + 5.
  EXPECT_EQ(infos[0]->TextOf(kInfoMembers), "5/1856");
  EXPECT_EQ(infos[1]->TextOf(kInfoMembers), "n/a");
  infos[0]->Press(kInfoDone);
  EXPECT_EQ(Actions().OpenInfos().size(), 1u);
}

// PUSS.GIF's next link leads back to README.TXT, so the count must stop at a member it has already
// seen: two members, 1234 + 40 = 1274 bytes.
TEST_F(ArchiveDialogsTest, InfoCountsALoopingChainOnce) {
  BuildGames();
  const std::int32_t first = built.RefOf({"GAMES.ZIP", "README.TXT"});
  const std::int32_t puss = built.RefOf({"GAMES.ZIP", "PUSS.GIF"});
  PatchRef(puss, [&](RefRecord& r) { r.NextRef = first; });
  Open();
  Actions().ShowArchiveInfo(5, 0);
  EXPECT_EQ(ui.OpenWindows(ResourceId::ArcInfo)[0]->TextOf(kInfoMembers), "2/1274");
}

// A ref number is accepted only if it names the root record belonging to that very file. First the
// number points at a member, then file 0's record is passed with file number 1; both give no
// count.
TEST_F(ArchiveDialogsTest, InfoOfAFileWhoseRefRecordIsAnothersShowsNoMembers) {
  BuildGames();
  Open();
  FileRecord rec = Rec(0);
  rec.RefNo = built.RefOf({"GAMES.ZIP", "INNER.ZIP"});  // a member, not a root
  EXPECT_EQ(MembersText(CountDirectMembers(store, 0, rec)), "n/a");
  EXPECT_EQ(MembersText(CountDirectMembers(store, 1, Rec(0))), "n/a");
}

// Equal names are not merged: fifteen copies of one name fill the list. The sixteenth Append
// returns false and leaves the size at 15.
TEST(ExtractionListTest, HoldsFifteenNames) {
  ExtractionList list;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(list.Append("N.TXT"));
  EXPECT_FALSE(list.Append("ONE.TXT"));
  EXPECT_EQ(list.Names().size(), 15u);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

// The longest name accepted here has 12 characters, eight plus dot plus three; 13 are refused.
// Path separators, drive letters, wildcards, blanks and the two dot directories are refused too.
TEST(MemberNames, OnlyPlainDosFileNames) {
  for (const char* good : {"README.TXT", "A", "GRASPRT.EXE", "X~1.TXT", "12345678.123", ".PROFILE"}) {
    EXPECT_TRUE(IsPlainDosFileName(good)) << good;
  }
  for (const char* bad : {"", ".", "..", "..\\EVIL.TXT", "..\\..\\X", "C:X", "\\X", "A/B", "*.*", "A?.TXT",
                          "TWO WORDS", "TAB\tX", "1234567890123"}) {
    EXPECT_FALSE(IsPlainDosFileName(bad)) << bad;
  }
  // The length is passed explicitly because a plain literal would end at the embedded NUL and be
  // tested as "NUL".
  EXPECT_FALSE(IsPlainDosFileName(std::string("NUL\0X", 5)));
  EXPECT_FALSE(IsPlainDosFileName("DEL\x7F"));
}

}  // namespace
}  // namespace quarnex::test
