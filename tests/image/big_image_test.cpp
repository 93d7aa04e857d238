// The disc of 65,535 files (built by make_big_disc before these tests run):
// every command on each of its two images answers as on its folder.
#include <gtest/gtest.h>

#include "image/image_compare.hpp"
#include "support/iso_discs.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

const fs::path kBigDisc = QUARNEX_BIG_DISC;

class BigImage : public ::testing::TestWithParam<IsoKind> {
 protected:
  void SetUp() override {
    image = kBigDisc / (std::string(IsoKindName(GetParam())) + ".iso");
    if (!fs::exists(image)) GTEST_SKIP() << "no image at " << image << " (make_big_disc runs first under ctest)";
  }
  fs::path image;
};

TEST_P(BigImage, EveryCommandAnswersAsOnTheFolder) {
  const fs::path folder = kBigDisc / "disc";
  // A HyperSearch of 16 words.
  const std::string sixteen =
      "(SHAREWARE OR GAME OR UTILITY OR ARCADE) AND (CLASSIC OR VERSION OR DISK OR GRAPHICS) AND "
      "(SOUND OR PLAYER OR LEVELS OR EDITOR) AND (REGISTERED OR WINDOWS OR MUSIC OR FAST)";
  const auto cmds = DiscCommands(folder, 31, 8191, {"ARCADE", "MUSIC AND PICTURE", sixteen},
                                 {"*.ZIP", "F1234?.*", "*.TXT"}, {"registered", "F65534", "zyzzyva"});
  EXPECT_GT(ExpectSameAnswers(folder, image, cmds), static_cast<int>(cmds.size()) / 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BigImage, ::testing::Values(IsoKind::PlainLevel1, IsoKind::JolietRockRidge),
                         KindName);

}  // namespace
}  // namespace quarnex::test
