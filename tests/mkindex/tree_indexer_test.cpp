#include "mkindex/tree_indexer.hpp"

#include <gtest/gtest.h>
#include "support/iso_discs.hpp"
#include "platform/iso_image.hpp"
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/dos_datetime.hpp"
#include "common/text.hpp"
#include "index_fixture.hpp"
#include "mkindex/mkindex_cli.hpp"
#include "writer/catalog_writer.hpp"
#include "writer/word_extraction.hpp"
#include "support/child_run.hpp"
#include "support/status_assert.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;
using test::ReadIndex;
using test::Succeeded;

int RunTool(std::vector<std::string> args, std::string* errText = nullptr) {
  std::ostringstream out, err;
  args.push_back("--no-progress");
  const int rc = RunMkindex(args, out, err);
  if (errText != nullptr) *errText = err.str();
  return rc;
}

std::int32_t DosTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return PackDosDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

TEST(TreeIndexer, DosNames) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"README", true},       {"PLAY.ZIP", true},     {"A.B", true},         {"12345678.123", true},
               {"123456789.TXT", false}, {"NAME.TEXT", false},  {"A.B.C", false},      {".PROFILE", false},
               {"NAME.", false},       {"HAS BLANK.TXT", false}, {"CAF\xC9.TXT", false}, {"~$_!.{}", true},
               {"", false},            {"A+B.TXT", false}};
  for (const auto& c : cases) EXPECT_EQ(IsDosName(c.name), c.ok) << c.name;
}

TEST(TreeIndexer, DescriptionLists) {
  const std::string bbs =
      "PLAY.ZIP   A game with\r\n"
      "           many levels\r\n"
      "          | and a   editor\r\n"
      "\r\n"
      "\"quoted.txt\" Quoted\tname\r\n"
      "play.zip   second entry ignored\r\n"
      "           with its continuation\r\n"
      "LONE.TXT\n";
  const auto list = ParseDescriptionList(bbs);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (std::pair<std::string, std::string>{"PLAY.ZIP", "A game with many levels and a editor"}));
  EXPECT_EQ(list[1], (std::pair<std::string, std::string>{"QUOTED.TXT", "Quoted name"}));
  EXPECT_EQ(list[2], (std::pair<std::string, std::string>{"LONE.TXT", ""}));
}

// One line of a list and the description it yields: the PCBoard layout's
// size and date columns are dropped, texts that only look a bit like them
// are kept, and 4DOS extended data is cut off.
TEST(TreeIndexer, DescriptionListLayouts) {
  using enum DescriptionList;
  const struct {
    DescriptionList kind;
    const char* line;
    const char* description;
  } cases[] = {
      {FilesBbs, "PKZ204G.EXE   202574  02-01-93  PKZIP version 2.04g", "PKZIP version 2.04g"},
      {FilesBbs, "DOOM.ZIP    1,234,567 12/10/93 Doom, the shareware episode", "Doom, the shareware episode"},
      {FilesBbs, "NEW.ZIP\t1024\t01-02-2001\tA four-digit year", "A four-digit year"},
      {FilesBbs, "NODESC.ZIP    5000  02-01-93", ""},
      {FilesBbs, "3DTETRIS.ZIP  3D Tetris clone", "3D Tetris clone"},
      {FilesBbs, "FONTS.ZIP     1000 fonts for Windows", "1000 fonts for Windows"},
      {FilesBbs, "XMAS.ZIP      12-25-93 carols, no size before the date", "12-25-93 carols, no size before the date"},
      {FilesBbs, "MONTH.ZIP     1234 13-01-93 no such month", "1234 13-01-93 no such month"},
      {FilesBbs, "DAY.ZIP       1234 01-32-93 no such day", "1234 01-32-93 no such day"},
      {FilesBbs, "MIXED.ZIP     1234 01-02/93 two separators", "1234 01-02/93 two separators"},
      {FilesBbs, "COMMA.ZIP     12,34 01-02-93 not a size", "12,34 01-02-93 not a size"},
      {FilesBbs, "TIME.ZIP      386 12:00 needs a 386", "386 12:00 needs a 386"},
      {DescriptIon, "prog.exe My program\x04\xC2\x01" "extended data", "My program"},
      {DescriptIon, "\"long name.txt\" Quoted\x04", "Quoted"},
      {DescriptIon, "bare.txt \x04only extended data", ""},
      {DescriptIon, "pcb.zip 1234 01-02-93 a 4DOS text keeps what it says", "1234 01-02-93 a 4DOS text keeps what it says"},
      {FilesBbs, "CTRL.ZIP  a FILES.BBS keeps\x04 its text", "a FILES.BBS keeps its text"},
  };
  for (const auto& c : cases) {
    const auto list = ParseDescriptionList(std::string(c.line) + "\r\n", c.kind);
    ASSERT_EQ(list.size(), 1u) << c.line;
    EXPECT_EQ(list[0].second, c.description) << c.line;
  }
  // PCBoard continuation lines start with blanks and a bar.
  const auto pcb = ParseDescriptionList(
      "PKZ204G.EXE   202574  02-01-93  PKZIP version 2.04g, the\r\n"
      "                               | compressor everybody uses\r\n");
  ASSERT_EQ(pcb.size(), 1u);
  EXPECT_EQ(pcb[0].second, "PKZIP version 2.04g, the compressor everybody uses");
}

// The text of a description list as stored: a byte-order mark is no part of
// the first name, UTF-8 text is taken into code page 437 (what it lacks
// becomes "?", counted in the report), any other text is CP437 already.
TEST(TreeIndexer, DescriptionListTextInTheDiscCodePage) {
  const struct {
    const char* list;
    const char* text;
    const char* description;  // CP437 bytes
    const char* warning;      // "" for none
  } cases[] = {
      {"FILES.BBS", "\xEF\xBB\xBFPLAY.ZIP A game\r\n", "A game", ""},
      {"DESCRIPT.ION", "\xEF\xBB\xBFplay.zip A game\r\n", "A game", ""},
      {"FILES.BBS", "PLAY.ZIP Caf\xC3\xA9 au lait, 25\xC2\xB0\r\n", "Caf\x82 au lait, 25\xF8", ""},
      {"FILES.BBS", "\xEF\xBB\xBFPLAY.ZIP Caf\xC3\xA9\r\n", "Caf\x82", ""},
      {"FILES.BBS", "PLAY.ZIP 5 \xE2\x82\xAC, \xE6\x97\xA5\xE6\x9C\xAC\r\n", "5 ?, ??",
       "FILES.BBS: UTF-8 text with 3 characters that code page 437 lacks, stored as \"?\""},
      {"FILES.BBS", "PLAY.ZIP Caf\x82 in CP437\r\n", "Caf\x82 in CP437", ""},
      {"DESCRIPT.ION", "play.zip \x84\x94\x81 umlauts\r\n", "\x84\x94\x81 umlauts", ""},
  };
  for (const auto& c : cases) {
    test::TempDir tmp;
    tmp.Write("src/PLAY.ZIP", "not really");
    tmp.Write(std::string("src/") + c.list, c.text);
    DiscDescription disc;
    TreeIndexReport report;
    ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
    const auto play = std::find_if(disc.Files.begin(), disc.Files.end(), [](const FileSpec& f) { return f.Name == "PLAY.ZIP"; });
    ASSERT_NE(play, disc.Files.end());
    EXPECT_EQ(play->ShortDesc, c.description) << c.text;
    std::vector<std::string> expected;
    if (*c.warning != '\0') expected.push_back(c.warning);
    expected.push_back("PLAY.ZIP: cannot be read as a ZIP archive (Not a zip archive); indexed as a plain file");
    EXPECT_EQ(report.Warnings, expected) << c.text;
  }
  // A scanner's report likewise.
  test::TempDir tmp;
  tmp.Write("src/game.zip", test::MakeZip(tmp.path() / "s.zip", {{"a.txt", "a"}}, 0));
  TreeIndexOptions options;
  options.ScanCommand = "sh -c \"printf 'Caf\\303\\251 \\342\\202\\254\\n'\" {}";
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", options, disc, report)));
  ASSERT_EQ(disc.Files.size(), 1u);
  EXPECT_EQ(disc.Files[0].Report.substr(0, 6), "Caf\x82 ?");
  EXPECT_EQ(report.Warnings,
            std::vector<std::string>{"scanner reports: UTF-8 text with 1 character that code page 437 lacks, stored as \"?\""});
}

// A generated tree, with lower-case host names, indexed and then checked
// against an independent walk of the same tree.
TEST(TreeIndexer, RoundTripFindsEveryFileMemberAndWord) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  const std::time_t t1 = quarnex::LocalTime(1994, 3, 7, 12, 30, 10);
  const std::time_t t2 = quarnex::LocalTime(1995, 11, 2, 8, 0, 0);
  const std::string inner = test::MakeZip(tmp.path() / "s.zip", {{"deep/bonus.txt", "bonus"}}, t2);
  const std::string outer = test::MakeZip(
      tmp.path() / "s.zip", {{"rockets.exe", std::string(3000, 'x')}, {"levels.zip", inner}, {"docs/", ""}}, t1);
  tmp.Write("src/games/arcade/rockets.zip", outer);
  tmp.Write("src/games/arcade/files.bbs",
            "ROCKETS.ZIP  Rockets: a fast space shooter with thirty levels and a two player\r\n"
            "             mode, digitized sound and a level editor\r\n");
  tmp.Write("src/games/tanks.com", "xx");
  tmp.Write("src/text/notes.txt", "hello");
  tmp.Write("src/text/descript.ion", "notes.txt Release notes\r\n");
  tmp.Write("src/readme", "top");
  for (const auto& e : fs::recursive_directory_iterator(src)) quarnex::SetFileTime(e.path(), e.is_directory() ? t1 : t2);
  quarnex::SetFileTime(src / "games/arcade/rockets.zip", t1);

  ASSERT_EQ(RunTool({src.string()}), 0);
  const ReadIndex index(src / "00INDEX");

  // Every file of the tree, found with its path, size and date.
  std::size_t seen = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file() || e.path().string().find("00INDEX") != std::string::npos) continue;
    ++seen;
    const std::string name = UpperCase(e.path().filename().string());
    std::string dir = "\\" + UpperCase(e.path().parent_path().lexically_relative(src).string()) + "\\";
    if (dir == "\\.\\") dir = "\\";
    std::replace(dir.begin(), dir.end(), '/', '\\');
    auto it = std::find_if(index.Files.begin(), index.Files.end(), [&](const FileRecord& f) {
      return f.Name == name && f.DirNo < index.Dirs.size() && index.Dirs[f.DirNo].Path == dir;
    });
    ASSERT_NE(it, index.Files.end()) << dir << name;
    EXPECT_EQ(it->Size, static_cast<std::int32_t>(fs::file_size(e.path()))) << name;
    EXPECT_EQ(it->DateTime, DosTime(name == "ROCKETS.ZIP" ? t1 : t2)) << name;
    // Its top reference points back at it, and its name's words post to it.
    ASSERT_GT(it->RefNo, 0);
    EXPECT_EQ(index.Ref(it->RefNo).FileNo, it - index.Files.begin());
    EXPECT_EQ(index.Ref(it->RefNo).ParentRef, 0);
    for (const auto& w : ExtractWords(name + " " + it->ShortDesc)) {
      const auto posted = index.Postings(w);
      EXPECT_NE(std::find(posted.begin(), posted.end(), it->RefNo), posted.end()) << w;
    }
  }
  EXPECT_EQ(seen, index.Files.size());
  EXPECT_EQ(index.Dirs[0].Path, "\\");

  // The archive: members with their dates, the nested archive listed too.
  const auto rockets = std::find_if(index.Files.begin(), index.Files.end(),
                                    [](const FileRecord& f) { return f.Name == "ROCKETS.ZIP"; });
  EXPECT_EQ(rockets->ShortDesc, "Rockets: a fast space shooter with thirty levels a");
  EXPECT_EQ(index.MemberNames(rockets->RefNo), (std::vector<std::string>{"ROCKETS.EXE", "LEVELS.ZIP"}));
  const std::int32_t levels = index.Ref(index.Ref(rockets->RefNo).FirstChildRef).NextRef;
  EXPECT_EQ(index.MemberNames(levels), std::vector<std::string>{"BONUS.TXT"});
  const RefRecord& bonus = index.Ref(index.Ref(levels).FirstChildRef);
  EXPECT_EQ(bonus.Size, 5);
  EXPECT_EQ(bonus.DateTime, DosTime(t2) & ~1);  // ZIP times keep two-second steps
  EXPECT_EQ(bonus.ParentRef, levels);
  EXPECT_EQ(index.Postings("BONUS"), std::vector<std::int32_t>{index.Ref(levels).FirstChildRef});
  const auto thirty = index.Postings("THIRTY");  // from the long description
  EXPECT_EQ(thirty, std::vector<std::int32_t>{rockets->RefNo});

  // Categories derived from the folders.
  EXPECT_NE(index.Group.find("ATTRIB 23\r\n"), std::string::npos);
  EXPECT_NE(index.Group.find("GAMES\r\n"), std::string::npos);
  EXPECT_NE(index.Group.find(" ARCADE\r\n"), std::string::npos);
}

// A cut at 50 characters inside a word posts no fragment of it; a file
// without a description still gets one that lists it.
TEST(TreeIndexer, ShortDescriptionCutAndMissingDescription) {
  test::TempDir tmp;
  tmp.Write("src/long.txt", "x");
  tmp.Write("src/bare.txt", "x");
  tmp.Write("src/files.bbs", "LONG.TXT  Rockets: a fast shooter with thirty levels; configurations for all\r\n");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  ASSERT_EQ(disc.Files.size(), 3u);  // BARE.TXT, FILES.BBS, LONG.TXT
  EXPECT_EQ(disc.Files[0].ShortDesc, " ");
  EXPECT_EQ(disc.Files[2].ShortDesc, "Rockets: a fast shooter with thirty levels; config");
  EXPECT_EQ(built.WordNo("CONFIG"), 0);
  EXPECT_NE(built.WordNo("CONFIGURATIO"), 0);
  EXPECT_NE(built.WordNo("ROCKETS"), 0);
}

// A tree as a BBS would have it: each description reads as a person wrote
// it, and every folder that does not make it into the catalog is named.
TEST(TreeIndexer, BbsTreeReadsAsWrittenAndReportsWhatIsLeftOut) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/bbs/pkz204g.exe", "MZ");
  tmp.Write("src/bbs/doom.arj", "x");
  tmp.Write("src/bbs/tetris3d.zip", test::MakeZip(tmp.path() / "s.zip", {{"tetris.exe", "x"}}, 0));
  tmp.Write("src/bbs/files.bbs",
            "PKZ204G.EXE   202574  02-01-93  PKZIP version 2.04g\r\n"
            "DOOM.ARJ     2,345,678 12/10/93 Doom shareware episode, with a long text that goes\r\n"
            "                               | on past fifty characters\r\n"
            "TETRIS3D.ZIP  3D Tetris for VGA\r\n");
  tmp.Write("src/util/list.com", "x");
  tmp.Write("src/util/sweep.com", "x");
  tmp.Write("src/util/descript.ion", std::string("list.com File lister\x04\x01\x02" "EXTDATA\r\nsweep.com Sweep folders\r\n"));
  tmp.Write("src/cd/readme.txt", "x");
  tmp.Write("src/cd/00index/0cdindex.dat", "another disc's index");
  tmp.Write("src/deep/a/00Index/0CDDIR.DAT", "another disc's index");
  fs::create_directories(src / "empty" / "inner");
  fs::create_directories(src / "hollow");

  std::string err;
  ASSERT_EQ(RunTool({src.string()}, &err), 0) << err;
  const ReadIndex index(src / "00INDEX");
  std::map<std::string, std::string> shortOf;
  for (const auto& f : index.Files) shortOf[index.Dirs[f.DirNo].Path + f.Name] = f.ShortDesc;
  EXPECT_EQ(shortOf["\\BBS\\PKZ204G.EXE"], "PKZIP version 2.04g");
  EXPECT_EQ(shortOf["\\BBS\\DOOM.ARJ"], "Doom shareware episode, with a long text that goes");
  EXPECT_EQ(shortOf["\\BBS\\TETRIS3D.ZIP"], "3D Tetris for VGA");
  EXPECT_EQ(shortOf["\\UTIL\\LIST.COM"], "File lister");
  EXPECT_EQ(shortOf["\\UTIL\\SWEEP.COM"], "Sweep folders");
  const std::string longText = test::ReadHostFile(src / "00INDEX" / "0CDDESC.DAT");
  EXPECT_NE(longText.find("Doom shareware episode, with a long text that goes on past fifty characters"),
            std::string::npos);
  for (const char* gone : {"202574", "02-01-93", "2-345-678", "12-10-93", "EXTDATA"})
    EXPECT_TRUE(index.Postings(gone).empty()) << gone;
  EXPECT_FALSE(index.Postings("LISTER").empty());

  std::set<std::string> paths;
  for (const auto& d : index.Dirs) paths.insert(d.Path);
  EXPECT_EQ(paths, (std::set<std::string>{"\\", "\\BBS\\", "\\UTIL\\", "\\CD\\"}));
  for (const char* line : {"mkindex: skipped cd/00index/: a folder named 00INDEX holds index files; left out\n",
                           "mkindex: skipped deep/a/00Index/: a folder named 00INDEX holds index files; left out\n",
                           "mkindex: skipped deep/a/: no files; not in the catalog\n",
                           "mkindex: skipped deep/: no files; not in the catalog\n",
                           "mkindex: skipped empty/: no files; not in the catalog\n",
                           "mkindex: skipped empty/inner/: no files; not in the catalog\n",
                           "mkindex: skipped hollow/: no files; not in the catalog\n"}) {
    EXPECT_NE(err.find(line), std::string::npos) << line << err;
  }
  // DOOM.ARJ holds no real archive: its one warning says so, and nothing else warns.
  std::string others = err;
  const std::size_t doom = others.find("mkindex: warning: bbs/doom.arj: ");
  EXPECT_NE(doom, std::string::npos) << err;
  if (doom != std::string::npos) others.erase(doom, others.find('\n', doom) - doom);
  EXPECT_EQ(others.find("warning"), std::string::npos) << err;
  EXPECT_EQ(err.find("skipped 00INDEX/"), std::string::npos) << "our own index is no finding\n" << err;

  // Written elsewhere, the index that the tree holds is just another 00INDEX.
  ASSERT_EQ(RunTool({src.string(), "--out", (tmp.path() / "out").string()}, &err), 0) << err;
  EXPECT_NE(err.find("mkindex: skipped 00INDEX/: a folder named 00INDEX holds index files; left out\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(ReadIndex(tmp.path() / "out" / "00INDEX").Files.size(), index.Files.size());
}

// Only folders that lead to no file at all are reported empty; one that
// holds only folders with files is there through them.
TEST(TreeIndexer, FolderWithOnlyFoldersBelowIsNotReportedEmpty) {
  test::TempDir tmp;
  tmp.Write("src/games/arcade/rock.zip", "x");
  fs::create_directories(tmp.path() / "src" / "games" / "none");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  EXPECT_EQ(report.Skipped, std::vector<std::string>{"games/none/: no files; not in the catalog"});
}

// The index keeps 1024 characters of a description: a longer one is cut
// at a blank, reported, and gives no word past the cut.
TEST(TreeIndexer, DescriptionsAreCutToTheStoredLength) {
  test::TempDir tmp;
  std::string text = "Opening";
  while (text.size() < 1015) text += " filler";  // 1015 characters
  text += " BOUNDARYWORD wordpastthecut";        // "BOUNDARYWORD" runs over byte 1024
  tmp.Write("src/long.txt", "x");
  tmp.Write("src/short.txt", "x");
  tmp.Write("src/files.bbs", "LONG.TXT " + text + "\r\nSHORT.TXT " + std::string(1010, 'a') + " ends here\r\n");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  ASSERT_EQ(disc.Files.size(), 3u);  // FILES.BBS, LONG.TXT, SHORT.TXT
  const FileSpec& cut = disc.Files[1];
  ASSERT_EQ(cut.Name, "LONG.TXT");
  EXPECT_EQ(cut.LongDesc, text.substr(0, 1015));
  EXPECT_EQ(cut.ShortDesc, text.substr(0, 50));
  EXPECT_EQ(disc.Files[2].LongDesc, std::string(1010, 'a') + " ends here");  // 1020: kept whole
  EXPECT_EQ(report.Warnings, std::vector<std::string>{
                                 "long.txt: description of 1043 characters is longer than the 1024 stored; cut after 1015"});

  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  EXPECT_NE(built.WordNo("FILLER"), 0);
  EXPECT_EQ(built.WordNo("BOUNDARYWORD"), 0);
  EXPECT_EQ(built.WordNo("WORDPASTTHEC"), 0);
  // Every word that leads to the file is in the text the user can read.
  const std::vector<std::string> readable = ExtractWords(cut.Name + " " + cut.LongDesc);
  for (std::size_t w = 0; w < built.Words.size(); ++w) {
    const auto& posted = built.Postings[w];
    if (std::find(posted.begin(), posted.end(), built.FileRefNo[1]) == posted.end()) continue;
    EXPECT_NE(std::find(readable.begin(), readable.end(), built.Words[w].Word), readable.end()) << built.Words[w].Word;
  }
}

// A group file that names no folder of the tree, or leaves a folder out of
// every category, is reported line by line and folder by folder.
TEST(TreeIndexer, GroupFileGapsAreReported) {
  test::TempDir tmp;
  tmp.Write("src/a/x.txt", "x");
  tmp.Write("src/b/y.txt", "y");
  tmp.Write("src/c/z.txt", "z");
  tmp.Write("src/0cddir.grp", "ALL\r\n  \\A\\ First\r\n  7 Seven\r\n  300 Too far\r\n  -1 Negative\r\n  \\GONE\\ Gone\r\n");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  ASSERT_EQ(disc.Categories.size(), 1u);
  ASSERT_EQ(disc.Categories[0].Subs.size(), 1u);
  EXPECT_EQ(disc.Categories[0].Subs[0].DirNo, 1);
  EXPECT_EQ(report.Warnings,
            (std::vector<std::string>{"0CDDIR.GRP line 3: no directory 7 (the index has 4, numbered from 0); left out",
                                      "0CDDIR.GRP line 4: no directory 300 (the index has 4, numbered from 0); left out",
                                      "0CDDIR.GRP line 5: no directory -1 (the index has 4, numbered from 0); left out",
                                      "0CDDIR.GRP line 6: no indexed folder \\GONE\\; left out",
                                      "b/: in no category of 0CDDIR.GRP; its files can be found but not browsed",
                                      "c/: in no category of 0CDDIR.GRP; its files can be found but not browsed"}));

  // A root with files of its own needs a category too.
  tmp.Write("src/readme.txt", "r");
  tmp.Write("src/0cddir.grp", "ALL\r\n  1 A\r\n  2 B\r\n  3 C\r\n");
  DiscDescription disc2;
  TreeIndexReport report2;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc2, report2)));
  EXPECT_EQ(report2.Warnings,
            std::vector<std::string>{"./: in no category of 0CDDIR.GRP; its files can be found but not browsed"});
}

TEST(TreeIndexer, GroupFileInputWithFolderPaths) {
  test::TempDir tmp;
  tmp.Write("src/a/x.txt", "x");
  tmp.Write("src/b/c/y.txt", "y");
  tmp.Write("src/0cddir.grp",
            "attrib 6\r\n  1 Before any main\r\nLETTERS\r\n  \\A\\ First\r\n  \\b\\c Second\r\n  \\NONE\\ Gone\r\n"
            "  2 By number\r\nDISK 1\r\n");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  EXPECT_EQ(disc.Attrib, 6);
  ASSERT_EQ(disc.Categories.size(), 1u);
  const auto& subs = disc.Categories[0].Subs;
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(disc.Directories[static_cast<std::size_t>(subs[0].DirNo)].Path, "\\A\\");
  EXPECT_EQ(disc.Directories[static_cast<std::size_t>(subs[1].DirNo)].Path, "\\B\\C\\");
  EXPECT_EQ(subs[2].DirNo, 2);
  EXPECT_EQ(report.Warnings.size(), 2u);  // the line before any main, the unknown folder

  TreeIndexOptions forced;
  forced.Attrib = 22;
  DiscDescription disc2;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", forced, disc2, report)));
  EXPECT_EQ(disc2.Attrib, 22);
}

// The ATTRIB value of the input group file: blanks and tabs after it are no
// part of it; what is no number is said to be 0.
TEST(TreeIndexer, GroupFileFeatureValue) {
  const struct {
    const char* line;
    int attrib;
    bool warned;
  } cases[] = {
      {"ATTRIB 23", 23, false},     {"ATTRIB 23 ", 23, false},   {"ATTRIB 23\t", 23, false},
      {"ATTRIB 23 \t ", 23, false}, {"ATTRIB  $17 ", 23, false}, {"ATTRIB 6", 6, false},
      {"ATTRIB two", 0, true},      {"ATTRIB 2 3", 0, true},
  };
  for (const auto& c : cases) {
    test::TempDir tmp;
    tmp.Write("src/a/x.txt", "x");
    tmp.Write("src/0CDDIR.GRP", std::string(c.line) + "\r\nALL\r\n  1 A\r\n");
    DiscDescription disc;
    TreeIndexReport report;
    ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
    EXPECT_EQ(disc.Attrib, c.attrib) << c.line;
    EXPECT_EQ(report.Warnings.size(), c.warned ? 1u : 0u) << c.line;
    if (c.warned && !report.Warnings.empty()) {
      EXPECT_NE(report.Warnings[0].find("0CDDIR.GRP line 1: ATTRIB "), std::string::npos) << report.Warnings[0];
    }
  }
}

// A folder path in a sub category line needs no backslash: a top-level
// folder by its name, or a path with forward slashes, names the folder too.
TEST(TreeIndexer, GroupFileFolderPathsWithoutBackslash) {
  test::TempDir tmp;
  tmp.Write("src/games/x.txt", "x");
  tmp.Write("src/b/c/y.txt", "y");
  tmp.Write("src/0cddir.grp", "ALL\r\n  games By name\r\n  b/c With slashes\r\n  A1 Not a folder\r\n  $2 Hex\r\n");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  ASSERT_EQ(disc.Categories.size(), 1u);
  std::vector<std::pair<std::string, std::string>> subs;
  for (const auto& sub : disc.Categories[0].Subs)
    subs.emplace_back(disc.Directories.at(static_cast<std::size_t>(sub.DirNo)).Path, sub.Name);
  EXPECT_EQ(subs, (std::vector<std::pair<std::string, std::string>>{
                      {"\\GAMES\\", "By name"}, {"\\B\\C\\", "With slashes"}, {"\\", "Not a folder"}, {"\\GAMES\\", "Hex"}}));
  ASSERT_EQ(report.Warnings.size(), 1u);
  EXPECT_NE(report.Warnings[0].find("line 4"), std::string::npos) << report.Warnings[0];
}

// Long names (host folders and images alike): the alias DOS programs see is
// the file's name, and the long name starts its description, from which
// searches find it; a description list may name the file by its long name.
TEST(TreeIndexer, LongNamesGetAliasesAndStartTheirDescriptions) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/Documents/Read Me First.txt", "x");
  tmp.Write("src/Documents/ReleaseNotes.txt", "y");
  tmp.Write("src/Documents/FILES.BBS", "ReleaseNotes.txt What changed in version 2\r\n");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(src, TreeIndexOptions{}, disc, report)));
  EXPECT_TRUE(report.Skipped.empty()) << report.Skipped.front();
  ASSERT_EQ(disc.Directories.size(), 2U);
  EXPECT_EQ(disc.Directories[1].Path, "\\DOCUME~1\\");
  std::map<std::string, std::string> described;
  for (const auto& f : disc.Files) described[f.Name] = f.LongDesc.empty() ? f.ShortDesc : f.LongDesc;
  EXPECT_EQ(described["README~1.TXT"], "Read Me First.txt");
  EXPECT_EQ(described["RELEAS~1.TXT"], "ReleaseNotes.txt What changed in version 2");
  EXPECT_EQ(described["FILES.BBS"], " ");

  if (!test::HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  const fs::path iso = tmp.path() / "long.iso";
  ASSERT_EQ(test::MakeIso(src, iso, test::IsoKind::JolietRockRidge), "");
  const auto image = IsoImage::Open(iso);
  ASSERT_TRUE(image) << image.Message();
  DiscDescription fromImage;
  TreeIndexReport imageReport;
  ASSERT_TRUE(Succeeded(IndexImage(**image, TreeIndexOptions{}, fromImage, imageReport)));
  std::set<std::string> names;
  for (const auto& f : fromImage.Files) names.insert(f.Name);
  EXPECT_EQ(names, (std::set<std::string>{"FILES.BBS", "README~1.TXT", "RELEAS~1.TXT"}));
}

// Bad input: each is reported and skipped or indexed plainly; nothing crashes.
TEST(TreeIndexer, BadInputIsReportedAndSkipped) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/ok/good.txt", "good");
  tmp.Write("src/ok/bad.zip", "PK\x03\x04 this is not really an archive");
  tmp.Write("src/ok/a long name.txt", "x");
  tmp.Write("src/ok/caf\xC3\xA9.txt", "x");
  tmp.Write("src/ok/GOOD.TXT", "same name in upper case");
  tmp.Write("src/Long Folder/x.txt", "x");
  fs::create_directory_symlink("..", src / "ok" / "loop");
  fs::create_symlink(src / "missing", src / "ok" / "dangling.txt");
  ASSERT_EQ(::mkfifo((src / "ok" / "pipe.txt").c_str(), 0600), 0);
  // An archive whose nested archive claims almost 4 GB: listed, never unpacked.
  std::string bomb = test::MakeZip(tmp.path() / "s.zip", {{"huge.zip", std::string(64, 'z')}}, 0);
  for (std::size_t at = bomb.find("PK\x03\x04"); at != std::string::npos; at = bomb.find("PK\x03\x04", at + 1))
    bomb.replace(at + 22, 4, "\xF0\xFF\xFF\xFF");
  for (std::size_t at = bomb.find("PK\x01\x02"); at != std::string::npos; at = bomb.find("PK\x01\x02", at + 1))
    bomb.replace(at + 24, 4, "\xF0\xFF\xFF\xFF");
  tmp.Write("src/ok/bomb.zip", bomb);

  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(src, TreeIndexOptions{}, disc, report)));
  std::string all;
  for (const auto& s : report.Skipped) all += s + "\n";
  for (const auto& s : report.Warnings) all += s + "\n";
  for (const char* expected : {"ok/loop/: folder already indexed", "dangling.txt: broken symbolic link",
                               "pipe.txt: not a regular file", "bad.zip: cannot be read as a ZIP archive",
                               "another file has the same name"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
  std::set<std::string> names;
  for (const auto& f : disc.Files) names.insert(f.Name);
  // Names that are no 8.3 names are indexed under their aliases.
  EXPECT_EQ(names, (std::set<std::string>{"GOOD.TXT", "BAD.ZIP", "BOMB.ZIP", "ALONGN~1.TXT", "CAF~1.TXT", "X.TXT"}));
  for (const auto& f : disc.Files) {
    if (f.Name == "BAD.ZIP") {
      EXPECT_TRUE(f.Members.empty());
    }
    if (f.Name != "BOMB.ZIP") continue;
    // Either libzip refuses the forged sizes (then a plain file) or the member
    // is listed with its claim, cut to what a record holds, and not unpacked.
    if (!f.Members.empty()) {
      EXPECT_EQ(f.Members[0].Name, "HUGE.ZIP");
      EXPECT_EQ(f.Members[0].Size, 0x7FFFFFFF);
      EXPECT_TRUE(f.Members[0].Members.empty());
      EXPECT_NE(all.find("listed only, not unpacked"), std::string::npos) << all;
    }
  }

  if (::geteuid() != 0) {  // root reads everything
    tmp.Write("src/locked/x.txt", "x");
    fs::permissions(src / "locked", fs::perms::none);
    DiscDescription d2;
    TreeIndexReport r2;
    ASSERT_TRUE(Succeeded(IndexTree(src, TreeIndexOptions{}, d2, r2)));
    bool reported = false;
    for (const auto& s : r2.Skipped) reported = reported || s.find("locked/: cannot read folder") == 0;
    EXPECT_TRUE(reported);
  }
}

// Host names that differ only in case are one name on the disc: folders and
// files share it, the first in byte order is kept and the others reported.
TEST(TreeIndexer, NamesEqualInUpperCaseGiveOneDirectory) {
  test::TempDir tmp;
  tmp.Write("src/GAMES/b.txt", "b");
  tmp.Write("src/Games/a.txt", "a");
  tmp.Write("src/games/x/c.txt", "c");
  tmp.Write("src/gamES", "a file of the same name");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  std::set<std::string> paths;
  for (const auto& d : disc.Directories) EXPECT_TRUE(paths.insert(d.Path).second) << "twice: " << d.Path;
  EXPECT_EQ(paths, (std::set<std::string>{"\\", "\\GAMES\\"}));
  std::set<std::string> names;
  for (const auto& f : disc.Files) names.insert(f.Name);
  EXPECT_EQ(names, (std::set<std::string>{"B.TXT"}));
  std::string all;
  for (const auto& s : report.Skipped) all += s + "\n";
  for (const char* expected : {"Games/: another folder has the same name in upper case",
                               "games/: another folder has the same name in upper case",
                               "gamES: a folder has the same name in upper case"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
}

// Member names of DOS archives are in the DOS code page: listed byte for
// byte as the archive holds them, not converted into longer UTF-8.
TEST(TreeIndexer, ArchiveMemberNamesKeepTheirBytes) {
  test::TempDir tmp;
  const std::string eight(8, '\x82');
  tmp.Write("src/dos.zip", test::MakeZip(tmp.path() / "s.zip", {{"caf\x82.txt", "x"}, {eight + ".txt", "y"}}, 0));
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  ASSERT_EQ(disc.Files.size(), 1u);
  std::vector<std::string> names;
  for (const auto& m : disc.Files[0].Members) names.push_back(m.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"CAF\x82.TXT", eight + ".TXT"}));
  EXPECT_TRUE(report.Warnings.empty()) << report.Warnings.front();
}

// A ZIP may hold two members of the same name (one added again later): every
// member is listed as the archive holds it, also in a nested archive.
TEST(TreeIndexer, MembersOfTheSameNameAreAllListed) {
  test::TempDir tmp;
  // libzip writes no such archive; the second name is made the first's in place.
  auto twice = [&](const std::string& name) {
    std::string zip = test::MakeZip(tmp.path() / "s.zip", {{"README.TXT", "one"}, {"README.TX2", "second"}, {"OTHER.TXT", "x"}}, 0);
    for (std::size_t at = zip.find("README.TX2"); at != std::string::npos; at = zip.find("README.TX2", at)) zip.replace(at, 10, name);
    return zip;
  };
  tmp.Write("src/twice.zip", twice("README.TXT"));
  tmp.Write("src/outer.zip", test::MakeZip(tmp.path() / "o.zip", {{"INNER.ZIP", twice("readme.txt")}}, 0));
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", TreeIndexOptions{}, disc, report)));
  EXPECT_TRUE(report.Warnings.empty()) << report.Warnings.front();
  ASSERT_EQ(disc.Files.size(), 2u);
  auto names = [](const std::vector<MemberSpec>& members) {
    std::vector<std::pair<std::string, std::int32_t>> v;
    for (const auto& m : members) v.emplace_back(m.Name, m.Size);
    return v;
  };
  const std::vector<std::pair<std::string, std::int32_t>> expected = {{"README.TXT", 3}, {"README.TXT", 6}, {"OTHER.TXT", 1}};
  EXPECT_EQ(names(disc.Files[1].Members), expected);  // TWICE.ZIP
  ASSERT_EQ(disc.Files[0].Members.size(), 1u);       // OUTER.ZIP
  EXPECT_EQ(names(disc.Files[0].Members[0].Members), expected);
  EXPECT_EQ(report.Archives, 3u);
}

// What a link inside the tree points at is indexed under the link's name;
// a link that leads out of the tree is reported and left out.
TEST(TreeIndexer, LinksOutOfTheTreeAreLeftOut) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/ok/good.txt", "good");
  tmp.Write("elsewhere/sub/host.txt", "not part of the disc");
  fs::create_directory_symlink(tmp.path() / "elsewhere", src / "ok" / "out");
  fs::create_directory_symlink("../../elsewhere/sub", src / "ok" / "rel");
  fs::create_symlink(tmp.path() / "elsewhere" / "sub" / "host.txt", src / "ok" / "host.lnk");
  fs::create_symlink("good.txt", src / "ok" / "same.txt");
  fs::create_directory_symlink("ok", src / "alias");
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(src, TreeIndexOptions{}, disc, report)));
  std::set<std::string> names;
  for (const auto& f : disc.Files) names.insert(disc.Directories[f.DirNo].Path + f.Name);
  EXPECT_EQ(names, (std::set<std::string>{"\\OK\\GOOD.TXT", "\\OK\\SAME.TXT"}));
  std::string all;
  for (const auto& s : report.Skipped) all += s + "\n";
  for (const char* expected : {"ok/out/: symbolic link leads out of the tree", "ok/rel/: symbolic link leads out of the tree",
                               "ok/host.lnk: symbolic link leads out of the tree", "alias/: symbolic link to a folder indexed already as ok/"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
}

// One line for each thing left out, saying what it is: a link to a folder
// indexed elsewhere is no loop, an unreadable folder is not also "empty",
// and the long member names of an archive are counted on one line.
TEST(TreeIndexer, WhatIsLeftOutIsSaidOnceAndRightly) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/ok/good.txt", "good");
  tmp.Write("src/aa/deep/x.txt", "x");
  fs::create_directory_symlink("ok", src / "alias");
  fs::create_directory_symlink("..", src / "ok" / "up");
  fs::create_directory_symlink(".", src / "ok" / "self");
  fs::create_directory_symlink("../aa/deep", src / "ok" / "sib");
  fs::create_directory_symlink("..", src / "aa" / "deep" / "top");
  std::vector<test::ZipMember> members = {{"short.txt", "s"}};
  for (int i = 0; i < 90; ++i) members.push_back({"a-long-documentation-name-" + std::to_string(i) + ".html", "d"});
  tmp.Write("src/docs.zip", test::MakeZip(tmp.path() / "s.zip", members, 0));
  tmp.Write("src/one.zip", test::MakeZip(tmp.path() / "s.zip", {{"the-only-long-name.txt", "d"}}, 0));
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(src, TreeIndexOptions{}, disc, report)));
  EXPECT_EQ(std::set<std::string>(report.Skipped.begin(), report.Skipped.end()),
            (std::set<std::string>{"alias/: symbolic link to a folder indexed already as ok/",
                                   "ok/up/: folder already indexed (symbolic link loop)",
                                   "ok/self/: folder already indexed (symbolic link loop)",
                                   "ok/sib/: symbolic link to a folder indexed already as aa/deep/",
                                   "aa/deep/top/: folder already indexed (symbolic link loop)"}));
  EXPECT_EQ(report.Skipped.size(), 5u);
  EXPECT_EQ(report.Warnings,
            (std::vector<std::string>{
                "docs.zip: 90 members have names longer than 12 characters and are not listed (the first: "
                "a-long-documentation-name-0.html)",
                "one.zip: member the-only-long-name.txt has a name longer than 12 characters; not listed"}));

  // Permissions bind only on a user other than root: the walk runs as nobody.
  tmp.Write("src/locked/hidden.txt", "h");
  fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(src / "locked", fs::perms::none);
  const test::ChildRun run = test::RunInChild([&](std::string& text) {
    DiscDescription d;
    TreeIndexReport r;
    if (!IndexTree(src, TreeIndexOptions{}, d, r).Ok()) return 2;
    for (const auto& line : r.Skipped) {
      if (line.starts_with("locked/")) text += line + "\n";
    }
    return 0;
  });
  fs::permissions(src / "locked", fs::perms::owner_all);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.text, "locked/: cannot read folder (Permission denied)\n");
}

TEST(TreeIndexer, NestingDepthAndMemberCountAreBounded) {
  test::TempDir tmp;
  std::string zip = test::MakeZip(tmp.path() / "s.zip", {{"core.txt", "x"}}, 0);
  for (int i = 0; i < 12; ++i) zip = test::MakeZip(tmp.path() / "s.zip", {{"n.zip", zip}}, 0);
  tmp.Write("src/deep.zip", zip);
  std::vector<test::ZipMember> many;
  for (int i = 0; i < 50; ++i) {
    std::string name = "m";  // piece by piece: GCC 12 warns falsely on a chained concatenation
    name += std::to_string(i);
    name += ".txt";
    many.push_back({name, "x"});
  }
  tmp.Write("src/many.zip", test::MakeZip(tmp.path() / "s.zip", many, 0));
  TreeIndexOptions options;
  options.MaxMembersPerFile = 20;
  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(Succeeded(IndexTree(tmp.path() / "src", options, disc, report)));
  int depth = 0;
  for (const MemberSpec* m = &disc.Files[0].Members.at(0); ; m = &m->Members[0]) {
    ++depth;
    if (m->Members.empty()) break;
  }
  EXPECT_EQ(depth, options.MaxArchiveDepth);
  EXPECT_EQ(disc.Files[1].Members.size(), 20u);
}

TEST(TreeIndexer, TooManyFoldersOrFilesWritesNoIndex) {
  test::TempDir tmp;
  for (int i = 0; i < 256; ++i) tmp.Write("dirs/D" + std::to_string(i) + "/F.TXT", "x");  // + root = 257
  std::string err;
  EXPECT_EQ(RunTool({(tmp.path() / "dirs").string()}, &err), 1);
  EXPECT_NE(err.find("at most 256"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(tmp.path() / "dirs" / "00INDEX"));

  const fs::path files = tmp.path() / "files";
  fs::create_directories(files);
  for (int i = 0; i < 65537; ++i) {
    std::string name = "F";
    name += std::to_string(i);
    name += ".TXT";
    std::ofstream(files / name);
  }
  EXPECT_EQ(RunTool({files.string()}, &err), 1);
  EXPECT_NE(err.find("at most 65536"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(files / "00INDEX"));
}

}  // namespace
}  // namespace quarnex
