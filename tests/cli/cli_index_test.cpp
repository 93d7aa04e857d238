// An index made apart from its disc image (mkindex IMAGE --out DIR) used
// with the image: --index DIR, and the usage errors around --disc.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/catalog_test_disc.hpp"
#include "support/cli_run.hpp"
#include "support/iso_discs.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

class CliIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), withIndex.path(), &built)));
    // The image holds the disc's files without their index; the index lies apart.
    fs::copy(withIndex.path(), tree.path(), fs::copy_options::recursive);
    fs::rename(tree.path() / "00INDEX", apart.path() / "00INDEX");
    ASSERT_EQ(MakeIso(tree.path(), images.path() / "disc.iso", IsoKind::JolietRockRidge), "");
    iso = (images.path() / "disc.iso").string();
  }

  TempDir withIndex, tree, apart, images;
  BuiltIndex built;
  std::string iso;
};

TEST_F(CliIndex, TheImageWithItsIndexApartReadsAsTheWholeDisc) {
  const struct {
    std::vector<std::string> args;
  } cases[] = {{{"info"}}, {{"path", "2"}}, {{"list", "0"}}, {{"find", "*.ZIP"}}, {{"zipview", "1"}},
               {{"virus", "1"}}, {{"check"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const CliRun whole = RunCliOnDisc(withIndex.path(), c.args);
    for (const fs::path& index : {apart.path(), apart.path() / "00INDEX"}) {
      std::vector<std::string> args = c.args;
      args.insert(args.begin(), {"--index", index.string()});
      const CliRun paired = RunCliOnDisc(iso, args);
      EXPECT_EQ(paired.code, whole.code) << paired.err;
      EXPECT_EQ(paired.out, whole.out);
      EXPECT_EQ(paired.err, whole.err);
    }
  }
  // Without it, the message says how to give it.
  const CliRun alone = RunCliOnDisc(iso, {"info"});
  EXPECT_EQ(alone.code, 1);
  EXPECT_NE(alone.err.find(iso + ": the image has no 00INDEX folder; 'mkindex " + iso +
                           "' makes one in your cache, or an index made for it apart (mkindex IMAGE --out DIR) is given "
                           "with --index DIR"),
            std::string::npos)
      << alone.err;
}

TEST_F(CliIndex, UsageErrorsAndAnIndexFolderWithoutAnIndex) {
  const std::string other = withIndex.path().string();
  const std::string empty = images.path().string();  // holds the image only
  const struct {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"--disc", other, "--disc", iso, "info"}, 2, "quarnex-cli: --disc given twice (one run opens one disc)\n"},
      {{"--letter", "E", "--letter", "F", "info"}, 2, "quarnex-cli: --letter given twice (one run opens one disc)\n"},
      {{"--disc", iso, "--index", apart.path().string(), "--index", other, "info"}, 2,
       "quarnex-cli: --index given twice (one run opens one disc)\n"},
      {{"--index", apart.path().string(), "info"}, 2, "quarnex-cli: --index needs --disc (the disc whose index it is)\n"},
      {{"--disc", iso, "--index", empty, "info"}, 1,
       "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\nquarnex-cli: " + empty +
           ": holds no index (no 00INDEX folder and no index files)\n"},
      {{"--disc", iso, "--index", empty + "/none", "info"}, 1,
       "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\nquarnex-cli: " + empty +
           "/none: no such folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const CliRun r = RunCliArgs(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    // A usage error goes on with the general usage.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    if (c.code == 1) {
      EXPECT_EQ(r.err, c.err);
    }
  }
}

}  // namespace
}  // namespace quarnex::test
