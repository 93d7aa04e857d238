/*
 * Checks the text listing of an archive, from a single member line up to the zipview command that
 * prints the whole. The fixtures write a disc with a tree of ref records, some tests then patch
 * links in it, and ListArchive walks the tree through the opened store. Lines and LineRefs run in
 * parallel, so a line number leads back to the member shown there, or to 0 where there is none.
 * Patching comes before Open, and the expected refs are taken from the built disc.
 */
#include "actions/archive_listing.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "actions/ref_tree_disc.hpp"
#include "cli/cli_main.hpp"
#include "platform/host_resources.hpp"
#include "support/cli_run.hpp"

namespace quarnex::test {
namespace {

// "F12.TXT" and the like, built piece by piece: GCC 12 warns falsely
// (-Wrestrict) on "F" + std::to_string(n) in a Release build.
std::string NumberedName(const char* prefix, int n, const char* ext) {
  std::string name(prefix);
  name += std::to_string(n);
  name += ext;
  return name;
}

// An empty hit list gives a two-column margin. Any other list gives three columns, with a star if
// the member's own ref is in it: 7 is in {0, 7, 9}, 5 is not. The size is right-aligned in ten
// columns, so the eleven characters of -2147483648 move the date by one.
TEST(MemberLine, Layout) {
  RefRecord m;
  m.Name = "README.TXT";
  m.Size = 1234;
  m.DateTime = Stamp(1993, 1, 15, 12, 5, 30);
  const std::vector<std::int32_t> none;
  const std::vector<std::int32_t> hits{0, 7, 9};
  struct {
    const char* name;
    std::int32_t size;
    std::int32_t dateTime;
    std::int32_t ref;
    const std::vector<std::int32_t>* hits;
    const char* line;
  } const cases[] = {
      {"README.TXT", 1234, m.DateTime, 5, &none, "  README.TXT          1234  01/15/93 12:05:30"},
      {"README.TXT", 1234, m.DateTime, 7, &hits, " * README.TXT          1234  01/15/93 12:05:30"},
      {"README.TXT", 1234, m.DateTime, 5, &hits, "   README.TXT          1234  01/15/93 12:05:30"},
      {"LONGNAME.TXT", 5, m.DateTime, 5, &none, "  LONGNAME.TXT           5  01/15/93 12:05:30"},
      // From 2000 on the year keeps two digits.
      {"A", 0, Stamp(2000, 12, 3, 4, 5, 6), 5, &none, "  A                      0  12/03/00 04:05:06"},
      {"B", 0, Stamp(2026, 12, 22, 23, 59, 58), 5, &none, "  B                      0  12/22/26 23:59:58"},
      {"C", 0, Stamp(1999, 12, 31, 0, 0, 0), 5, &none, "  C                      0  12/31/99 00:00:00"},
      // Longer numbers push the date to the right instead of being cut.
      {"BIG.DAT", -2147483647 - 1, m.DateTime, 5, &none, "  BIG.DAT       -2147483648  01/15/93 12:05:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RefRecord r;
    r.Name = c.name;
    r.Size = c.size;
    r.DateTime = c.dateTime;
    EXPECT_EQ(MemberLine(r, c.ref, *c.hits), c.line);
  }
}

class ArchiveListingTest : public RefTreeDisc {
 protected:
  // GAMES.ZIP holds README.TXT, INNER.ZIP (with DEEP.TXT and EMPTY.ZIP) and
  // LAST.EXE; EMPTY.ZIP is an archive without members.
  void BuildNested() {
    DiscDescription d;
    const auto dir = d.AddDirectory("\\GAMES\\");
    // Takes file number 0 and has no ref record. GAMES.ZIP is therefore file 1, which the zipview
    // command tests rely on.
    d.AddFile(dir, "PUSS.GIF", 10).WithRef = false;
    FileSpec& f = d.AddFile(dir, "GAMES.ZIP", 3000);
    f.Members = {Member("README.TXT", 1234),
                 Member("INNER.ZIP", 500, {Member("DEEP.TXT", 10), Member("EMPTY.ZIP", 22)}),
                 Member("LAST.EXE", 77)};
    Build(d);
  }
  std::int32_t Ref(const std::vector<std::string>& path) const { return built.RefOf(path); }
};

// The walk goes level by level: LAST.EXE comes before anything inside INNER.ZIP. EMPTY.ZIP gets a
// member line but no block of its own, because it has no first child.
TEST_F(ArchiveListingTest, NestedBlocksFollowAllLinesOfTheirParent) {
  BuildNested();
  Open();
  const std::int32_t root = Ref({"GAMES.ZIP"});
  const ArchiveListing l = ListArchive(store, root, {});
  const std::vector<std::string> expected = {
      "  File Name     Orig  Size  Modification Date",
      "  ============  ==========  =================",
      "  README.TXT          1234  01/15/93 12:05:30",
      "  INNER.ZIP            500  01/15/93 12:05:30",
      "  LAST.EXE              77  01/15/93 12:05:30",
      "",
      "  File Name     Orig  Size  Modification Date",
      "  ============  ==========  =================",
      "  DEEP.TXT              10  01/15/93 12:05:30",
      "  EMPTY.ZIP             22  01/15/93 12:05:30",
  };
  EXPECT_EQ(l.Lines, expected);
  const std::vector<std::int32_t> refs = {0, 0, Ref({"GAMES.ZIP", "README.TXT"}), Ref({"GAMES.ZIP", "INNER.ZIP"}),
                                          Ref({"GAMES.ZIP", "LAST.EXE"}), 0, 0, 0,
                                          Ref({"GAMES.ZIP", "INNER.ZIP", "DEEP.TXT"}),
                                          Ref({"GAMES.ZIP", "INNER.ZIP", "EMPTY.ZIP"})};
  EXPECT_EQ(l.LineRefs, refs);
  EXPECT_EQ(l.RefOfLine(2), refs[2]);
  EXPECT_EQ(l.RefOfLine(1), 0);
  // One past the last line is a valid question and answers 0, the same as a header line.
  EXPECT_EQ(l.RefOfLine(l.LineCount()), 0);
}

// One hit anywhere widens all blocks, so the top block changes its margin although none of its own
// members is marked. The leading 0 in the list marks no member.
TEST_F(ArchiveListingTest, HitsMarkTheirMembersAndWidenTheColumns) {
  BuildNested();
  Open();
  const std::int32_t deep = Ref({"GAMES.ZIP", "INNER.ZIP", "DEEP.TXT"});
  const std::vector<std::int32_t> hits = {0, deep};
  const ArchiveListing l = ListArchive(store, Ref({"GAMES.ZIP"}), hits);
  ASSERT_EQ(l.LineCount(), 10u);
  EXPECT_EQ(l.Lines[0], " H File Name     Orig  Size  Modification Date");
  EXPECT_EQ(l.Lines[1], " = ============  ==========  =================");
  EXPECT_EQ(l.Lines[2], "   README.TXT          1234  01/15/93 12:05:30");
  EXPECT_EQ(l.Lines[6], " H File Name     Orig  Size  Modification Date");
  EXPECT_EQ(l.Lines[8], " * DEEP.TXT              10  01/15/93 12:05:30");
  EXPECT_EQ(l.Lines[9], "   EMPTY.ZIP             22  01/15/93 12:05:30");
}

// Listed as the top archive, an empty one gets a blank line, the headers and a placeholder. All
// four lines have ref 0, so none of them can be taken for a member.
TEST_F(ArchiveListingTest, ArchiveWithoutMembers) {
  BuildNested();
  Open();
  const ArchiveListing l = ListArchive(store, Ref({"GAMES.ZIP", "INNER.ZIP", "EMPTY.ZIP"}), {});
  const std::vector<std::string> expected = {"", "  File Name     Orig  Size  Modification Date",
                                             "  ============  ==========  =================", "  No files...."};
  EXPECT_EQ(l.Lines, expected);
  EXPECT_EQ(l.LineRefs, (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST_F(ArchiveListingTest, MemberLinesStopAt512ButNestedBlocksKeepTheirHeaders) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\BIG\\");
  FileSpec& f = d.AddFile(dir, "BIG.ZIP", 1);
  for (int i = 0; i < 600; ++i) f.Members.push_back(Member(NumberedName("F", i, ".TXT"), i));
  f.Members.push_back(Member("LATE.ZIP", 5, {Member("X.TXT", 1)}));
  Build(d);
  Open();
  const ArchiveListing l = ListArchive(store, built.RefOf({"BIG.ZIP"}), {});
  ASSERT_EQ(l.LineCount(), 2u + 512u + 3u);
  EXPECT_EQ(l.Lines[513], "  F511.TXT             511  01/15/93 12:05:30");
  EXPECT_EQ(l.Lines[514], "");
  EXPECT_EQ(l.Lines[515], "  File Name     Orig  Size  Modification Date");
  EXPECT_EQ(l.Lines[516], "  ============  ==========  =================");
}

TEST_F(ArchiveListingTest, NoLineIsAddedPast1024) {
  // 400 nested archives of one member each: 402 lines for the top block, then
  // blocks of four lines until the 512 member lines are spent, then blocks of
  // three header lines until the list is full.
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MANY\\");
  FileSpec& f = d.AddFile(dir, "MANY.ZIP", 1);
  for (int i = 0; i < 400; ++i) f.Members.push_back(Member(NumberedName("A", i, ".ZIP"), i, {Member("X.TXT", 1)}));
  Build(d);
  Open();
  const ArchiveListing l = ListArchive(store, built.RefOf({"MANY.ZIP"}), {});
  // The top block takes 402 lines and 400 of the 512 member lines. The remaining 112 give blocks
  // of four, 402 + 448 = 850, and the 174 lines left hold exactly 58 blocks of three. The last
  // line is therefore the rule under a header.
  EXPECT_EQ(l.LineCount(), kMaxArchiveListLines);
  EXPECT_EQ(l.LineRefs.size(), kMaxArchiveListLines);
  std::size_t memberLines = 0;
  // Header and blank lines carry ref 0, so counting the other refs counts the member lines.
  for (std::int32_t r : l.LineRefs) memberLines += r != 0 ? 1 : 0;
  EXPECT_EQ(memberLines, kMaxArchiveMemberLines);
  EXPECT_EQ(l.Lines[1021], "");
  EXPECT_EQ(l.Lines[1023], "  ============  ==========  =================");
}

TEST_F(ArchiveListingTest, LittleMemoryListsNoMembers) {
  BuildNested();
  Open();
  const MemoryBudget saved = run.Memory;
  // The second value sits exactly on the floor, which already counts as too little for member
  // lines.
  run.Memory = MemoryBudget{saved.freeMemory, kArchiveListMemoryFloor};
  const ArchiveListing l = ListArchive(store, Ref({"GAMES.ZIP"}), {});
  // Put back before the check, so that a failed comparison can't leave the reduced budget behind.
  run.Memory = saved;
  // Headers only: the member lines stop, the nested block still comes.
  const std::vector<std::string> expected = {"  File Name     Orig  Size  Modification Date",
                                             "  ============  ==========  =================",
                                             "",
                                             "  File Name     Orig  Size  Modification Date",
                                             "  ============  ==========  ================="};
  EXPECT_EQ(l.Lines, expected);
}

// A member that was already listed ends its chain. LAST.EXE leads back to README.TXT, so the top
// block stops after three lines. INNER.ZIP is its own first child, so its block shows headers and
// no member, and no further block follows.
TEST_F(ArchiveListingTest, LoopingChainsEndTheListing) {
  BuildNested();
  const std::int32_t root = Ref({"GAMES.ZIP"});
  const std::int32_t readme = Ref({"GAMES.ZIP", "README.TXT"});
  const std::int32_t inner = Ref({"GAMES.ZIP", "INNER.ZIP"});
  const std::int32_t last = Ref({"GAMES.ZIP", "LAST.EXE"});
  const std::int32_t empty = Ref({"GAMES.ZIP", "INNER.ZIP", "EMPTY.ZIP"});
  // The last member leads back to the first; an inner member holds the top
  // archive, and the inner archive holds itself.
  PatchRef(last, [&](RefRecord& r) { r.NextRef = readme; });
  PatchRef(empty, [&](RefRecord& r) { r.FirstChildRef = root; });
  PatchRef(inner, [&](RefRecord& r) { r.FirstChildRef = inner; });
  Open();
  const ArchiveListing l = ListArchive(store, root, {});
  const std::vector<std::string> expected = {
      "  File Name     Orig  Size  Modification Date",
      "  ============  ==========  =================",
      "  README.TXT          1234  01/15/93 12:05:30",
      "  INNER.ZIP            500  01/15/93 12:05:30",
      "  LAST.EXE              77  01/15/93 12:05:30",
      "",
      "  File Name     Orig  Size  Modification Date",
      "  ============  ==========  =================",
  };
  EXPECT_EQ(l.Lines, expected);
}

TEST_F(ArchiveListingTest, AbsurdNestingEndsAtTheLineLimit) {
  BuildDeepNesting("DEEP.ZIP", 20000);
  Open();
  const ArchiveListing l = ListArchive(store, built.RefOf({"DEEP.ZIP"}), {});
  EXPECT_EQ(l.LineCount(), kMaxArchiveListLines);
  EXPECT_EQ(l.Lines[2], "  M0.ZIP                 0  01/15/93 12:05:30");
  EXPECT_EQ(l.Lines[6], "  M1.ZIP                 1  01/15/93 12:05:30");
}

class ZipviewCommand : public ArchiveListingTest {
 protected:
  CliRun Run(std::vector<std::string> args) { return RunCliOnDisc(disc.path(), std::move(args)); }
};

// Each header line has 45 characters and a newline, hence the 92 compared at the start. Ten
// newlines mean that the last line is ended as well.
TEST_F(ZipviewCommand, PrintsTheListingWithTheGivenHits) {
  BuildNested();
  Open();
  const std::string deep = std::to_string(Ref({"GAMES.ZIP", "INNER.ZIP", "DEEP.TXT"}));
  CliRun r = Run({"zipview", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 92),
            "  File Name     Orig  Size  Modification Date\n  ============  ==========  =================\n");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 10);

  r = Run({"zipview", "1", "--hits", "0," + deep});
  EXPECT_EQ(r.code, 0) << r.err;
  // The newline in front makes sure that the match begins at the start of a line, with the margin
  // included.
  EXPECT_NE(r.out.find("\n * DEEP.TXT              10  01/15/93 12:05:30\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(0, 3), " H ");
}

// Exit code 2 stands for arguments that can't be used, 1 for a file that can't be listed: file 0
// has no ref record, and 7 is beyond the two files on the disc. A null err means that only the
// code and the empty standard output are checked.
TEST_F(ZipviewCommand, Failures) {
  BuildNested();
  Open();
  struct {
    std::vector<std::string> args;
    int code;
    const char* err;
  } const cases[] = {
      {{"zipview", "0"}, 1, "Error! A zipview is not present for this file!\n"},
      {{"zipview"}, 2, nullptr},
      {{"zipview", "1", "--hits", "1,x"}, 2, nullptr},
      {{"zipview", "1", "2"}, 2, nullptr},
      {{"zipview", "7"}, 1, nullptr},
  };
  for (const auto& c : cases) {
    // A bare command has no second argument, so its own name labels the case.
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    if (c.err != nullptr) {
      EXPECT_EQ(r.err, c.err);
    }
  }
}

// The archive has a member and would be listable; it is the feature bit left out of Attrib that
// makes the command refuse. GAMES.ZIP is file 0 here, being the only file.
TEST_F(ZipviewCommand, DiscWithoutZipview) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\GAMES\\");
  d.AddFile(dir, "GAMES.ZIP", 3000).Members = {Member("README.TXT", 1)};
  d.Attrib = kFeatureVirusInfo | kFeatureRead;
  Build(d);
  const CliRun r = Run({"zipview", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "This CD-ROM does not support Zipview.\n");
}

}  // namespace
}  // namespace quarnex::test
