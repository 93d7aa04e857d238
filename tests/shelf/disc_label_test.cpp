// The label a disc goes by: an image's volume name in every image form, a
// folder's own name, and the file name for an image whose volume id says nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/catalog_test_disc.hpp"
#include "shelf/disc_label.hpp"
#include "shelf/shelf_add.hpp"
#include "support/image_forms.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(DiscLabel, AnImageIsNamedByItsVolumeInEveryForm) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  TempDir tmp;
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), tmp.path() / "tree", &built)));
  const struct {
    ImageCase image;
    const char* volumeId;
    const char* label;
  } cases[] = {
      // A plain image has only the primary volume id (d-characters).
      {{IsoKind::PlainLevel1, ImageForm::Iso}, "SHAREWARE_95", "SHAREWARE_95"},
      // Joliet keeps the letter case and the blanks the primary id cannot hold.
      {{IsoKind::JolietRockRidge, ImageForm::Iso}, "Games Galore 3", "Games Galore 3"},
      {{IsoKind::JolietRockRidge, ImageForm::CueMode1Raw}, "Raw Disc", "Raw Disc"},
      {{IsoKind::JolietRockRidge, ImageForm::CueMode2Raw}, "Mode Two", "Mode Two"},
      {{IsoKind::PlainLevel1, ImageForm::BinMode1Raw}, "BIN_ALONE", "BIN_ALONE"},
      {{IsoKind::JolietRockRidge, ImageForm::NrgDaoRaw}, "Nero Disc", "Nero Disc"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path dir = tmp.path() / ("image" + std::to_string(n++));
    fs::create_directories(dir);
    fs::path image;
    ASSERT_EQ(MakeImage(tmp.path() / "tree", dir, "filestem", c.image, &image, c.volumeId), "");
    EXPECT_EQ(DiscLabel(image), c.label) << image;
    // The shelf shows the same label.
    std::string problem;
    const auto described = DescribeShelfDisc(image.string(), &problem);
    ASSERT_TRUE(described.has_value()) << problem;
    EXPECT_EQ(described->Label, c.label) << image;
  }
}

TEST(DiscLabel, FoldersAndImagesWithoutAVolumeNameGoByTheirFileName) {
  TempDir tmp;
  fs::create_directories(tmp.path() / "My Discs" / "SW Collection 1");
  EXPECT_EQ(DiscLabel(tmp.path() / "My Discs" / "SW Collection 1"), "SW Collection 1");
  EXPECT_EQ(DiscLabel(tmp.path() / "My Discs" / "SW Collection 1" / ""), "SW Collection 1");

  // A primary descriptor whose volume id is blank, and one whose id holds
  // control characters (a damaged image): no empty label, nothing a title bar chokes on.
  auto imageWithVolumeId = [&](const std::string& name, const std::string& id) {
    std::string bytes(18 * 2048, '\0');
    std::string vd(2048, '\0');
    vd[0] = 1;
    vd.replace(1, 5, "CD001");
    vd[6] = 1;
    vd.replace(40, 32, (id + std::string(32, ' ')).substr(0, 32));
    bytes.replace(16 * 2048, 2048, vd);
    bytes[17 * 2048] = static_cast<char>(255);
    bytes.replace(17 * 2048 + 1, 5, "CD001");
    WriteFile(tmp.path() / name, bytes);
    return tmp.path() / name;
  };
  EXPECT_EQ(DiscLabel(imageWithVolumeId("blank.iso", "")), "blank");
  EXPECT_EQ(DiscLabel(imageWithVolumeId("ctl.iso", "BAD\x01\x1B" "DISC")), "BAD  DISC");
  // Not an image at all.
  WriteFile(tmp.path() / "notes.iso", "not a disc image");
  EXPECT_EQ(DiscLabel(tmp.path() / "notes.iso"), "notes");
}

}  // namespace
}  // namespace quarnex::test
