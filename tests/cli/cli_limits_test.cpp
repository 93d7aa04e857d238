// What quarnex-cli says about results that the system's limits cut, and how
// it takes the texts a person types: converted into the disc's code page,
// refused when they do not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/cli_main.hpp"
#include "support/cli_run.hpp"
#include "support/disc_fixture.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

std::size_t CountLines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

std::string Name(const char* prefix, int i) {
  std::string digits = std::to_string(i);
  while (digits.size() < 4) digits.insert(digits.begin(), '0');
  return prefix + digits + ".TXT";
}

class CliLimits : public DiscFixture {
 protected:
  CliRun Run(std::vector<std::string> args, const std::string& codeset = "ANSI_X3.4-1968") {
    args.insert(args.begin(), {"--disc", disc.path().string()});
    std::ostringstream out, err;
    CliRun r;
    r.code = cli::RunCli(args, out, err, cli::CliOptions{codeset});
    r.out = out.str();
    r.err = err.str();
    return r;
  }
};

TEST_F(CliLimits, SearchesSayHowManyFilesTheyLeftOut) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MANY\\");
  for (int i = 0; i < 601; ++i) d.AddFile(dir, Name("F", i), 1, 0, "Text");
  for (int i = 0; i < 512; ++i) d.AddFile(dir, Name("G", i), 1, 0, "Other");
  d.ExtractWords = false;
  WriteTestDisc(d);
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"find", "F*.TXT", "--recnos"}, "quarnex-cli: showing the first 512 of 601 files (a search keeps at most 512)\n"},
      {{"descsearch", "text", "--recnos"}, "quarnex-cli: showing the first 512 of 601 files (a search keeps at most 512)\n"},
      {{"find", "G*.TXT", "--recnos"}, ""},  // exactly 512: nothing left out
  };
  for (const auto& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(CountLines(r.out), 512u) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
  // The listing itself is what the browse window shows: the first 512 in record order.
  const CliRun first = Run({"find", "F*.TXT", "--recnos"});
  EXPECT_EQ(first.out.substr(0, 6), "0\n1\n2\n");
  EXPECT_EQ(first.out.substr(first.out.size() - 4), "511\n");
}

TEST_F(CliLimits, ListingsSayHowManyLinesAndFilesTheyLeftOut) {
  DiscDescription d;
  const auto one = d.AddDirectory("\\ONE\\");
  const auto many = d.AddDirectory("\\MANY\\");
  const std::string desc =
      "A long description that the listing wraps onto continuation lines, so that every file of this directory "
      "takes the same number of display lines, more than one of them.";
  d.AddFile(one, "SAMPLE.TXT", 1, 0, "x").LongDesc = desc;
  for (int i = 0; i < 700; ++i) d.AddFile(many, Name("M", i), 1, 0, "x").LongDesc = desc;
  WriteTestDisc(d);
  const std::size_t perFile = CountLines(Run({"list", "0"}).out);
  ASSERT_GE(perFile, 2u);
  const std::size_t total = 700 * perFile;
  const std::size_t filesWithALine = (2000 + perFile - 1) / perFile;

  const CliRun r = Run({"list", "1"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(CountLines(r.out), 2000u);
  EXPECT_EQ(r.err, "quarnex-cli: showing the first 2000 of " + std::to_string(total) +
                       " lines (a listing holds at most 2000); " + std::to_string(700 - filesWithALine) +
                       " of 700 files are left out\n");
  // A listing that fits says nothing.
  EXPECT_EQ(Run({"list", "0"}).err, "");
}

TEST_F(CliLimits, HyperSearchSaysWhatItsCapsLeftOut) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MANY\\");
  for (int i = 0; i < 2100; ++i) d.AddFile(dir, Name("H", i), 1, 0, "x");
  d.ExtractWords = false;
  BuiltIndex numbers;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(d, numbers)));
  std::vector<std::int32_t> all, low, high;
  for (int i = 0; i < 2100; ++i) {
    const std::int32_t ref = numbers.RefOf({Name("H", i)});
    all.push_back(ref);
    (i < 1500 ? low : high).push_back(ref);
  }
  d.RawWords = {{"EVERY", all, {}}, {"LOWER", low, {}}, {"UPPER", high, {}}, {"SOME", {all[3], all[9]}, {}}};
  WriteTestDisc(d);

  const std::string kept = "quarnex-cli: HyperSearch kept the first 2048 of 2100 matching references (it keeps at most 2048)\n";
  const std::string mayBe =
      "quarnex-cli: HyperSearch keeps at most 2048 references for each word and for each AND and OR: references "
      "that match may be left out\n";
  const struct {
    std::vector<std::string> args;
    std::size_t lines;
    std::string err;
  } cases[] = {
      {{"hyper", "every", "--refs"}, 2048, kept},
      {{"hyper", "lower or upper", "--refs"}, 2048, mayBe},
      {{"hyper", "every and some", "--refs"}, 2, mayBe},
      {{"hyper", "lower", "--refs"}, 1500, ""},
      {{"hyper", "every", "--recnos"}, 2000,
       kept + "quarnex-cli: showing the first 2000 of 2048 lines (a listing holds at most 2000); 48 of 2048 files are "
              "left out\n"},
      {{"hyper", "every", "--recnos", "--first50"}, 50, kept},
  };
  for (const auto& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.code, 0) << c.args[1];
    EXPECT_EQ(CountLines(r.out), c.lines) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

TEST_F(CliLimits, ArchiveListingsSayHowManyMembersTheyLeftOut) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\ARC\\");
  FileSpec& big = d.AddFile(dir, "BIG.ZIP", 1);
  for (int i = 0; i < 600; ++i) big.Members.push_back(MemberSpec{Name("B", i), 1, 0, "", {}, {}});
  FileSpec& full = d.AddFile(dir, "FULL.ZIP", 1);
  for (int i = 0; i < 512; ++i) full.Members.push_back(MemberSpec{Name("C", i), 1, 0, "", {}, {}});
  WriteTestDisc(d);
  const CliRun r = Run({"zipview", "0"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(CountLines(r.out), 2u + 512u);
  EXPECT_EQ(r.err,
            "quarnex-cli: showing 512 of 600 archive members (the contents list holds at most 512 member lines and "
            "1024 lines)\n");
  const CliRun exact = Run({"zipview", "1"});
  EXPECT_EQ(CountLines(exact.out), 2u + 512u);
  EXPECT_EQ(exact.err, "");
}

class CliTypedText : public CliLimits {
 protected:
  void SetUp() override {
    CliLimits::SetUp();
    DiscDescription d;
    const auto dir = d.AddDirectory("\\FOOD\\");
    d.AddFile(dir, "MENU.TXT", 1, 0, "Caf\x82 au lait");
    d.AddFile(dir, "GAME.ZIP", 1, 0, "A game");
    WriteTestDisc(d);
  }
};

TEST_F(CliTypedText, SearchTextsAreConvertedToTheDiscsCodePage) {
  const struct {
    std::vector<std::string> args;
    const char* codeset;
    int code;
    const char* out;
    const char* errStart;
  } cases[] = {
      {{"descsearch", "caf\xC3\xA9", "--recnos"}, "UTF-8", 0, "0\n", ""},
      {{"descsearch", "CAF\xC3\xA9 AU", "--recnos"}, "UTF-8", 0, "0\n", ""},
      {{"descsearch", "cafe", "--recnos"}, "UTF-8", 1, "", "No files were located!\n"},
      // Without a locale a terminal's UTF-8 is still understood, and CP437 bytes pass as they are.
      {{"descsearch", "caf\xC3\xA9", "--recnos"}, "ANSI_X3.4-1968", 0, "0\n", ""},
      {{"descsearch", "caf\x82", "--recnos"}, "ANSI_X3.4-1968", 0, "0\n", ""},
      // A Latin-1 locale sends its own byte for the e acute.
      {{"descsearch", "caf\xE9", "--recnos"}, "ISO-8859-1", 0, "0\n", ""},
      // The parser's own message for a character that is not part of a word.
      {{"hyper", "resum\xC3\xA9", "--refs"}, "UTF-8", 1, "", "Invalid character in search string.\n"},
      {{"descsearch", "5 \xE2\x82\xAC"}, "UTF-8", 2, "",
       "quarnex-cli descsearch: TEXT \"5 \xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which the disc's character set "
       "(code page 437) does not have\nUsage: quarnex-cli [--disc DIR] [--index DIR] [--letter L] descsearch TEXT"},
      {{"find", "\xE2\x98\x83.*"}, "ANSI_X3.4-1968", 2, "", "quarnex-cli find: PATTERN \"\xE2\x98\x83.*\" holds"},
      {{"hyper", "\xE2\x82\xAC"}, "UTF-8", 2, "", "quarnex-cli hyper: QUERY \""},
      {{"descsearch", "caf\x82"}, "UTF-8", 2, "", "quarnex-cli descsearch: TEXT is not valid UTF-8 (at byte 4)\n"},
  };
  for (const auto& c : cases) {
    const CliRun r = Run(c.args, c.codeset);
    EXPECT_EQ(r.code, c.code) << c.args[1] << " " << c.codeset;
    EXPECT_EQ(r.out, c.out) << c.args[1] << " " << c.codeset;
    EXPECT_EQ(r.err.substr(0, std::string(c.errStart).size()), c.errStart) << c.args[1] << " " << c.codeset;
  }
}

TEST_F(CliTypedText, TextsLongerThanTheirFieldAreRefused) {
  // 254 characters fill the HyperSearch field; one more does not fit.
  std::string query = "game";
  while (query.size() + 8 <= 254) query += " or game";
  query.append(254 - query.size(), ' ');
  ASSERT_EQ(query.size(), 254u);
  const CliRun fits = Run({"hyper", query, "--refs"});
  EXPECT_EQ(fits.code, 0) << fits.err;
  EXPECT_EQ(fits.out, "2\n");

  const CliRun over = Run({"hyper", query + "x", "--refs"});
  EXPECT_EQ(over.code, 2);
  EXPECT_EQ(over.out, "");
  EXPECT_EQ(over.err.substr(0, over.err.find('\n')),
            "quarnex-cli hyper: QUERY has 255 characters; the HyperSearch field takes at most 254");
  // Counted in the disc's characters: 254 e acutes are 508 bytes of UTF-8 and fit.
  std::string accents;
  for (int i = 0; i < 255; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(Run({"hyper", accents.substr(2)}, "UTF-8").err, "Invalid character in search string.\n");
  EXPECT_EQ(Run({"hyper", accents}, "UTF-8").code, 2);

  const std::string pattern(256, '?');
  const CliRun find = Run({"find", pattern});
  EXPECT_EQ(find.code, 2);
  EXPECT_EQ(find.err.substr(0, find.err.find('\n')),
            "quarnex-cli find: PATTERN has 256 characters; the File Find field takes at most 255");
  EXPECT_EQ(Run({"descsearch", std::string(256, 'a')}).code, 2);
  EXPECT_EQ(Run({"descsearch", std::string(255, 'a')}).code, 1);  // fits, finds nothing
}

TEST_F(CliTypedText, APatternWithoutADotGetsAHint) {
  const CliRun r = Run({"find", "men*"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "No files were located!\n"
            "quarnex-cli: a pattern without a dot matches only names without an extension (DOS rules); try men*.*\n");
  EXPECT_EQ(Run({"find", "men*.*", "--recnos"}).out, "0\n");
  EXPECT_EQ(Run({"find", "*.com"}).err, "No files were located!\n");
}

}  // namespace
}  // namespace quarnex::test
