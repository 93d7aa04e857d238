// quarnex-cli list, find, descsearch and hyper, run in-process.
#include <gtest/gtest.h>

#include <sstream>

#include "browse_fixture.hpp"
#include "cli/cli_main.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

// One command line, without the --disc pair that Expect puts in front, and what it must give. The
// err text is not compared for usage errors, so those rows leave it empty.
struct CliCase {
  std::vector<std::string> args;
  int exitCode;
  std::string out;
  std::string err;
};

class BrowseCommandsTest : public BrowseFixture {
 protected:
  // The attribute value decides whether hypersearch is available: the tests use 23 for on and 21
  // for off. The numbers behind the files are their record numbers.
  DiscDescription Disc(int attrib) {
    DiscDescription d;
    const auto games = d.AddDirectory("\\GAMES\\");
    const auto utils = d.AddDirectory("\\UTILS\\");
    const auto many = d.AddDirectory("\\MANY\\");
    d.AddFile(games, "PLAY.ZIP", 30000, DosDate(1993, 3, 7), "A fine game");                   // 0
    d.AddFile(games, "CHESS.ZIP", 1200, DosDate(1994, 1, 2), "x").LongDesc = "Chess for two players";  // 1
    d.AddFile(utils, "DEFRAG.EXE", 5000, DosDate(1995, 5, 5), "Disk defragmenter caf\x82");  // 2
    for (int i = 0; i < 55; ++i) d.AddFile(many, "M" + std::to_string(100 + i) + ".TXT", i, 0, "Text");  // 3..57
    d.ExtractWords = false;
    BuiltIndex numbers;
    // A first build only to learn the reference numbers, which differ from record numbers:
    // CHESS.ZIP is record 1 and reference 1, PLAY.ZIP record 0 and reference 2. The raw word lists
    // below need references.
    EXPECT_TRUE(Succeeded(BuildIndexFiles(d, numbers)));
    std::vector<std::int32_t> manyRefs;
    for (int i = 0; i < 55; ++i) manyRefs.push_back(numbers.RefOf({"M" + std::to_string(100 + i) + ".TXT"}));
    d.RawWords = {{"GAME", {numbers.RefOf({"CHESS.ZIP"}), numbers.RefOf({"PLAY.ZIP"})}, {}},
                  {"MANY", manyRefs, {}}};
    d.Attrib = attrib;
    return d;
  }
  void Expect(const CliCase& c) {
    std::vector<std::string> args{"--disc", disc.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::ostringstream out;
    std::ostringstream err;
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(cli::RunCli(args, out, err), c.exitCode) << joined;
    EXPECT_EQ(out.str(), c.out) << joined;
    if (c.exitCode != cli::kExitUsage) {
      EXPECT_EQ(err.str(), c.err) << joined;
    }
  }
  // Both ends are included: Numbers(3, 5) gives 3, 4 and 5, one to a line.
  static std::string Numbers(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += std::to_string(i) + "\n";
    return s;
  }
};

// Split by column: 13 characters for the name, 8 for the size, 9 for the date, then a blank and
// the description.
const std::string kPlayLine = " PLAY.ZIP    " "   30000" " 03-07-93" " A fine game\n";
const std::string kChessLine = " CHESS.ZIP   " "    1200" " 01-02-94" " Chess for two players\n";

TEST_F(BrowseCommandsTest, ListingCommands) {
  WriteTestDisc(Disc(23));
  const std::uint16_t columnsBefore = run.Settings.BrowseColumns;
  // Without --sort a directory comes by name, so CHESS.ZIP precedes PLAY.ZIP, while find answers
  // in record order. With --chars 30 and no extra columns, 17 characters remain beside the name,
  // too few for the 21 of the chess text, so its last word wraps. The byte 82h comes out as a
  // UTF-8 é. Of the 55 files in MANY, --first50 keeps records 3 to 52.
  const CliCase cases[] = {
      {{"list", "0"}, 0, kChessLine + kPlayLine, ""},
      {{"list", "0", "--recnos"}, 0, "1\n0\n", ""},
      {{"list", "0", "--sort", "2", "--descending", "--columns", "0", "--chars", "30"},
       0,
       " PLAY.ZIP     A fine game\n"
       " CHESS.ZIP    Chess for two\n"
       "  |players\n",
       ""},
      {{"list", "0", "--sort", "3"}, 0, kPlayLine + kChessLine, ""},
      {{"list", "1", "--columns", "4"}, 0, " DEFRAG.EXE  " " \\UTILS\\            " " Disk defragmenter caf\xC3\xA9\n", ""},
      {{"list", "2", "--recnos"}, 0, Numbers(3, 57), ""},
      {{"find", "*.zip"}, 0, kPlayLine + kChessLine, ""},
      {{"find", "*.zip", "--recnos"}, 0, "0\n1\n", ""},
      {{"find", "*.com"}, 1, "", "No files were located!\n"},
      {{"descsearch", "two PLAYERS"}, 0, kChessLine, ""},
      {{"descsearch", "CAF\x82", "--columns", "0"}, 0, " DEFRAG.EXE   Disk defragmenter caf\xC3\xA9\n", ""},
      {{"descsearch", "nowhere"}, 1, "", "No files were located!\n"},
      {{"hyper", " game "}, 0, kPlayLine + kChessLine, ""},  // in reference order
      {{"hyper", "game", "--refs"}, 0, "1\n2\n", ""},
      {{"hyper", "many", "--recnos"}, 0, Numbers(3, 57), ""},
      {{"hyper", "many", "--recnos", "--first50"}, 0, Numbers(3, 52), ""},
      {{"hyper", "  "}, 1, "", "Search Specifier is blank!\n"},
      {{"hyper", "game and many"}, 1, "", "GAME AND MANY\n"},
      {{"hyper", "(game"}, 1, "", "Parenthesis not balanced in search string.\n"},
  };
  for (const CliCase& c : cases) Expect(c);
  // Some rows pass --columns, which must apply to that one listing and leave the setting as it
  // was.
  EXPECT_EQ(run.Settings.BrowseColumns, columnsBefore);
}

TEST_F(BrowseCommandsTest, HyperListingOnlyOfListableFiles) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\GAMES\\");
  d.AddFile(dir, "JEOPARDY.ZIP", 1, 0, "Quiz");
  d.ExtractWords = false;
  // The word points at reference 1, the disc's single file, which listings leave out because of
  // its name. So --refs still finds the word, while the listing and find come back with nothing.
  d.RawWords = {{"QUIZ", {1}, {}}};
  WriteTestDisc(d);
  Expect({{"hyper", "quiz"}, 1, "", "Nothing was found.\n"});
  Expect({{"hyper", "quiz", "--refs"}, 0, "1\n", ""});
  Expect({{"find", "*.*"}, 1, "", "No files were located!\n"});
}

TEST_F(BrowseCommandsTest, HyperSearchSwitchOff) {
  // GAME is in the index here too; the attribute alone must refuse the search, also for plain
  // references.
  WriteTestDisc(Disc(21));
  Expect({{"hyper", "game"}, 1, "", "Hypersearch is not available on this CD-ROM.\n"});
  Expect({{"hyper", "game", "--refs"}, 1, "", "Hypersearch is not available on this CD-ROM.\n"});
}

TEST_F(BrowseCommandsTest, BadUsage) {
  WriteTestDisc(Disc(23));
  // The last row is well formed and so is no usage error: directories count from 0, the disc holds
  // 0 to 2, and number 3 fails with exit code 1 and a message.
  const CliCase cases[] = {
      {{"list"}, 2, "", ""},
      {{"list", "x"}, 2, "", ""},
      {{"list", "0", "--sort", "4"}, 2, "", ""},
      {{"list", "0", "--chars"}, 2, "", ""},
      {{"list", "0", "--first50"}, 2, "", ""},
      {{"find"}, 2, "", ""},
      {{"find", ""}, 2, "", ""},
      {{"find", "*.*", "--sort", "1"}, 2, "", ""},
      {{"descsearch", "a", "b"}, 2, "", ""},
      {{"hyper"}, 2, "", ""},
      {{"list", "3"}, 1, "", "No directory 3 on this CD-ROM (it holds 3).\n"},
  };
  for (const CliCase& c : cases) Expect(c);
}

}  // namespace
}  // namespace quarnex::test
