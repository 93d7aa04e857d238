#include <gtest/gtest.h>

#include "catalog/catalog_test_disc.hpp"
#include "support/cli_run.hpp"
#include "support/disc_fixture.hpp"

namespace quarnex::test {
namespace {

class CliCatalog : public DiscFixture {
 protected:
  CliRun Cli(const std::vector<std::string>& args) { return RunCliArgs(args); }
  std::vector<std::string> OnDisc(std::vector<std::string> args) {
    args.insert(args.begin(), {"--disc", disc.path().string()});
    return args;
  }
};

TEST_F(CliCatalog, InfoPrintsExactlyFiveLines) {
  WriteTestDisc(SmallDisc(22));
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "directories: 2\nfiles: 3\nwords: " + std::to_string(built.Header.WordCount) +
                       "\nfeatures: HyperSearch Zipview Read Descriptions\nhypercache: yes\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliCatalog, InfoWithNoFeatures) {
  DiscDescription d = SmallDisc();
  d.Attrib = std::nullopt;
  d.OmitFiles = {"0CDDESC.DAT"};
  WriteTestDisc(d);
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_NE(r.out.find("features: none\nhypercache: no\n"), std::string::npos) << r.out;
}

TEST_F(CliCatalog, CategoriesListMainsAndSubs) {
  DiscDescription d = SmallDisc();
  d.AddSubCategory(0, "Caf\x82 games");  // CP437 e-acute becomes UTF-8
  WriteTestDisc(d);
  const CliRun r = Cli(OnDisc({"categories"}));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "GAMES\n  0 Arcade\nUTILITIES\n  1 Disk tools\n  0 Caf\xC3\xA9 games\n");
}

TEST_F(CliCatalog, PathJoinsLetterDirectoryAndName) {
  WriteTestDisc(SmallDisc());
  EXPECT_EQ(Cli(OnDisc({"path", "2"})).out, "D:\\UTILS\\DISK\\DEFRAG.EXE\n");
  std::vector<std::string> args = OnDisc({"path", "0"});
  args.insert(args.begin(), {"--letter", "r"});
  EXPECT_EQ(Cli(args).out, "R:\\GAMES\\PLAY.ZIP\n");
  // C: is the host root's letter until a disc asks for it.
  args[1] = "C";
  const CliRun onC = Cli(args);
  EXPECT_EQ(onC.code, 0) << onC.err;
  EXPECT_EQ(onC.out, "C:\\GAMES\\PLAY.ZIP\n");
}

TEST_F(CliCatalog, LowerCaseDiscOnTheHost) {
  WriteTestDisc(SmallDisc());
  ASSERT_EQ(LowerCaseTree(disc.path()), "");
  const CliRun r = Cli(OnDisc({"path", "1"}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "D:\\GAMES\\BLOCKS.ZIP\n");
}

TEST_F(CliCatalog, FailuresAndUsage) {
  WriteTestDisc(SmallDisc());
  // Every run of the CLI has a context of its own, as a fresh process: only --disc maps the drive.
  const struct {
    std::vector<std::string> args;
    int code;
    const char* errPart;
  } cases[] = {
      {{"info"}, 1, "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\n"},
      // A folder that is not there is a disc that cannot be opened.
      {{"--disc", "/nonexistent/folder", "info"}, 1,
       "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\n"},
      {{"--disc", "/nonexistent/folder", "categories"}, 1, "Unable to open CD-ROM files."},
      {{}, 2, "no command given"},
      {{"bogus"}, 2, "unknown command bogus"},
      {{"--letter", "B", "info"}, 2, "--letter"},
      {{"--disc"}, 2, "--disc needs a value"},
      {{"--frobnicate"}, 2, "unknown option"},
      {OnDisc({"path"}), 2, "Usage:"},
      {OnDisc({"path", "x1"}), 2, "not a file record number"},
      {OnDisc({"path", "3"}), 1, "No file record 3"},
      {OnDisc({"info", "extra"}), 2, "Usage:"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: quarnex-cli"), std::string::npos);
}

TEST_F(CliCatalog, EmptyDiscFolderAndMissingGroupFile) {
  const CliRun empty = Cli(OnDisc({"info"}));
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.err, "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\n");

  DiscDescription d = SmallDisc();
  d.OmitFiles = {"0CDDIR.GRP"};
  WriteTestDisc(d);
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Group file (0CDDIR.GRP) missing."), std::string::npos);
}

TEST_F(CliCatalog, ADamagedFileTableGivesTheRunTimeReport) {
  WriteTestDisc(SmallDisc());
  // Record 2 cut in half: reading it is the fatal read error.
  std::filesystem::resize_file(disc.path() / "00INDEX" / "0CDINDEX.DAT", 83 * 2 + 40);
  const CliRun r = Cli(OnDisc({"info"}));
  EXPECT_EQ(r.out.substr(0, 14), "directories: 2");
  const CliRun p = Cli(OnDisc({"path", "1"}));
  EXPECT_EQ(p.code, 0);
  // The record count says 2 whole records, so 2 is refused before any read.
  EXPECT_EQ(Cli(OnDisc({"path", "2"})).code, 1);
}

}  // namespace
}  // namespace quarnex::test
