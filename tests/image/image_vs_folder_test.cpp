#include <gtest/gtest.h>

#include <fstream>

#include "image/image_compare.hpp"
#include "support/image_forms.hpp"
#include "mkindex/mkindex_cli.hpp"
#include "platform/drive_map.hpp"
#include "platform/disc_index_cache.hpp"
#include "platform/host_copy.hpp"
#include "support/cli_run.hpp"
#include "support/settings_fixture.hpp"
#include "support/iso_discs.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoDisc = QUARNEX_DEMO_DISC;

class DemoImage : public ::testing::TestWithParam<ImageCase> {
 protected:
  void SetUp() override {
    if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    if (!fs::exists(kDemoDisc / "00INDEX")) GTEST_SKIP() << "the demo disc was not built at " << kDemoDisc;
    ASSERT_EQ(MakeImage(kDemoDisc, scratch.path(), "demo", GetParam(), &image), "");
  }
  void TearDown() override { dos.Reset(); }

  DosSystem dos;
  TempDir scratch;
  fs::path image;
};

TEST_P(DemoImage, EveryCommandAnswersAsOnTheFolder) {
  const auto cmds = DiscCommands(kDemoDisc, 1, 1, {"GAME", "GAME OR SOUND", "(PICTURE OR MUSIC) AND NOT", "ZZZQQQ", ""},
                                 {"*.*", "*.ZIP", "?A*.*", "NOSUCH.*"}, {"game", "the", "zzzqqq"});
  ASSERT_GT(cmds.size(), 100u);
  // Most of them succeed: the comparison is not one of failures only.
  EXPECT_GT(ExpectSameAnswers(kDemoDisc, image, cmds), static_cast<int>(cmds.size()) / 2);
}

// The file-format commands take host files: a host copy of the image's file
// gives what the folder's file gives.
TEST_P(DemoImage, HostCopiesOfPicturesAndSoundsConvertAsTheFolderFiles) {
  dos.Reset();
  ASSERT_TRUE(dos.MapDrive('D', image));
  int compared = 0;
  for (const auto& [dosPath, host] : {std::pair{"D:\\GRAPHICS\\BMP\\PARROT.BMP", "GRAPHICS/BMP/PARROT.BMP"},
                                  std::pair{"D:\\GRAPHICS\\BMP\\LOGO16.BMP", "GRAPHICS/BMP/LOGO16.BMP"}}) {
    const auto copy = HostCopy::Make(dos, dosPath);
    ASSERT_TRUE(copy) << dosPath;
    EXPECT_TRUE(copy->IsTemporary());
    const CliRun a = RunCliArgs({"bmpinfo", copy->Path().string(), "--ppm", (scratch.path() / "a.ppm").string()});
    const CliRun b = RunCliArgs({"bmpinfo", (kDemoDisc / host).string(), "--ppm", (scratch.path() / "b.ppm").string()});
    EXPECT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(ReadHostFile(scratch.path() / "a.ppm"), ReadHostFile(scratch.path() / "b.ppm"));
    ++compared;
  }
  for (const auto& entry : fs::recursive_directory_iterator(kDemoDisc)) {
    if (entry.path().extension() != ".VOC") continue;
    const std::string rel = entry.path().lexically_relative(kDemoDisc).string();
    std::string dosPath = "D:\\" + rel;
    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
    const auto copy = HostCopy::Make(dos, dosPath);
    ASSERT_TRUE(copy) << dosPath;
    const CliRun a = RunCliArgs({"voc2wav", copy->Path().string(), (scratch.path() / "a.wav").string()});
    const CliRun b = RunCliArgs({"voc2wav", entry.path().string(), (scratch.path() / "b.wav").string()});
    EXPECT_EQ(a.code, b.code) << rel;
    EXPECT_EQ(ReadHostFile(scratch.path() / "a.wav"), ReadHostFile(scratch.path() / "b.wav")) << rel;
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

// mkindex reads an image as it reads the folder: the same index, byte for byte.
TEST_P(DemoImage, MkindexBuildsTheSameIndexFromTheImage) {
  const fs::path fromFolder = scratch.path() / "from-folder";
  const fs::path fromImage = scratch.path() / "from-image";
  const std::string scan = std::string(QUARNEX_MKDEMOTREE) + " --scan {}";
  std::ostringstream out, err;
  ASSERT_EQ(RunMkindex({kDemoDisc.string(), "--out", fromFolder.string(), "--quiet", "--no-progress",
                        "--scan-command", scan}, out, err), 0) << err.str();
  ASSERT_EQ(RunMkindex({image.string(), "--out", fromImage.string(), "--quiet", "--no-progress",
                        "--scan-command", scan}, out, err), 0) << err.str();
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fromFolder / "00INDEX")) {
    const fs::path other = fromImage / "00INDEX" / entry.path().filename();
    EXPECT_EQ(ReadHostFile(other), ReadHostFile(entry.path())) << entry.path().filename();
    ++files;
  }
  EXPECT_EQ(files, 8);  // the seven index files and mkindex's list of them
}

// An image is read-only: without --out, its index goes to the user's cache,
// where quarnex-cli finds it for the image.
TEST_P(DemoImage, MkindexWithoutOutIndexesAnImageIntoTheCache) {
  TempDir cache, tree;
  ScopedEnv xdg("XDG_CACHE_HOME", cache.path().string());
  tree.Write("GAMES/FILES.BBS", "PLAY.ZIP A fine game\r\n");
  tree.Write("GAMES/PLAY.ZIP", "plain");
  tree.Write("UTILS/DEFRAG.EXE", "MZ");
  fs::path bare;
  ASSERT_EQ(MakeImage(tree.path(), cache.path(), "bare", GetParam(), &bare), "");
  const CliRun before = RunCliOnDisc(bare, {"info"});
  EXPECT_EQ(before.code, 1);
  EXPECT_NE(before.err.find("'mkindex " + bare.string() + "' makes one in your cache"), std::string::npos)
      << before.err;
  std::ostringstream out, err;
  ASSERT_EQ(RunMkindex({bare.string(), "--no-progress"}, out, err), 0) << err.str();
  const auto index = CachedIndexOf(bare);
  ASSERT_TRUE(index.has_value());
  EXPECT_NE(out.str().find("index: " + index->string()), std::string::npos) << out.str();
  const CliRun after = RunCliOnDisc(bare, {"find", "*.*", "--recnos"});
  EXPECT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(after.err, "quarnex-cli: using the index made for this disc in " + index->string() + "\n");
  EXPECT_EQ(after.out, "0\n1\n2\n");
  // The file is read from the image itself, through the index in the cache.
  EXPECT_EQ(RunCliOnDisc(bare, {"path", "2"}).out, "D:\\UTILS\\DEFRAG.EXE\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DemoImage, AllImageCases(), ImageCaseName);

}  // namespace
}  // namespace quarnex::test
