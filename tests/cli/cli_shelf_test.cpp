#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "catalog/catalog_test_disc.hpp"
#include "shelf/shelf.hpp"
#include "support/cli_run.hpp"
#include "support/iso_discs.hpp"
#include "support/settings_fixture.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// Three discs that share some names: two folders and an ISO image of a third.
class CliShelf : public ::testing::Test {
 protected:
  void SetUp() override {
    BuiltIndex built;
    DiscDescription one = SmallDisc();
    ASSERT_TRUE(Succeeded(WriteDisc(one, root.path() / "ONE", &built)));
    DiscDescription two = SmallDisc();
    two.AddFile(0, "PLAYTWO.ZIP", 77, 0x1A672C5E, "Another fine game");
    ASSERT_TRUE(Succeeded(WriteDisc(two, root.path() / "TWO", &built)));
    if (HaveXorriso()) {
      DiscDescription three = SmallDisc();
      three.AddFile(1, "PLAY3.EXE", 12, 0x1B000000, "A disk game");
      ASSERT_TRUE(Succeeded(WriteDisc(three, root.path() / "three-tree", &built)));
      fs::create_directories(root.path() / "images");
      ASSERT_EQ(MakeIso(root.path() / "three-tree", root.path() / "images" / "THREE.iso", IsoKind::PlainLevel1, "THREE"),
                "");
    }
  }
  CliRun Cli(const std::vector<std::string>& args) { return RunCliArgs(args); }
  std::string Disc(const char* name) const { return (root.path() / name).string(); }

  TempDir root;
  TempDir home;
  ScopedEnv quarnexHome{"QUARNEX_HOME", home.path().string()};
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CliShelf, AddListAndRemoveLeaveTheDiscsAlone) {
  const auto before = FolderContents(root.path());
  const CliRun add = Cli({"shelf", "add", Disc("ONE"), Disc("TWO") + "/"});
  ASSERT_EQ(add.code, 0) << add.err;
  const CliRun list = Cli({"shelf", "list"});
  ASSERT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.out, "ONE\t3\tnever\treachable\t" + Disc("ONE") + "\tGAMES, UTILITIES\n" + "TWO\t4\tnever\treachable\t" +
                          Disc("TWO") + "\tGAMES, UTILITIES\n");
  // Adding a disc again updates its line; removing takes it off the shelf only.
  EXPECT_EQ(Cli({"shelf", "add", Disc("ONE")}).code, 0);
  EXPECT_EQ(Lines(Cli({"shelf", "list"}).out).size(), 2U);
  const CliRun remove = Cli({"shelf", "remove", Disc("ONE")});
  EXPECT_EQ(remove.code, 0) << remove.err;
  EXPECT_EQ(Lines(Cli({"shelf", "list"}).out).size(), 1U);
  EXPECT_EQ(FolderContents(root.path()), before);

  const struct {
    std::vector<std::string> args;
    int code;
    const char* errPart;
  } failures[] = {
      {{"shelf"}, 2, "no action given"},
      {{"shelf", "sort"}, 2, "unknown action sort"},
      {{"shelf", "add"}, 2, "add needs a disc"},
      {{"shelf", "list", "x"}, 2, "takes no arguments"},
      {{"shelf", "remove", "/no/such/disc"}, 1, "/no/such/disc: is not on the shelf"},
      {{"shelf", "add", "/no/such/disc"}, 1, "/no/such/disc is not reachable; not put on the shelf"},
      {{"--disc", "/x", "shelf", "list"}, 2, "shelf takes no --disc"},
      {{"--shelf", "info"}, 2, "--shelf goes with find, descsearch or hyper, not info"},
      {{"--shelf", "--disc", "/x", "find", "*.*"}, 2, "give no --disc with it"},
  };
  for (const auto& f : failures) {
    const CliRun r = Cli(f.args);
    EXPECT_EQ(r.code, f.code) << f.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(f.errPart), std::string::npos) << r.err;
  }
  EXPECT_EQ(Lines(Cli({"shelf", "list"}).out).size(), 1U) << "a failed add or remove changes nothing";
}

TEST_F(CliShelf, AFolderOfImagesAddsEveryImage) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  ASSERT_EQ(MakeIso(root.path() / "three-tree", root.path() / "images" / "FOUR.iso", IsoKind::PlainLevel1, "FOUR"), "");
  WriteHostFile(root.path() / "images" / "notes.txt", "not a disc");
  const CliRun add = Cli({"shelf", "add", Disc("images")});
  ASSERT_EQ(add.code, 0) << add.err;
  EXPECT_NE(add.err.find("[2/2]"), std::string::npos) << "progress over several discs: " << add.err;
  const std::vector<std::string> lines = Lines(Cli({"shelf", "list"}).out);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].substr(0, 7), "FOUR\t4\t");
  EXPECT_EQ(lines[1].substr(0, 8), "THREE\t4\t");
}

// The answer over the shelf is each disc's own answer, line for line, under
// the disc's label.
TEST_F(CliShelf, SearchesOverTheShelfAreTheUnionOfEachDiscsAnswers) {
  std::vector<std::string> discs = {Disc("ONE"), Disc("TWO")};
  if (HaveXorriso()) discs.push_back((root.path() / "images" / "THREE.iso").string());
  std::vector<std::string> add = {"shelf", "add"};
  add.insert(add.end(), discs.begin(), discs.end());
  ASSERT_EQ(Cli(add).code, 0);
  const std::vector<std::vector<std::string>> searches = {
      {"find", "PLAY*.*"}, {"find", "*.EXE", "--recnos"}, {"descsearch", "game", "--columns", "0"},
      {"hyper", "PLAY OR DEFRAG"}, {"hyper", "FALLING", "--refs"}};
  for (const std::vector<std::string>& search : searches) {
    std::string expected;
    for (const std::string& disc : discs) {
      std::vector<std::string> one = {"--disc", disc};
      one.insert(one.end(), search.begin(), search.end());
      const CliRun r = Cli(one);
      ASSERT_EQ(r.code, 0) << r.err;
      const std::string label = fs::path(disc).stem().string();
      for (const std::string& line : Lines(r.out)) expected += label + ": " + line + '\n';
    }
    std::vector<std::string> all = {"--shelf"};
    all.insert(all.end(), search.begin(), search.end());
    const CliRun r = Cli(all);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected) << search[0] << ' ' << search[1];
    EXPECT_FALSE(r.out.empty());
  }
  // A query the parser refuses gets each disc's message under its label; a
  // usage error is said once.
  const CliRun bad = Cli({"--shelf", "hyper", "(PLAY"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(Lines(bad.err).size() % discs.size(), 0U) << bad.err;
  EXPECT_EQ(bad.err.rfind("ONE: ", 0), 0U) << bad.err;
  const CliRun usage = Cli({"--shelf", "find", "*.*", "--chars", "x"});
  EXPECT_EQ(usage.code, 2);
  EXPECT_EQ(usage.err.find("ONE: "), std::string::npos) << usage.err;
  EXPECT_NE(usage.err.find("Usage: "), std::string::npos) << usage.err;
}

TEST_F(CliShelf, AnUnreachableDiscIsNamedAndSkipped) {
  ASSERT_EQ(Cli({"shelf", "add", Disc("ONE"), Disc("TWO")}).code, 0);
  fs::rename(root.path() / "ONE", root.path() / "ONE-moved");
  const CliRun r = Cli({"--shelf", "find", "PLAY*.*", "--recnos"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "quarnex-cli: ONE: " + Disc("ONE") + " is not reachable; skipped\n");
  EXPECT_EQ(r.out, "TWO: 0\nTWO: 3\n");
  const CliRun list = Cli({"shelf", "list"});
  EXPECT_NE(list.out.find("ONE\t3\tnever\tunreachable\t"), std::string::npos) << list.out;
}

TEST_F(CliShelf, ADamagedShelfIsReportedAndTheRestIsSearched) {
  WriteHostFile(ShelfFile(home.path()), "# shelf\n\tnothing\n" + Disc("TWO") + "\tTWO\n" + Disc("TWO") + "\tAGAIN\n");
  const CliRun r = Cli({"--shelf", "find", "DEFRAG.EXE", "--recnos"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "TWO: 2\n");
  EXPECT_NE(r.err.find("line 2: the line names no disc"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 4: " + Disc("TWO") + " is on the shelf twice"), std::string::npos) << r.err;
  // Searching never rewrites the file.
  EXPECT_EQ(ReadHostFile(ShelfFile(home.path())),
            "# shelf\n\tnothing\n" + Disc("TWO") + "\tTWO\n" + Disc("TWO") + "\tAGAIN\n");
  const CliRun empty = [&] {
    fs::remove(ShelfFile(home.path()));
    return Cli({"--shelf", "find", "*.*"});
  }();
  EXPECT_EQ(empty.code, 1);
  EXPECT_NE(empty.err.find("the shelf is empty"), std::string::npos);
}

}  // namespace
}  // namespace quarnex::test
