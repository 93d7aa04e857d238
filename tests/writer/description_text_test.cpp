/*
 * Checks how ParseDescriptionText turns line-based text into a DiscDescription, using one long
 * sample, a table of faulty texts and the demo description on disk. The first two stop at the
 * parser, while the demo also goes through BuildIndexFiles, so a text that parses but can't be
 * indexed fails too. Many directives attach to something named on an earlier line, so the order of
 * lines within a sample is part of what is tested.
 */
#include "writer/description_text.hpp"

#include <gtest/gtest.h>

#include "common/dos_datetime.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"
#include "support/status_assert.hpp"

namespace quarnex {
namespace {

using test::Succeeded;

TEST(DescriptionText, ParsesEveryDirective) {
  // Lines such as report and words apply to the latest file or member: DEEP.EXE, at level 2, goes
  // under INNER.ZIP, and the report and words after it belong to DEEP.EXE, not to PLAY.ZIP.
  const char* text =
      "# a disc\n"
      "attrib 7\n"
      "stopshare 0.5\n"
      "main GAMES\n"
      "sub \\GAMES\\ARCADE\\ Arcade games\n"
      "sub 5 Other\n"
      "dir \\GAMES\\ARCADE\\\n"
      "file PLAY.ZIP 1234 1994-03-07 12:30\n"
      "short A game\n"
      "desc First part\n"
      "desc second part.\n"
      "report PLAY.ZIP  clean\n"
      "member 1 DOC.TXT 10 1994-01-02 03:04:06\n"
      "member 1 INNER.ZIP 20 1994-01-02 03:04\n"
      "member 2 DEEP.EXE 30 1994-01-02 03:04\n"
      "report DEEP.EXE  infected\n"
      "words EXTRA MORE\n"
      "file NOTE.TXT 5 1994-03-07 12:30:10\n"
      "noref\n"
      "content a\\r\\nb\\x41\n";
  DiscDescription disc;
  ASSERT_TRUE(Succeeded(ParseDescriptionText(text, disc)));
  EXPECT_EQ(disc.Attrib, 7);
  EXPECT_EQ(disc.StopWordShare, 0.5);
  ASSERT_EQ(disc.Categories.size(), 1u);
  ASSERT_EQ(disc.Categories[0].Subs.size(), 2u);
  // The sub line names its directory before the dir line appears, yet must still resolve to 0, the
  // first directory.
  EXPECT_EQ(disc.Categories[0].Subs[0].DirNo, 0);
  EXPECT_EQ(disc.Categories[0].Subs[0].Name, "Arcade games");
  EXPECT_EQ(disc.Categories[0].Subs[1].DirNo, 5);
  ASSERT_EQ(disc.Files.size(), 2u);
  const FileSpec& f = disc.Files[0];
  EXPECT_EQ(f.Size, 1234);
  EXPECT_EQ(f.DateTime, PackDosDateTime({1994, 3, 7, 12, 30, 0}));
  // Successive desc lines are joined with one space.
  EXPECT_EQ(f.LongDesc, "First part second part.");
  EXPECT_EQ(f.Report, "PLAY.ZIP  clean\r");
  ASSERT_EQ(f.Members.size(), 2u);
  EXPECT_EQ(f.Members[0].DateTime, PackDosDateTime({1994, 1, 2, 3, 4, 6}));
  ASSERT_EQ(f.Members[1].Members.size(), 1u);
  EXPECT_EQ(f.Members[1].Members[0].Report, "DEEP.EXE  infected\r");
  EXPECT_EQ(f.Members[1].Members[0].ExtraWords, (std::vector<std::string>{"EXTRA", "MORE"}));
  EXPECT_FALSE(disc.Files[1].WithRef);
  // The doubled backslashes leave the escapes for the parser to decode, so \x41 must come out as
  // A.
  EXPECT_EQ(disc.Files[1].Content, "a\r\nbA");
}

TEST(DescriptionText, ReportsTheLineOfAMistake) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"file A.TXT 1 1994-01-01 00:00\n", "line 1: file before any dir"},
      {"dir \\A\\\nfile A.TXT x 1994-01-01 00:00\n", "line 2: file needs"},
      {"dir \\A\\\nfile A.TXT 1 1994-13-01 00:00\n", "line 2: file needs"},
      {"dir A\n", "line 1: dir needs"},
      {"sub 1 X\n", "line 1: sub before any main"},
      {"main M\nsub \\NOPE\\ X\n", "line 2: no dir \\NOPE\\"},
      {"dir \\A\\\nfile A.ZIP 1 1994-01-01 00:00\nmember 2 B 1 1994-01-01 00:00\n", "line 3: member deeper"},
      {"\n\nshort x\n", "line 3: \"short\" before any file"},
      {"bogus\n", "line 1: unknown directive"},
      {"dir \\A\\\nfile A 1 1994-01-01 00:00\ncontent \\q\n", "line 3: bad escape"},
      {"dir \\A\\\nfile A 1 1994-01-01 00:00\ncontent \\x4\n", "line 3: bad escape"},
  };
  for (const auto& c : cases) {
    DiscDescription disc;
    // rfind with position 0 matches only at the start, so a message may go on after the expected
    // prefix.
    EXPECT_EQ(ParseDescriptionText(c.text, disc).Message().rfind(c.error, 0), 0u) << c.text;
  }
}

// The checked-in demo disc parses and builds, and covers what the demo needs.
TEST(DescriptionText, DemoDiscBuilds) {
  const std::string text = test::ReadHostFile(QUARNEX_DEMO_DESCRIPTION);
  ASSERT_FALSE(text.empty());
  DiscDescription disc;
  ASSERT_TRUE(Succeeded(ParseDescriptionText(text, disc)));
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  EXPECT_GE(disc.Files.size(), 24u);
  EXPECT_GE(disc.Categories.size(), 3u);
  bool nested = false, report = false, wraps = false;
  for (const auto& f : disc.Files) {
    // Nested means a member that has members itself, not just a file with members.
    for (const auto& m : f.Members) nested = nested || !m.Members.empty();
    report = report || !f.Report.empty();
    wraps = wraps || f.LongDesc.size() > 120;
  }
  EXPECT_TRUE(nested);
  EXPECT_TRUE(report);
  EXPECT_TRUE(wraps);
  for (const char* ext : {".GIF", ".BMP", ".WAV", ".VOC", ".MOD", ".FLI", ".ROL", ".CMF", ".PS", ".EPS", ".ZIP",
                          ".SDN", ".DL", ".GL", ".TXT", ".EXE"}) {
    bool found = false;
    for (const auto& f : disc.Files) {
      // The extension runs from the first dot and is compared with case, so a name with two dots
      // would not count for its last part.
      const auto dot = f.Name.find('.');
      found = found || (dot != std::string::npos && f.Name.substr(dot) == ext);
    }
    EXPECT_TRUE(found) << ext;
  }
}

}  // namespace
}  // namespace quarnex
