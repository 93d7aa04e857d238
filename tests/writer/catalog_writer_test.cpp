// What the writer stores, byte by byte, against offsets worked out by hand
// from the record layouts.
#include "writer/catalog_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/catalog_store.hpp"
#include "context/run_context.hpp"
#include "common/dos_datetime.hpp"
#include "platform/drive_map.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "support/status_assert.hpp"

namespace quarnex {
namespace {

using test::Succeeded;

std::int32_t I32(const std::string& s, std::size_t at) {
  EXPECT_LE(at + 4, s.size());
  if (at + 4 > s.size()) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 2])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24);
}
int U16(const std::string& s, std::size_t at) {
  EXPECT_LE(at + 2, s.size());
  if (at + 2 > s.size()) return 0;
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8;
}
std::string Pascal(const std::string& s, std::size_t at) {
  const std::size_t len = static_cast<std::uint8_t>(s[at]);
  return s.substr(at + 1, len);
}

const std::int32_t kD0 = PackDosDateTime({1994, 3, 7, 12, 30, 0});
const std::int32_t kD1 = PackDosDateTime({1995, 1, 1, 0, 0, 0});

// Two directories, three files, an archive with a nested archive, two reports.
DiscDescription SmallDisc() {
  DiscDescription disc;
  disc.ExtractWords = false;
  const auto games = disc.AddDirectory("\\GAMES\\");
  const auto text = disc.AddDirectory("\\TEXT\\");
  FileSpec& play = disc.AddFile(games, "PLAY.ZIP", 300, kD0, "A game");
  play.Report = "PLAY.ZIP ok\r";
  play.ExtraWords = {"GAME"};
  play.Members.push_back(MemberSpec{"DOC.TXT", 10, kD1, "", {}, {}});
  MemberSpec inner{"INNER.ZIP", 50, kD1, "", {}, {}};
  inner.Members.push_back(MemberSpec{"DEEP.EXE", 7, kD0, "", {"GAME", "DEEP"}, {}});
  play.Members.push_back(inner);
  FileSpec& readme = disc.AddFile(text, "README.TXT", 100, kD0, "Read me");
  readme.LongDesc = "Long description here";
  readme.ExtraWords = {"READ"};
  disc.AddFile(games, "ALPHA.EXE", 300, kD1).Report = "Virus!\r";
  disc.AddMainCategory("GAMES");
  disc.AddSubCategory(games, "Arcade");
  disc.AddMainCategory("TEXT");
  disc.AddSubCategory(text, "Docs");
  return disc;
}

class SmallDiscTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Succeeded(BuildIndexFiles(SmallDisc(), built))); }
  const std::string& File(const char* name) { return built.Files.at(name); }
  BuiltIndex built;
};

TEST_F(SmallDiscTest, DirectoryTableAndSortIndex) {
  const std::string& dir = File(kDirTableName);
  ASSERT_EQ(dir.size(), 2 * 119u);
  EXPECT_EQ(Pascal(dir, 0), "\\GAMES\\");
  // Lists of directory 0 at 0, 4, 8 (two entries each), directory 1 at 12, 14, 16.
  const std::int32_t ofs[2][3] = {{0, 4, 8}, {12, 14, 16}};
  const int counts[2][3] = {{2, 2, 2}, {1, 1, 1}};
  for (std::size_t d = 0; d < 2; ++d) {
    for (std::size_t m = 0; m < 3; ++m) {
      EXPECT_EQ(I32(dir, 119 * d + 101 + 4 * m), ofs[d][m]) << d << "/" << m;
      EXPECT_EQ(U16(dir, 119 * d + 113 + 2 * m), counts[d][m]) << d << "/" << m;
    }
  }
  EXPECT_EQ(Pascal(dir, 119), "\\TEXT\\");
  // Name: ALPHA(2) PLAY(0); size tie 300 by name: 2 0; date D0 < D1: 0 2.
  const std::string expected("\x02\x00\x00\x00" "\x02\x00\x00\x00" "\x00\x00\x02\x00" "\x01\x00\x01\x00\x01\x00",
                             18);
  EXPECT_EQ(File(kSortIndexName), expected);
}

TEST_F(SmallDiscTest, FileTableAndDescriptions) {
  const std::string& files = File(kFileTableName);
  ASSERT_EQ(files.size(), 3 * 83u);
  const std::size_t r = 83;  // README.TXT
  EXPECT_EQ(U16(files, r + 0), 1);
  EXPECT_EQ(Pascal(files, r + 2), "README.TXT");
  EXPECT_EQ(Pascal(files, r + 15), "Read me");
  EXPECT_EQ(I32(files, r + 66), kD0);
  EXPECT_EQ(I32(files, r + 70), 100);
  EXPECT_EQ(files[r + 74], '\0');
  EXPECT_EQ(I32(files, r + 75), 5);   // refs 1-4 belong to PLAY.ZIP and its members
  EXPECT_EQ(I32(files, r + 79), 6);   // after the empty entry at offset 0
  EXPECT_EQ(I32(files, 0 + 75), 1);
  EXPECT_EQ(I32(files, 0 + 79), 0);   // no long description
  EXPECT_EQ(I32(files, 2 * 83 + 75), 6);

  const std::string expected = std::string(6, '\0') + std::string("\x01\x00\x00\x00\x15\x00", 6) +
                               "Long description here";
  EXPECT_EQ(File(kDescriptionsName), expected);
}

TEST_F(SmallDiscTest, HyperIndexLayout) {
  const std::string& h = File(kHyperIndexName);
  // Words DEEP GAME READ; entries at 41, 62, 83; postings from 104:
  // DEEP {4} at 104, GAME {1,4} at 108, READ {5} at 116; refs from 120.
  EXPECT_EQ(I32(h, 0), 20);
  EXPECT_EQ(I32(h, 4), 104);
  EXPECT_EQ(I32(h, 8), 120);
  EXPECT_EQ(I32(h, 12), 120 + 54 * 7);
  EXPECT_EQ(I32(h, 16), 3);
  EXPECT_EQ(h.substr(20, 21), std::string(21, '\0'));
  const struct {
    const char* word;
    std::int32_t ofs, count;
  } words[] = {{"DEEP", 104, 1}, {"GAME", 108, 2}, {"READ", 116, 1}};
  for (std::size_t k = 1; k <= 3; ++k) {
    const std::size_t at = 20 + 21 * k;
    EXPECT_EQ(Pascal(h, at), words[k - 1].word);
    EXPECT_EQ(I32(h, at + 13), words[k - 1].ofs);
    EXPECT_EQ(I32(h, at + 17), words[k - 1].count);
  }
  EXPECT_EQ(I32(h, 104), 4);
  EXPECT_EQ(I32(h, 108), 1);
  EXPECT_EQ(I32(h, 112), 4);
  EXPECT_EQ(I32(h, 116), 5);

  // RefRecords 1..6 at 120 + 54k: FileNo, Name, Size, ParentRef, NextRef, FirstChildRef.
  const struct {
    std::int32_t fileNo;
    const char* name;
    std::int32_t size, parent, next, child, reportOfs;
    int reportLen;
  } refs[] = {
      {0, "PLAY.ZIP", 300, 0, 0, 2, 1, 12},  {0, "DOC.TXT", 10, 1, 3, 0, 0, 0}, {0, "INNER.ZIP", 50, 1, 0, 4, 0, 0},
      {0, "DEEP.EXE", 7, 3, 0, 0, 0, 0},     {1, "README.TXT", 100, 0, 0, 0, 0, 0},
      {2, "ALPHA.EXE", 300, 0, 0, 0, 13, 7},
  };
  EXPECT_EQ(h.substr(120, 54), std::string(54, '\0'));
  for (std::size_t k = 1; k <= 6; ++k) {
    const std::size_t at = 120 + 54 * k;
    const auto& e = refs[k - 1];
    EXPECT_EQ(I32(h, at + 0), e.fileNo) << k;
    EXPECT_EQ(Pascal(h, at + 4), e.name) << k;
    EXPECT_EQ(I32(h, at + 17), e.size) << k;
    EXPECT_EQ(I32(h, at + 25), e.parent) << k;
    EXPECT_EQ(I32(h, at + 29), e.next) << k;
    EXPECT_EQ(I32(h, at + 37), e.child) << k;
    EXPECT_EQ(I32(h, at + 41), e.reportOfs) << k;
    EXPECT_EQ(U16(h, at + 45), e.reportLen) << k;
  }
  EXPECT_EQ(I32(h, 120 + 54 * 4 + 21), kD0);
  // Reports: one zero byte at ReportBase, then the texts.
  ASSERT_EQ(h.size(), 498u + 1 + 12 + 7);
  EXPECT_EQ(h.substr(498), std::string("\0PLAY.ZIP ok\rVirus!\r", 20));

  EXPECT_EQ(built.RefOf({"PLAY.ZIP", "INNER.ZIP", "DEEP.EXE"}), 4);
  EXPECT_EQ(built.RefOf({"PLAY.ZIP", "NOPE"}), 0);
  EXPECT_EQ(built.WordNo("GAME"), 2);
  EXPECT_EQ(built.WordNo("GAMES"), 0);
}

TEST_F(SmallDiscTest, GroupFile) {
  EXPECT_EQ(File(kGroupFileName), "ATTRIB 23\r\nGAMES\r\n  0 Arcade\r\nTEXT\r\n  1 Docs\r\n");
}

TEST(CatalogWriter, SortListsAscendWithTiesByNameThenNumber) {
  DiscDescription disc;
  disc.AddDirectory("\\");
  const std::int32_t late = PackDosDateTime({2050, 1, 1, 0, 0, 0});  // sets the top bit
  disc.AddFile(0, "C.TXT", 5, late);   // 0
  disc.AddFile(0, "B.TXT", 5, kD1);    // 1
  disc.AddFile(0, "A.TXT", 9, kD0);    // 2
  disc.AddFile(0, "B.TXT", 1, kD1);    // 3: same name twice
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  const std::string& s = built.Files.at(kSortIndexName);
  auto list = [&](std::size_t first) {
    std::vector<int> v;
    for (std::size_t i = 0; i < 4; ++i) v.push_back(U16(s, 2 * (first + i)));
    return v;
  };
  EXPECT_EQ(list(0), (std::vector<int>{2, 1, 3, 0}));  // name, then number
  EXPECT_EQ(list(4), (std::vector<int>{3, 1, 0, 2}));  // size 1, 5 (B before C), 5, 9
  EXPECT_EQ(list(8), (std::vector<int>{2, 1, 3, 0}));  // date; 2050 last
}

TEST(CatalogWriter, ExtractedWordsPostToTheirReferencesInByteOrder) {
  DiscDescription disc;
  disc.AddDirectory("\\GAMES\\");
  FileSpec& f = disc.AddFile(0, "DOOMGAME.ZIP", 1, kD0, "Great shooter");
  f.LongDesc = "Shoot demons";
  f.Members.push_back(MemberSpec{"DEMO.EXE", 1, kD0, "", {}, {}});
  disc.AddFile(0, "SHOOT.TXT", 1, kD0).WithRef = false;  // no reference: its words go nowhere
  disc.RawWords.push_back(RawWordSpec{"\x80ZZZ", {1}, {}});
  disc.RawWords.push_back(RawWordSpec{"AB", {1}, {}});
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  std::vector<std::string> words;
  for (const auto& w : built.Words) words.push_back(w.Word);
  EXPECT_EQ(words, (std::vector<std::string>{"AB", "DEMO", "DEMONS", "DOOMGAME", "GREAT", "SHOOT", "SHOOTER",
                                             "\x80ZZZ"}));
  EXPECT_EQ(built.Postings[static_cast<std::size_t>(built.WordNo("DEMO") - 1)], std::vector<std::int32_t>{2});
  EXPECT_EQ(built.Postings[static_cast<std::size_t>(built.WordNo("SHOOT") - 1)], std::vector<std::int32_t>{1});
  EXPECT_EQ(built.FileRefNo, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(I32(built.Files.at(kFileTableName), 83 + 75), 0);
}

// The program reads 1024 bytes of a stored description, so a word that
// lies only further on would be a hit the user cannot see.
TEST(CatalogWriter, WordsOfALongDescriptionComeFromTheBytesThatAreRead) {
  DiscDescription disc;
  disc.AddDirectory("\\");
  FileSpec& f = disc.AddFile(0, "LONG.TXT", 1, kD0, "Seen");
  f.LongDesc = std::string(1011, '.') + " VISIBLE HALFWAY " + std::string(30, '.') + " HIDDEN";
  ASSERT_GT(f.LongDesc.size(), kDescriptionBufferSize);
  ASSERT_EQ(f.LongDesc.find("HALFWAY"), 1020u);  // "HALF" ends at byte 1023, "WAY" lies past the read
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  EXPECT_NE(built.WordNo("SEEN"), 0);
  EXPECT_NE(built.WordNo("VISIBLE"), 0);
  EXPECT_NE(built.WordNo("HALF"), 0);
  EXPECT_EQ(built.WordNo("HALFWAY"), 0);
  EXPECT_EQ(built.WordNo("HIDDEN"), 0);
  // The text itself is stored whole, as given.
  EXPECT_EQ(U16(built.Files.at(kDescriptionsName), static_cast<std::size_t>(built.FileDescOfs[0]) + 4),
            static_cast<int>(f.LongDesc.size()));
}

TEST(CatalogWriter, RawWordsAndStopWords) {
  DiscDescription disc;
  disc.AddDirectory("\\");
  for (const char* name : {"DATA1.TXT", "DATA2.TXT", "DATA3.TXT", "MISC.TXT"}) disc.AddFile(0, name, 1, kD0);
  disc.Files[0].ExtraWords = {"PAIR"};
  disc.Files[1].ExtraWords = {"PAIR"};
  disc.Files[0].ExtraWords.push_back("EVERYWHERE");
  disc.Files[1].ExtraWords.push_back("EVERYWHERE");
  disc.Files[2].ExtraWords.push_back("EVERYWHERE");
  disc.StopWordShare = 0.5;  // more than 2 of 4 files
  std::vector<std::int32_t> many(3000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::int32_t>(3000 - i);
  disc.RawWords = {RawWordSpec{"ZERO", {}, 0}, RawWordSpec{"HUGE", {2000000, 1}, {}}, RawWordSpec{"MANY", many, {}},
                   RawWordSpec{"LONGERTHANTWELVE", {3}, {}}};
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  const std::string& h = built.Files.at(kHyperIndexName);
  auto entry = [&](const char* w) {
    const std::int32_t k = built.WordNo(w);
    EXPECT_GT(k, 0) << w;
    return DecodeWordEntry(std::span<const std::uint8_t, kWordEntrySize>(
        reinterpret_cast<const std::uint8_t*>(h.data()) + 20 + 21 * static_cast<std::size_t>(k), 21));
  };
  EXPECT_EQ(entry("EVERYWHERE").PostingsCount, 0);
  EXPECT_EQ(entry("PAIR").PostingsCount, 2);
  EXPECT_EQ(entry("DATA1").PostingsCount, 1);
  EXPECT_EQ(entry("ZERO").PostingsCount, 0);
  const WordEntry huge = entry("HUGE");
  EXPECT_EQ(huge.PostingsCount, 2);
  EXPECT_EQ(I32(h, static_cast<std::size_t>(huge.PostingsOfs)), 2000000);  // kept in the given order
  const WordEntry m = entry("MANY");
  EXPECT_EQ(m.PostingsCount, 3000);
  EXPECT_EQ(I32(h, static_cast<std::size_t>(m.PostingsOfs) + 4 * 2999), 1);
  EXPECT_EQ(entry("LONGERTHANTW").PostingsCount, 1);
}

TEST(CatalogWriter, WordsPostOncePerReferenceAndCountFilesOnceForStopWords) {
  DiscDescription disc;
  disc.AddDirectory("\\");
  FileSpec& pack = disc.AddFile(0, "PACK.ZIP", 1, kD0, "Tetris");
  pack.LongDesc = "Tetris clone, tetris levels and more TETRIS";
  pack.ExtraWords = {"TETRIS"};
  pack.Members.push_back(MemberSpec{"TETRIS.EXE", 1, kD0, "", {"TETRIS"}, {}});
  pack.Members.push_back(MemberSpec{"TETRIS.DOC", 1, kD0, "", {}, {}});
  pack.Members.push_back(MemberSpec{"LEVELS.DAT", 1, kD0, "", {}, {}});
  disc.AddFile(0, "OTHER.TXT", 1, kD0, "Levels");
  disc.AddFile(0, "THIRD.TXT", 1, kD0, "Tetris levels");
  disc.AddFile(0, "FOURTH.TXT", 1, kD0);
  disc.StopWordShare = 0.5;  // more than 2 of 4 files
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  auto postings = [&](const char* w) {
    const std::int32_t k = built.WordNo(w);
    EXPECT_GT(k, 0) << w;
    return k > 0 ? built.Postings[static_cast<std::size_t>(k - 1)] : std::vector<std::int32_t>{};
  };
  // References: PACK.ZIP 1, its members 2 to 4, then OTHER 5, THIRD 6, FOURTH 7.
  EXPECT_EQ(postings("TETRIS"), (std::vector<std::int32_t>{1, 2, 3, 6}));  // four references, two files
  EXPECT_EQ(built.Words[static_cast<std::size_t>(built.WordNo("TETRIS") - 1)].PostingsCount, 4);
  EXPECT_EQ(postings("LEVELS"), std::vector<std::int32_t>{});  // three files: too common
  EXPECT_EQ(built.Words[static_cast<std::size_t>(built.WordNo("LEVELS") - 1)].PostingsCount, 0);
  EXPECT_EQ(postings("CLONE"), std::vector<std::int32_t>{1});
}

TEST(CatalogWriter, RawWordsReplaceExtractedWordsAndTheLastOfTwoWins) {
  DiscDescription disc;
  disc.AddDirectory("\\");
  disc.AddFile(0, "ALPHA.TXT", 1, kD0, "Alpha omega");
  disc.AddFile(0, "OMEGA.TXT", 1, kD0);
  disc.RawWords = {RawWordSpec{"OMEGA", {7, 5}, {}}, RawWordSpec{"BETA", {1}, {}}, RawWordSpec{"BETA", {2}, 9},
                   RawWordSpec{"ZULU", {1}, {}}, RawWordSpec{"AARDVARK", {2}, {}}};
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  std::vector<std::string> words;
  for (const auto& w : built.Words) words.push_back(w.Word);
  EXPECT_EQ(words, (std::vector<std::string>{"AARDVARK", "ALPHA", "BETA", "OMEGA", "ZULU"}));
  const auto at = [&](const char* w) { return static_cast<std::size_t>(built.WordNo(w) - 1); };
  EXPECT_EQ(built.Postings[at("OMEGA")], (std::vector<std::int32_t>{7, 5}));
  EXPECT_EQ(built.Postings[at("BETA")], std::vector<std::int32_t>{2});
  EXPECT_EQ(built.Words[at("BETA")].PostingsCount, 9);
  EXPECT_EQ(built.Postings[at("ALPHA")], std::vector<std::int32_t>{1});
  // The postings follow the word table back to back, in word order.
  const std::string& h = built.Files.at(kHyperIndexName);
  std::int32_t ofs = built.Words.front().PostingsOfs;
  for (std::size_t i = 0; i < built.Words.size(); ++i) {
    EXPECT_EQ(built.Words[i].PostingsOfs, ofs) << built.Words[i].Word;
    for (std::int32_t v : built.Postings[i]) {
      EXPECT_EQ(I32(h, static_cast<std::size_t>(ofs)), v) << built.Words[i].Word;
      ofs += 4;
    }
  }
  EXPECT_EQ(ofs, built.Header.RefTableBase);
}

TEST(CatalogWriter, DamageHooks) {
  DiscDescription disc = SmallDisc();
  disc.OmitFiles = {kSortIndexName};
  disc.WriteHyperCache = false;
  disc.RawGroupFile = std::string("\x01\x02 binary\r\n", 11);
  disc.ExtraIndexFiles["HYPCACHE.DAT"] = "short";
  disc.Attrib.reset();
  disc.Directories[0].SortListOverride[1] = std::vector<std::uint16_t>{7, 7, 7};
  disc.Files[1].RefNoOverride = 99;
  disc.Files[1].DescOfsOverride = 123456;
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  EXPECT_EQ(built.Files.count(kSortIndexName), 0u);
  EXPECT_EQ(built.Files.count(kHyperCacheName), 0u);
  EXPECT_EQ(built.Files.at(kGroupFileName), std::string("\x01\x02 binary\r\n", 11));
  EXPECT_EQ(built.Files.at("HYPCACHE.DAT"), "short");
  EXPECT_EQ(U16(built.Files.at(kDirTableName), 113), 3);
  EXPECT_EQ(I32(built.Files.at(kFileTableName), 83 + 75), 99);
  EXPECT_EQ(I32(built.Files.at(kFileTableName), 83 + 79), 123456);

  DiscDescription noAttrib = SmallDisc();
  noAttrib.Attrib.reset();
  ASSERT_TRUE(Succeeded(BuildIndexFiles(noAttrib, built)));
  EXPECT_EQ(built.Files.at(kGroupFileName).rfind("GAMES\r\n", 0), 0u);
}

TEST(CatalogWriter, RefusesWhatCannotBeStored) {
  const struct {
    const char* what;
    void (*change)(DiscDescription&);
    const char* error;
  } cases[] = {
      {"name", [](DiscDescription& d) { d.Files[0].Name = "THIRTEEN.CHAR"; }, "file name longer than 12"},
      {"short", [](DiscDescription& d) { d.Files[0].ShortDesc = std::string(51, 'x'); }, "short description"},
      {"path", [](DiscDescription& d) { d.Directories[0].Path = "\\" + std::string(100, 'A'); }, "path longer"},
      {"member", [](DiscDescription& d) { d.Files[0].Members[0].Name = "MEMBERNAME.TXT"; }, "member name"},
      {"report", [](DiscDescription& d) { d.Files[0].Report = std::string(70000, 'x'); }, "virus report"},
      {"files", [](DiscDescription& d) { d.Files.resize(65537); }, "more than 65536 files"},
  };
  for (const auto& c : cases) {
    DiscDescription disc = SmallDisc();
    c.change(disc);
    BuiltIndex built;
    EXPECT_NE(BuildIndexFiles(disc, built).Message().find(c.error), std::string::npos) << c.what;
  }
}

TEST(CatalogWriter, WriteDiscStaysInsideItsFolder) {
  test::TempDir tmp;
  const auto root = tmp.path() / "disc";
  DiscDescription disc = SmallDisc();
  disc.Files[1].Content = "hello\r\n";
  ASSERT_TRUE(Succeeded(WriteDisc(disc, root)));
  for (const char* name : {kDirTableName, kSortIndexName, kFileTableName, kHyperIndexName, kHyperCacheName,
                           kGroupFileName, kDescriptionsName}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "00INDEX" / name)) << name;
  }
  EXPECT_EQ(test::ReadHostFile(root / "TEXT" / "README.TXT"), "hello\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(root / "GAMES"));

  for (const std::string path : {"\\..\\", "\\GAMES\\..\\..\\", "\\A/..\\"}) {
    DiscDescription bad = SmallDisc();
    bad.Directories[1].Path = path;
    bad.Files[1].Content = "x";
    EXPECT_FALSE(WriteDisc(bad, tmp.path() / "bad").Ok()) << path;
  }
  DiscDescription badName = SmallDisc();
  badName.Files[1].Name = "..";
  badName.Files[1].Content = "x";
  EXPECT_FALSE(WriteDisc(badName, tmp.path() / "bad2").Ok());
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "x"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / ".."/ "README.TXT"));
}

// A full disk: the message names the file, and on its second line the cause.
TEST(CatalogWriter, AFullDiskIsNamedAsTheCause) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  test::TempDir tmp;
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(SmallDisc(), built)));
  const auto dir = tmp.path() / "00INDEX";
  std::filesystem::create_directories(dir);
  std::filesystem::create_symlink("/dev/full", dir / kDescriptionsName);
  const Status s = WriteIndexFiles(built, dir);
  ASSERT_FALSE(s.Ok());
  EXPECT_EQ(s.Message(), "cannot write " + (dir / kDescriptionsName).string() + "\nNo space left on device");
}

TEST(CatalogWriter, LowerCaseTreeRenamesEverythingBelowTheRoot) {
  test::TempDir tmp;
  const auto root = tmp.path() / "DISC";
  DiscDescription disc = SmallDisc();
  disc.Files[1].Content = "x";
  ASSERT_TRUE(Succeeded(WriteDisc(disc, root)));
  ASSERT_TRUE(Succeeded(LowerCaseTree(root)));
  EXPECT_TRUE(std::filesystem::is_directory(root));  // the root keeps its name
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "00index" / "0cdindex.dat"));
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "text" / "readme.txt"));
  EXPECT_FALSE(std::filesystem::exists(root / "TEXT"));
}

// The store opens and reads what the writer wrote, also when every name on
// the host is in lower case.
TEST(CatalogWriter, StoreReadsTheWrittenDiscInLowerCase) {
  test::TempDir tmp;
  const auto root = tmp.path() / "disc";
  ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), root)));
  ASSERT_TRUE(Succeeded(LowerCaseTree(root)));
  test::ScriptedUi ui;
  RunContext run(ui);
  run.Dos.MapDrive('D', root);
  CatalogStore& store = run.Catalog;
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  EXPECT_EQ(store.DirCount(), 2);
  EXPECT_EQ(store.FileRecordCount(), 3);
  EXPECT_TRUE(store.HasHyperCache());
  EXPECT_TRUE(store.Features().VirusInfo && store.Features().HyperSearch && store.Features().Zipview &&
              store.Features().Read && store.Features().Descriptions);
  FileRecord f;
  store.ReadFileRecord(1, f);
  EXPECT_EQ(f.Name, "README.TXT");
  store.LoadDescription(f);
  EXPECT_EQ(store.NextDescriptionLine(80), "Long description here");
  RefRecord r;
  store.ReadRefRecord(6, r);
  std::string report;
  store.ReadReport(r, report);
  EXPECT_EQ(report, "Virus!\r");
  std::vector<std::uint16_t> list;
  store.ReadSortList(0, 3, list);
  EXPECT_EQ(list, (std::vector<std::uint16_t>{0, 2}));
  store.CloseCatalog();
}

}  // namespace
}  // namespace quarnex
