#include <gtest/gtest.h>

#include "catalog/category_tree.hpp"
#include "catalog/group_file.hpp"

namespace quarnex {
namespace {

TEST(GroupFile, TheCategoryExample) {
  const GroupFileContents g =
      ParseGroupFile("GAMES\r\n  12 Arcade\r\n  14 Puzzles\r\nUTILITIES\r\n 3 Disk tools\r\n");
  ASSERT_EQ(g.Tree.Mains.size(), 2u);
  EXPECT_EQ(g.Tree.Mains[0].Name, "GAMES");
  ASSERT_EQ(g.Tree.Mains[0].Subs.size(), 2u);
  EXPECT_EQ(g.Tree.Mains[0].Subs[1].Name, "Puzzles");
  EXPECT_EQ(g.Tree.Mains[1].Subs[0].Name, "Disk tools");
  EXPECT_EQ(g.Tree.Mains[1].Subs[0].DirNo, 3);
  EXPECT_EQ(g.Tree.CategoryLabel(14), "[GAMES: Puzzles]");
  EXPECT_EQ(g.Tree.CategoryLabel(99), "Unknown");
  EXPECT_EQ(g.Tree.FirstCategoryDir(), 12);
  EXPECT_TRUE(g.Tree.HasCategory(3));
  EXPECT_FALSE(g.Tree.HasCategory(4));
  EXPECT_EQ(g.FeatureValue, 0);
}

TEST(GroupFile, FeatureLines) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"ATTRIB 22\r\n", 22},       {"attrib 23\r\n", 23},    {"ATTRIB 23 \r\n", 0},
      {"Attrib 6\r\n", 6},         {"ATTRIB    $13\r\n", 19}, {"ATTRIB 2\r\nATTRIB 4\r\n", 4},
      {"", 0},
  };
  for (const auto& c : cases) {
    const GroupFileContents g = ParseGroupFile(c.text);
    EXPECT_EQ(g.FeatureValue, c.value) << c.text;
    EXPECT_TRUE(g.Tree.Mains.empty()) << c.text;
  }
  // Without the blank after the keyword the line is a main category.
  const GroupFileContents g = ParseGroupFile("ATTRIB23\r\n");
  EXPECT_EQ(g.FeatureValue, 0);
  ASSERT_EQ(g.Tree.Mains.size(), 1u);
  EXPECT_EQ(g.Tree.Mains[0].Name, "ATTRIB23");
}

TEST(GroupFile, KeywordLinesInAnyCaseMakeNoCategory) {
  const GroupFileContents g = ParseGroupFile("disk 1\r\nTestFile X\r\nDISK \r\nMAIN\r\n");
  ASSERT_EQ(g.Tree.Mains.size(), 1u);
  EXPECT_EQ(g.Tree.Mains[0].Name, "MAIN");
}

TEST(GroupFile, OddLinesAreReadWithoutFailing) {
  const std::string longName(300, 'N');
  const std::string text = "  5 Orphan before any main\r\n"  // skipped: no main category yet
                           "MAIN  \r\n"                       // trailing blanks stay in the name
                           "  A1 Not a number\r\n"            // DirNo 0
                           "  7\r\n"                          // no name: empty
                           "  300 Wraps\r\n"                  // low eight bits: 44
                           " " + std::string("9 ") + longName + "\r\n"  // cut to 255 characters
                           "\tTAB\r\n"                        // a tab is not a blank: a main category
                           + std::string("BIN\x01\xFF\x00X\r\n", 9);
  const GroupFileContents g = ParseGroupFile(text);
  ASSERT_EQ(g.Tree.Mains.size(), 3u);
  EXPECT_EQ(g.Tree.Mains[0].Name, "MAIN  ");
  const auto& subs = g.Tree.Mains[0].Subs;
  ASSERT_EQ(subs.size(), 4u);
  EXPECT_EQ(subs[0].DirNo, 0);
  EXPECT_EQ(subs[0].Name, "Not a number");
  EXPECT_EQ(subs[1].DirNo, 7);
  EXPECT_EQ(subs[1].Name, "");
  EXPECT_EQ(subs[2].DirNo, 300 & 0xFF);
  EXPECT_EQ(subs[3].Name.size(), 255u - 3u);
  EXPECT_EQ(g.Tree.Mains[1].Name, "\tTAB");
  EXPECT_EQ(g.Tree.Mains[2].Name, std::string("BIN\x01\xFF\x00X", 7));
  EXPECT_EQ(g.Tree.FirstCategoryDir(), 0);
  EXPECT_EQ(g.Tree.CategoryLabel(7), "[MAIN  : ]");
}

TEST(GroupFile, LastMatchingCategoryNamesTheLabel) {
  const GroupFileContents g = ParseGroupFile("A\r\n 1 First\r\nB\r\n 1 Second\r\n");
  EXPECT_EQ(g.Tree.CategoryLabel(1), "[B: Second]");
}

TEST(GroupFile, TreeWithoutSubCategoriesHasNoFirstDirectory) {
  EXPECT_FALSE(ParseGroupFile("ONLY\r\nMAINS\r\n").Tree.FirstCategoryDir());
  EXPECT_FALSE(ParseGroupFile("").Tree.FirstCategoryDir());
}

TEST(GroupFile, LinesEndedByLfOrCrAlone) {
  const GroupFileContents g = ParseGroupFile("A\n 1 One\rB\r\n 2 Two");
  ASSERT_EQ(g.Tree.Mains.size(), 2u);
  EXPECT_EQ(g.Tree.Mains[1].Subs[0].Name, "Two");
}

TEST(GroupFile, TokenizerKindsNumbersAndLineNumbers) {
  const std::string longName(300, 'N');
  const std::vector<GroupLine> lines = TokenizeGroupFile("attrib  $17\r\nGAMES\n   \\GAMES\\ARCADE\\   Arcade fun\r"
                                                         "\r\ndisk 1\nTESTFILE X\n 7\n" + longName + "\n 3 Three");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].Kind, GroupLineKind::Feature);
  EXPECT_EQ(lines[0].Text, "$17");
  EXPECT_EQ(lines[1].Kind, GroupLineKind::MainCategory);
  EXPECT_EQ(lines[1].Text, "GAMES");
  EXPECT_EQ(lines[2].Kind, GroupLineKind::SubCategory);
  EXPECT_EQ(lines[2].Number, "\\GAMES\\ARCADE\\");
  EXPECT_EQ(lines[2].Text, "Arcade fun");
  EXPECT_EQ(lines[3].Number, "7");  // a sub category without a name
  EXPECT_EQ(lines[3].Text, "");
  EXPECT_EQ(lines[4].Text, longName.substr(0, kMaxGroupLineLength));
  EXPECT_EQ(lines[5].Text, "Three");
  // Line numbers count every line, the left-out ones (the empty line after the lone CR, DISK, TESTFILE) too.
  const int expected[] = {1, 2, 3, 7, 8, 9};
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].LineNumber, expected[i]) << i;
}

TEST(GroupFile, AllLinesKeepTheSkippedOnesTheirLengthsAndTheLastLineEnd) {
  const std::string longDisk = "DISK " + std::string(295, 'D');
  const GroupFileLines file = ReadGroupFileLines("GAMES\r\n\r\n" + longDisk + "\n 1 One");
  ASSERT_EQ(file.Lines.size(), 4u);
  EXPECT_EQ(file.Lines[1].Kind, GroupLineKind::Skipped);
  EXPECT_EQ(file.Lines[1].Length, 0u);
  EXPECT_EQ(file.Lines[2].Kind, GroupLineKind::Skipped);
  EXPECT_EQ(file.Lines[2].Length, 300u);  // the whole line, not the 255 characters read
  EXPECT_EQ(file.Lines[3].Length, 6u);
  EXPECT_EQ(file.Lines[3].LineNumber, 4);
  EXPECT_FALSE(file.LastLineEnded);

  const struct {
    const char* bytes;
    bool ended;
  } ends[] = {{"A\r\n", true}, {"A\n", true}, {"A\r", true}, {"A", false}, {"A\r\nB", false}, {"", true}};
  for (const auto& e : ends) EXPECT_EQ(ReadGroupFileLines(e.bytes).LastLineEnded, e.ended) << e.bytes;
}

}  // namespace
}  // namespace quarnex
