// The listing model: line layout, wrapping, the limits and the loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "browse_fixture.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

class BrowseListTest : public BrowseFixture {};

// "F100.ZIP" and the like, built piece by piece: GCC 12 warns falsely
// (-Wrestrict) on "F" + std::to_string(n) in a Release build.
std::string NumberedName(const char* prefix, int n, const char* ext) {
  std::string name(prefix);
  name += std::to_string(n);
  name += ext;
  return name;
}

struct LayoutCase {
  std::uint16_t recNo;
  std::uint16_t columns;
  const char* line;
};

TEST_F(BrowseListTest, FileLineLayout) {
  DiscDescription d;
  const auto games = d.AddDirectory("\\GAMES\\");
  const auto exact = d.AddDirectory("\\ABCDEFGHIJKLMNOPQ\\");     // 19 characters: kept whole
  const auto deep = d.AddDirectory("\\VERYLONGDIRECTORYNAME\\");  // 23: cut to 15
  d.AddFile(games, "PLAY.ZIP", 30000, DosDate(1993, 3, 7), "A fine game");
  d.AddFile(games, "README", 5, DosDate(2001, 12, 31), "Read me first");
  d.AddFile(exact, "BIG.DAT", 123456789, DosDate(1980, 1, 1), "Big");
  d.AddFile(deep, "LONG.TXT", 0, DosDate(1999, 10, 5), "Deep");
  d.AddFile(games, "A.BCDEFGHIJK", 1, DosDate(1995, 6, 15), "Odd");
  d.AddFile(exact, "ABCDEFGH.TXT", 7, DosDate(1994, 2, 3), std::string(45, 'x'));
  Open(d);
  control.SetChars(250);  // no description wraps
  const std::vector<std::uint16_t> all{0, 1, 2, 3, 4, 5};
  list.LoadRecordSet(all);
  ASSERT_EQ(list.LineCount(), 6);

  const LayoutCase cases[] = {
      {0, 0, " PLAY.ZIP    " " A fine game"},
      {0, kColumnSize, " PLAY.ZIP    " "   30000" " A fine game"},
      {0, kColumnDate, " PLAY.ZIP    " " 03-07-93" " A fine game"},
      {0, kColumnSize | kColumnDate, " PLAY.ZIP    " "   30000" " 03-07-93" " A fine game"},
      {0, kColumnSize | kColumnDate | kColumnPath,
       " PLAY.ZIP    " "   30000" " 03-07-93" " \\GAMES\\            " " A fine game"},
      {1, kColumnSize | kColumnDate, " README.     " "       5" " 12-31-01" " Read me first"},
      {2, kColumnSize | kColumnPath, " BIG.DAT     " "123456789" " \\ABCDEFGHIJKLMNOPQ\\" " Big"},
      {3, kColumnPath, " LONG.TXT    " " \\VERYLONGDIRECT" " Deep"},
      {4, 0, " A.BCDEFGHI  " " Odd"},
      // 13 + 8 + 9 + 20 + 1 + 45 characters.
      {5, kColumnSize | kColumnDate | kColumnPath,
       " ABCDEFGH.TXT" "       7" " 02-03-94" " \\ABCDEFGHIJKLMNOPQ\\"
       " xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  for (const LayoutCase& c : cases) {
    run.Settings.BrowseColumns = c.columns;
    list.RebuildLines();
    ASSERT_EQ(Lines().size(), 6U);
    EXPECT_EQ(Lines()[c.recNo], c.line) << "record " << c.recNo << ", columns " << c.columns;
    EXPECT_LE(Lines()[c.recNo].size(), kMaxLineLength);
  }
}

TEST_F(BrowseListTest, DatesFrom2000OnShowTwoYearDigits) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\NEW\\");
  const struct {
    int year, month, day;
    const char* line;
  } cases[] = {
      {1999, 12, 31, " A.ZIP       " "     100" " 12-31-99" " \\NEW\\              " " Last of the old"},
      {2000, 1, 1, " B.ZIP       " "     100" " 01-01-00" " \\NEW\\              " " First of the new"},
      {2026, 12, 22, " C.ZIP       " "     100" " 12-22-26" " \\NEW\\              " " Made today"},
  };
  d.AddFile(dir, "A.ZIP", 100, DosDate(1999, 12, 31), "Last of the old");
  d.AddFile(dir, "B.ZIP", 100, DosDate(2000, 1, 1), "First of the new");
  d.AddFile(dir, "C.ZIP", 100, DosDate(2026, 12, 22), "Made today");
  Open(d);
  run.Settings.BrowseColumns = kColumnSize | kColumnDate | kColumnPath;
  list.LoadDirectory(kSortByName, dir, true);
  ASSERT_EQ(Lines().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Lines()[i], cases[i].line) << cases[i].year;
    // The columns behind the date stay where they are.
    EXPECT_EQ(Lines()[i].find('\\'), Lines()[0].find('\\')) << cases[i].year;
  }
}

TEST_F(BrowseListTest, AnotherDiscNeverShowsTheLastDiscsDescriptions) {
  DiscDescription first;
  const auto dir = first.AddDirectory("\\A\\");
  first.AddFile(dir, "ONE.TXT", 1, DosDate(1993, 3, 7), "First disc");
  Open(first);
  list.LoadDirectory(kSortByName, dir, true);
  ASSERT_EQ(list.LineCount(), 1);
  EXPECT_NE(Lines()[0].find("First disc"), std::string::npos) << Lines()[0];

  TempDir second;
  DiscDescription other = first;
  other.Files[0].ShortDesc = "Second disc";
  ASSERT_TRUE(Succeeded(WriteDisc(other, second.path())));
  run.Dos.MapDrive('G', second.path());
  store.OpenCatalog('G');
  ASSERT_TRUE(store.IsCatalogOpen());
  list.LoadDirectory(kSortByName, dir, true);
  ASSERT_EQ(list.LineCount(), 1);
  EXPECT_NE(Lines()[0].find("Second disc"), std::string::npos) << Lines()[0];
}

TEST_F(BrowseListTest, LongDescriptionWrapsOntoContinuationLines) {
  DiscDescription d;
  const auto games = d.AddDirectory("\\GAMES\\");
  FileSpec& f = d.AddFile(games, "CHESS.ZIP", 1000, DosDate(1993, 1, 1), "Chess");
  f.LongDesc = Words(143);  // 1000 characters
  ASSERT_EQ(f.LongDesc.size(), 1000U);
  Open(d);
  control.SetChars(40);
  list.LoadDirectory(kSortByName, games, true);

  // Columns take 30 characters, so the first line has room for 10 and the
  // continuation lines for 37 (40 less "  |").
  EXPECT_EQ(list.DescIndent(), 27);
  EXPECT_EQ(list.DescWidth(), 37);
  ASSERT_EQ(list.LineCount(), 30);
  EXPECT_EQ(Lines()[0], " CHESS.ZIP   " "    1000" " 01-01-93" " WORD00");
  EXPECT_EQ(Lines()[1], "  |WORD01 WORD02 WORD03 WORD04 WORD05");
  std::string words = "WORD00";
  for (std::size_t i = 1; i < Lines().size(); ++i) {
    const std::string& line = Lines()[i];
    EXPECT_EQ(line.substr(0, 3), "  |") << i;
    EXPECT_LE(line.size(), 40U) << i;
    EXPECT_EQ(list.RecNo(static_cast<int>(i) + 1), 0);
    words += " " + line.substr(3);
  }
  EXPECT_EQ(words, f.LongDesc);
}

// The description text a file's lines show, put together again.
std::string ShownDescription(const std::vector<std::string>& lines, std::size_t first, std::size_t count,
                             std::size_t columns) {
  std::string text = lines[first].substr(columns + 1);
  for (std::size_t i = first + 1; i < first + count; ++i) {
    text += ' ';
    text.append(lines[i], 3);  // piece by piece: no false -Wrestrict from GCC 12 in a Release build
  }
  return text;
}

TEST_F(BrowseListTest, WideListWrapsSoThatNoLineReachesTheCut) {
  DiscDescription d;
  const auto deep = d.AddDirectory("\\VERYLONGDIRECTORYNAME\\");  // path column 16 wide
  const auto games = d.AddDirectory("\\GAMES\\");                   // path column 20 wide
  d.AddFile(deep, "FIRST.ZIP", 1, DosDate(1996, 5, 4), "x").LongDesc = Words(143);
  d.AddFile(games, "ABCDEFGH.ZIP", 1234567890, DosDate(2026, 1, 2), "x").LongDesc = Words(143, "LONG");
  d.AddFile(games, "PLAIN.TXT", 5, DosDate(1993, 3, 7), "x").LongDesc = Words(120, "MID");
  Open(d);
  run.Settings.BrowseColumns = kColumnSize | kColumnDate | kColumnPath;
  const std::vector<std::uint16_t> files{0, 1, 2};
  // The first file's columns are 46 wide, the widest (the long size) 52.
  for (const int chars : {101, 140, 250, 2000}) {
    control.SetChars(chars);
    list.LoadRecordSet(files);
    ASSERT_EQ(ListedFiles(), files) << chars;
    EXPECT_EQ(list.DescIndent(), 43) << chars;
    // 99 + 43 - 52: the widest file's first line stays within 100.
    EXPECT_EQ(list.DescWidth(), 90) << chars;
    std::size_t first = 0;
    for (const std::uint16_t recNo : files) {
      std::size_t count = 0;
      while (first + count < Lines().size() && list.RecNo(static_cast<int>(first + count) + 1) == recNo) ++count;
      FileRecord rec;
      const std::string columns = list.FormatLine(static_cast<int>(first) + 1, rec, true, false);
      EXPECT_EQ(ShownDescription(Lines(), first, count, columns.size()), d.Files[recNo].LongDesc)
          << chars << " file " << recNo;
      first += count;
    }
    EXPECT_EQ(first, Lines().size());
    for (const std::string& line : Lines()) EXPECT_LE(line.size(), kMaxLineLength) << chars << ": " << line;
  }

  // One-letter words fill each line up to its limit: the file line to exactly 100.
  d.Files[1].LongDesc.clear();
  for (int i = 0; i < 200; ++i) d.Files[1].LongDesc += i == 0 ? "a" : " a";
  Open(d);
  control.SetChars(250);
  list.LoadRecordSet(std::vector<std::uint16_t>{1});
  EXPECT_EQ(list.DescWidth(), 96);
  ASSERT_GE(Lines().size(), 2U);
  EXPECT_EQ(Lines()[0], " ABCDEFGH.ZIP" "1234567890" " 01-02-26" " \\GAMES\\            " " " +
                            d.Files[1].LongDesc.substr(0, 47));
  EXPECT_EQ(ShownDescription(Lines(), 0, Lines().size(), 52), d.Files[1].LongDesc);
  for (const std::string& line : Lines()) EXPECT_LE(line.size(), kMaxLineLength) << line;
}

TEST_F(BrowseListTest, ListingsThatFitKeepTheirWrapWidth) {
  DiscDescription d;
  const auto games = d.AddDirectory("\\GAMES\\");
  d.AddFile(games, "CHESS.ZIP", 1000, DosDate(1993, 1, 1), "x").LongDesc = Words(143);
  d.AddFile(games, "GO.ZIP", 1000, DosDate(2001, 1, 1), "x").LongDesc = Words(143);
  Open(d);
  // Columns of 30: a file line is chars + 1 long at most, a continuation line chars.
  for (const int chars : {20, 40, 80, 99}) {
    control.SetChars(chars);
    list.LoadDirectory(kSortByName, games, true);
    EXPECT_EQ(list.DescWidth(), chars - 3) << chars;
  }
  // At 100 a file line could take 101, but the wrap of these two gives no
  // line past 100: the width stays.
  control.SetChars(100);
  list.LoadDirectory(kSortByName, games, true);
  EXPECT_EQ(list.DescWidth(), 97);
  for (const std::string& line : Lines()) EXPECT_LE(line.size(), kMaxLineLength) << line;

  // A first line that fills its room exactly would take 101: only then the
  // width is held down.
  d.Files[1].LongDesc = std::string(70, 'y') + " " + Words(20);
  Open(d);
  cache.Clear();  // the same record numbers and widths as before, on the same drive
  control.SetChars(100);
  list.LoadDirectory(kSortByName, games, true);
  EXPECT_EQ(list.DescWidth(), 96);
  for (const std::string& line : Lines()) EXPECT_LE(line.size(), kMaxLineLength) << line;
}

TEST_F(BrowseListTest, AWrapWidthIsKeptUntilTheListChangesItsWidthInCharacters) {
  DiscDescription d;
  const auto games = d.AddDirectory("\\GAMES\\");
  d.AddFile(games, "CHESS.ZIP", 1000, DosDate(1993, 1, 1), "x").LongDesc = Words(40);
  Open(d);
  control.SetChars(60);
  EXPECT_TRUE(list.WrapWidthChanged());  // nothing built yet
  list.LoadDirectory(kSortByName, games, true);
  EXPECT_FALSE(list.WrapWidthChanged());
  control.SetChars(61);
  EXPECT_TRUE(list.WrapWidthChanged());
}

TEST_F(BrowseListTest, HeldLinesAreBuiltOnceWhenTheHoldEnds) {
  DiscDescription d;
  const auto games = d.AddDirectory("\\GAMES\\");
  d.AddFile(games, "CHESS.ZIP", 1000, DosDate(1993, 1, 1), "x").LongDesc = Words(40);
  d.AddFile(games, "GO.ZIP", 1000, DosDate(1993, 1, 1), "x").LongDesc = Words(40);
  Open(d);
  control.SetChars(30);
  list.HoldLines(true);
  list.LoadDirectory(kSortByName, games, true);
  EXPECT_TRUE(Lines().empty());  // nothing wrapped for the width it had
  control.SetChars(60);
  list.HoldLines(false);
  const std::vector<std::string> held = Lines();
  EXPECT_EQ(list.Selection(), 0);
  list.HoldLines(false);  // nothing held: nothing done
  list.RebuildLines();    // the same as a load at this width
  EXPECT_EQ(Lines(), held);
  EXPECT_GT(held.size(), 2U);
}

TEST_F(BrowseListTest, DescriptionPast50LinesKeepsItsFirst50) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\TEXT\\");
  FileSpec& f = d.AddFile(dir, "AB.TXT", 1, 0, "short");
  for (int i = 0; i < 341; ++i) f.LongDesc += i == 0 ? "AB" : " AB";  // 1021 characters
  Open(d);
  run.Settings.BrowseColumns = 0;
  control.SetChars(20);  // first line room 7 ("AB AB"), then 5 words a line: 68 lines in all
  list.LoadDirectory(kSortByName, dir, true);
  ASSERT_EQ(list.LineCount(), 50);
  EXPECT_EQ(Lines()[0], " AB.TXT      " " AB AB");
  for (std::size_t i = 1; i < 50; ++i) EXPECT_EQ(Lines()[i], "  |AB AB AB AB AB") << i;
}

TEST_F(BrowseListTest, ListingStopsAt2000Lines) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MANY\\");
  for (int i = 0; i < 70; ++i) {
    FileSpec& f = d.AddFile(dir, NumberedName("F", 100 + i, ".ZIP"), i, 0, "x");
    f.LongDesc = Words(143);  // 30 lines each at 40 characters
  }
  Open(d);
  control.SetChars(40);
  list.LoadDirectory(kSortByName, dir, true);
  ASSERT_EQ(list.LineCount(), 2000);
  EXPECT_EQ(control.LineCount(), 2000);
  // 66 whole files and the first 20 lines of the 67th.
  EXPECT_EQ(ListedFiles().size(), 67U);
  EXPECT_EQ(list.RecNo(2000), 66);
  EXPECT_EQ(list.RecNo(1981), 66);
  EXPECT_EQ(list.RecNo(1980), 65);
  EXPECT_TRUE(control.RedrawOn());
}

TEST_F(BrowseListTest, ExpansionReadsEveryFileAlsoPastTheLastKeptLine) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MANY\\");
  constexpr int kFiles = 70;  // 30 lines each at 40 characters: 2100 lines
  for (int i = 0; i < kFiles; ++i) {
    d.AddFile(dir, NumberedName("F", 100 + i, ".ZIP"), i, 0, "x").LongDesc = Words(143);
  }
  Open(d);
  control.SetChars(40);
  const std::int32_t missesBefore = store.Counters().FileMisses;
  list.LoadDirectory(kSortByName, dir, true);
  ASSERT_EQ(list.LineCount(), 2000);
  // Every file of the stored list is read once (the cache holds them all),
  // so the status window counts the files that no longer fit as well.
  EXPECT_EQ(store.Counters().FileMisses - missesBefore, kFiles);
}

TEST_F(BrowseListTest, HiddenFilesAndFilesWithoutDescriptionAreLeftOut) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MIX\\");
  d.AddFile(dir, "AAA.ZIP", 1, 0, "shown");
  d.AddFile(dir, "COMICFR.ZIP", 1, 0, "hidden");
  d.AddFile(dir, "XHBARREL.EXE", 1, 0, "hidden");
  d.AddFile(dir, "JEOPARDY.TXT", 1, 0, "hidden");
  d.AddFile(dir, "EMPTY.TXT", 1, 0, "");  // no short and no long description
  d.AddFile(dir, "ZZZ.ZIP", 1, 0, "shown too");
  Open(d);
  list.LoadDirectory(kSortByName, dir, true);
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0, 5}));
  ASSERT_EQ(Lines().size(), 2U);
  for (const std::string& line : Lines()) EXPECT_NE(line.find("shown"), std::string::npos);
}

class BrowseLoadTest : public BrowseFixture {
 protected:
  void SetUp() override {
    BrowseFixture::SetUp();
    DiscDescription d;
    dir = d.AddDirectory("\\FILES\\");
    // Names ascend while sizes descend, so the stored orders differ.
    for (int i = 0; i < 30; ++i) {
      const std::string n = std::to_string(10 + i);
      d.AddFile(dir, "FILE" + n + ".ZIP", 1000 - i, 0, "desc " + n);
    }
    Open(d);
  }
  std::vector<std::uint16_t> Range(int from, int to) {  // from..to inclusive, either direction
    std::vector<std::uint16_t> v;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) {
      v.push_back(static_cast<std::uint16_t>(i));
    }
    return v;
  }
  std::uint16_t dir = 0;
};

TEST_F(BrowseLoadTest, StoredOrdersAscendingAndDescending) {
  list.LoadDirectory(kSortByName, dir, true);
  EXPECT_EQ(ListedFiles(), Range(0, 29));
  list.LoadDirectory(kSortByName, dir, false);
  EXPECT_EQ(ListedFiles(), Range(29, 0));
  list.LoadDirectory(kSortBySize, dir, true);
  EXPECT_EQ(ListedFiles(), Range(29, 0));
  list.LoadDirectory(kSortBySize, dir, false);
  EXPECT_EQ(ListedFiles(), Range(0, 29));
  EXPECT_EQ(control.Selection(), 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BrowseLoadTest, LoadsShowTheStandbyAndSelectTheFirstLine) {
  std::vector<int> selections;
  list.OnSelectionChanged([&](int index0) { selections.push_back(index0); });
  list.LoadDirectory(kSortByName, dir, true);
  const std::vector<std::uint16_t> set{7, 3};
  list.LoadRecordSet(set);
  EXPECT_EQ(ListedFiles(), set);
  ASSERT_EQ(ui.progress.size(), 2U);
  EXPECT_EQ(ui.progress[0].resource, ResourceId::RwStandGeni);
  EXPECT_EQ(ui.progress[1].resource, ResourceId::RwStandSeti);
  for (const ProgressRecord& p : ui.progress) {
    EXPECT_EQ(p.caption, "StandBy");
    EXPECT_EQ(p.text, "Standby, Loading Index Data...");
  }
  EXPECT_TRUE(ui.AllProgressClosed());
  EXPECT_EQ(selections, (std::vector<int>{0, 0}));
}

TEST_F(BrowseLoadTest, LowMemoryLoadsPartOfTheDirectoryWithOneMessage) {
  // Room for 10 records of 5 bytes above the 8192 kept free.
  run.Memory = MemoryBudget{8192 + 54, 8192 + 54};
  list.LoadDirectory(kSortByName, dir, true);
  EXPECT_EQ(ListedFiles(), Range(0, 9));
  list.LoadDirectory(kSortByName, dir, false);
  EXPECT_EQ(ListedFiles(), Range(9, 0));  // the first of the stored order, reversed
  ASSERT_EQ(ui.messages.size(), 2U);
  EXPECT_EQ(ui.messages[0].text, kPartialLoadMessage);
  EXPECT_EQ(ui.messages[0].caption, "Browse Error");

  // A record set takes 3 bytes a record: 18 fit.
  ui.messages.clear();
  const std::vector<std::uint16_t> all = Range(0, 29);
  list.LoadRecordSet(all);
  EXPECT_EQ(ListedFiles(), Range(0, 17));
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, kPartialLoadMessage);
  EXPECT_EQ(ui.messages[0].caption, "Error");

  // Less than the reserve: nothing is listed, and nothing breaks.
  run.Memory = MemoryBudget{100, 100};
  list.LoadDirectory(kSortByName, dir, true);
  EXPECT_EQ(list.LineCount(), 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(BrowseLoadTest, EveryLoadEmptiesTheHyperHits) {
  const std::vector<std::uint16_t> set{1};
  list.LoadRecordSet(set);
  list.SetHyperHits({0, 5});
  EXPECT_EQ(list.HyperHitCount(), 2);
  list.LoadDirectory(kSortByName, dir, true);
  EXPECT_EQ(list.HyperHitCount(), 0);
}

TEST_F(BrowseListTest, ResizeRewrapsAndKeepsMarksOnFileLinesOnly) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\GAMES\\");
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) d.AddFile(dir, name, 1, 0, "x").LongDesc = Words(20);
  Open(d);
  control.SetChars(40);
  list.LoadDirectory(kSortByName, dir, true);
  const int narrowLines = list.LineCount();
  int fileLineOfB = 0;
  for (int i = 1; i <= list.LineCount(); ++i) {
    if (list.IsFileLine(i) && list.RecNo(i) == 1) fileLineOfB = i;
  }
  ASSERT_GT(fileLineOfB, 1);
  list.SetMark(fileLineOfB, 1);

  for (int chars : {70, 25, 40}) {
    control.SetChars(chars);
    list.RebuildLines();
    EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0, 1, 2})) << chars;
    for (int i = 1; i <= list.LineCount(); ++i) {
      const bool bFileLine = list.IsFileLine(i) && list.RecNo(i) == 1;
      EXPECT_EQ(list.Mark(i), bFileLine ? 1 : 0) << chars << " line " << i;
      EXPECT_EQ(Lines()[static_cast<std::size_t>(i - 1)][0] == '*', bFileLine) << chars << " line " << i;
    }
  }
  EXPECT_EQ(list.LineCount(), narrowLines);
}

struct NarrowCase {
  int chars;
  const char* line;
};

TEST_F(BrowseListTest, ListNoWiderThanTheColumnsStillListsEveryFile) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\GAMES\\");
  d.AddFile(dir, "PLAY.ZIP", 1, 0, "A fine game");
  d.AddFile(dir, "ZZ.ZIP", 1, 0, "x").LongDesc = Words(40);
  Open(d);
  run.Settings.BrowseColumns = 0;  // the columns take 13 characters
  const NarrowCase cases[] = {
      {13, " PLAY.ZIP     "},  // no room beside the columns: the text goes below
      {5, " PLAY.ZIP     "},   // negative room: the same
      {16, " PLAY.ZIP     A"},  // room for one character only
      {3, " PLAY.ZIP     A fine game"},   // no width for lines at all: not wrapped
  };
  for (const NarrowCase& c : cases) {
    control.SetChars(c.chars);
    list.LoadDirectory(kSortByName, dir, true);
    ASSERT_GE(list.LineCount(), 1) << c.chars;
    EXPECT_EQ(Lines()[0], c.line) << c.chars;
  }
  // Without room beside the columns nothing of the description is lost to
  // the 100-character cut: it is wrapped below its file's line.
  control.SetChars(30);
  run.Settings.BrowseColumns = kColumnSize | kColumnDate | kColumnPath;
  list.LoadDirectory(kSortByName, dir, true);
  std::string text;
  for (std::size_t i = 3; i < Lines().size(); ++i) {
    ASSERT_EQ(Lines()[i].rfind("  |", 0), 0U) << Lines()[i];
    EXPECT_LE(Lines()[i].size(), 30U);
    text += (text.empty() ? "" : " ") + Lines()[i].substr(3);
  }
  EXPECT_EQ(text, Words(40));
}

struct DescLinesCase {
  std::int16_t width;
  std::int16_t indent;
  std::vector<std::string> lines;
};

TEST_F(BrowseListTest, DescriptionLinesWrapTheFirstLineBesideTheColumns) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\GAMES\\");
  d.AddFile(dir, "PLAY.ZIP", 1, 0, "short").LongDesc = "ALPHA BETA GAMMA";
  d.AddFile(dir, "EMPTY.ZIP", 1, 0, "");
  d.AddFile(dir, "BLANKS.ZIP", 1, 0, "   ");
  Open(d);
  FileRecord rec;
  store.ReadFileRecord(0, rec);
  const DescLinesCase cases[] = {
      {10, 0, {"ALPHA BETA", "GAMMA"}},
      {10, 4, {"ALPHA", "BETA", "GAMMA"}},
      {16, 0, {"ALPHA BETA GAMMA"}},
      {10, -6, {"ALPHA BETA GAMMA"}},  // first line 16 wide
      {10, 20, {"", "ALPHA BETA", "GAMMA"}},  // no room beside the columns: all of it below
      {0, 20, {"ALPHA BETA GAMMA"}},          // no width at all: not wrapped
      // A first word that does not fit beside the columns is not split: the
      // file line holds no text and the description starts on the next.
      {10, 6, {"", "ALPHA BETA", "GAMMA"}},
      {10, 9, {"", "ALPHA BETA", "GAMMA"}},
      {3, 2, {"", "ALP", "HA", "BE", "TA", "GA", "MMA"}},  // longer than a whole line: cut there as before
      {10, 5, {"ALPHA", "BETA", "GAMMA"}},  // exactly room for it
  };
  for (const DescLinesCase& c : cases) {
    EXPECT_EQ(list.DescriptionLines(0, c.width, c.indent, rec).Lines, c.lines) << c.width << "/" << c.indent;
    ASSERT_NE(cache.Find(0, c.width, c.indent), nullptr);
    EXPECT_EQ(cache.Find(0, c.width, c.indent)->Lines, c.lines);
  }
  store.ReadFileRecord(1, rec);
  EXPECT_EQ(list.DescriptionLines(1, 40, 0, rec).Count(), 0);
  // A description of blanks only still gives a (blank) line.
  store.ReadFileRecord(2, rec);
  EXPECT_EQ(list.DescriptionLines(2, 40, 0, rec).Lines, (std::vector<std::string>{""}));
}

TEST_F(BrowseListTest, FormatLineOfTheCallersRecordAndOutsideTheListing) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\GAMES\\");
  d.AddFile(dir, "PLAY.ZIP", 30000, DosDate(1993, 3, 7), "A fine game");
  Open(d);
  list.LoadDirectory(kSortByName, dir, true);
  FileRecord rec;
  store.ReadFileRecord(0, rec);
  rec.Size = 42;
  EXPECT_EQ(list.FormatLine(1, rec, false, false), " PLAY.ZIP    " "      42" " 03-07-93");
  EXPECT_EQ(list.FormatLine(1, rec, true, false), " PLAY.ZIP    " "   30000" " 03-07-93");
  list.SetMark(1, 1);
  EXPECT_EQ(list.FormatLine(1, rec, true, true), "*PLAY.ZIP    " "   30000" " 03-07-93 A fine game");
  EXPECT_EQ(list.FormatLine(0, rec, true, true), "");
  EXPECT_EQ(list.FormatLine(2, rec, true, true), "");
}

}  // namespace
}  // namespace quarnex::test
