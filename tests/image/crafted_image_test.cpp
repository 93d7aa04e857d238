// Images crafted byte by byte: folders whose names differ only in letter
// case (one of them damaged), and files stored in several extents. The
// reader keeps one entry per name as DOS sees it, never reads a refused
// folder, and joins a file's extents in their order, each checked against
// the image (the sanitizers watch every read).
#include <gtest/gtest.h>

#include <fstream>

#include "image/image_compare.hpp"
#include "image/iso_bytes.hpp"
#include "platform/dos_directory.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/iso_image.hpp"
#include "support/iso_discs.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

fs::path WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  return p;
}

std::string ReadAllOf(const DosSystem& dos, const std::string& path) {
  auto f = DosFile::Open(dos, path, DosFile::Mode::Read);
  if (!f) return "<cannot open>";
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(f->Size()) + 100);
  const std::int64_t n = f->ReadSome(0, buf);
  if (n < 0) return "<read error>";
  return std::string(buf.begin(), buf.begin() + n);
}

class CaseTwins : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    tree.Write("MEDIA/UPPER.TXT", "upper");
    tree.Write("media/LOWER.TXT", "lower");
    ASSERT_EQ(MakeIso(tree.path(), scratch.path() / "twins.iso", IsoKind::JolietRockRidge), "");
    good = ReadHostFile(scratch.path() / "twins.iso");
    // The ISO names are made unique (MEDIA0, MEDIA1); which host folder
    // comes first shows in the file it holds.
    first = FindRecord(good, kRootRecord, "MEDIA0");
    second = FindRecord(good, kRootRecord, "MEDIA1");
    const std::size_t firstFile = FirstEntry(good, first);
    firstIsUpper = good.compare(firstFile + 33, 5, "UPPER") == 0;
  }
  std::string Name(bool ofFirst) const { return ofFirst == firstIsUpper ? "MEDIA" : "media"; }
  std::string File(bool ofFirst) const { return ofFirst == firstIsUpper ? "UPPER.TXT" : "LOWER.TXT"; }
  std::string Content(bool ofFirst) const { return ofFirst == firstIsUpper ? "upper" : "lower"; }

  TempDir tree, scratch;
  std::string good;
  std::size_t first = 0, second = 0;
  bool firstIsUpper = true;
};

TEST_F(CaseTwins, OneNameToDosTheFirstSoundOneKept) {
  struct Case {
    const char* what;
    int damaged;  // 0 none, 1 the first folder, 2 the second
  };
  const Case cases[] = {{"both sound", 0}, {"the first damaged", 1}, {"the second damaged", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    std::size_t damagedAt = 0;
    if (c.damaged != 0) {
      // A name of 255 bytes in a record that ends near the sector's end: a
      // reader that trusted it would read past the sector.
      const std::size_t dir = c.damaged == 1 ? first : second;
      damagedAt = FirstEntry(good, dir);
      bytes[damagedAt + 32] = static_cast<char>(255);
    }
    const fs::path image = WriteBytes(scratch.path() / "crafted.iso", bytes);
    const auto result = IsoImage::Open(image);
    ASSERT_TRUE(result) << result.Message();
    const IsoImage* opened = result->get();
    const bool keptFirst = c.damaged != 1;
    std::vector<std::string> expected;
    if (c.damaged == 0) {
      expected.push_back("/" + Name(false) + ": the same name as " + Name(true) + " in another letter case; left out");
    } else {
      const std::size_t dirStart = Le32(good, (c.damaged == 1 ? first : second) + 2) * kIsoSector;
      expected.push_back("/" + Name(c.damaged == 1) + ": folder is damaged (a record at byte " +
                         std::to_string(damagedAt - dirStart) + " is damaged); left out");
    }
    EXPECT_EQ(opened->Problems(), expected);
    ASSERT_EQ(opened->Children(opened->Root()).size(), 1u);
    EXPECT_EQ(opened->Children(opened->Root())[0].name, Name(keptFirst));

    DosSystem dos;
    ASSERT_TRUE(dos.MapDrive('D', image));
    for (const char* folder : {"D:\\MEDIA", "D:\\media", "D:\\Media"}) {
      const auto listing = ListDosDirectory(dos, folder);
      ASSERT_TRUE(listing) << folder;
      ASSERT_EQ(listing->size(), 1u) << folder;
      EXPECT_EQ((*listing)[0].name, File(keptFirst));
    }
    EXPECT_EQ(ReadAllOf(dos, "D:\\MEDIA\\" + File(keptFirst)), Content(keptFirst));
    EXPECT_FALSE(FileExists(dos, "D:\\MEDIA\\" + File(!keptFirst)));
    // The command line on the same image: an orderly refusal (no index), no crash.
    const CliRun r = RunCliOnDisc(image, {"info"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("the image has no 00INDEX folder"), std::string::npos) << r.err;
  }
}

// A file in several extents: each record but the last says that more follow.
class MultiExtent : public ::testing::TestWithParam<IsoKind> {
 protected:
  void SetUp() override {
    if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    tree.Write("SPLIT.DAT", std::string(2048, 'A') + std::string(2048, 'B') + std::string(1000, 'C'));
    tree.Write("ZZZ.TXT", "after");
    ASSERT_EQ(MakeIso(tree.path(), scratch.path() / "one.iso", GetParam()), "");
    good = ReadHostFile(scratch.path() / "one.iso");
    record = FindRecord(good, kRootRecord, "SPLIT.DAT;1");
    extent = Le32(good, record + 2);
  }

  struct Part {
    std::uint32_t sector;  // from the file's first sector
    std::uint32_t size;
  };
  // The record of SPLIT.DAT replaced by one record per part, in order.
  std::string WithParts(const std::vector<Part>& parts, bool lastSaysMore = false) const {
    const std::size_t len = static_cast<unsigned char>(good[record]);
    const std::string original = good.substr(record, len);
    std::string records;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::string r = original;
      Put733(r, 2, parts[i].sector >= 0x00F00000 ? parts[i].sector : extent + parts[i].sector);
      Put733(r, 10, parts[i].size);
      const bool more = i + 1 < parts.size() || lastSaysMore;
      r[25] = static_cast<char>(more ? (r[25] | 0x80) : (r[25] & 0x7F));
      records += r;
    }
    std::string bytes = good;
    // The records after SPLIT.DAT move up; the sector's padding takes them.
    const std::size_t sectorEnd = (record / kIsoSector + 1) * kIsoSector;
    std::string rest = bytes.substr(record + len, sectorEnd - record - len);
    std::string sector = records + rest;
    EXPECT_EQ(sector.substr(sector.size() - (records.size() - len)).find_first_not_of('\0'), std::string::npos);
    sector.resize(sectorEnd - record);
    bytes.replace(record, sector.size(), sector);
    return bytes;
  }

  TempDir tree, scratch;
  std::string good;
  std::size_t record = 0;
  std::uint32_t extent = 0;
};

TEST_P(MultiExtent, ExtentsAreJoinedInTheirOrder) {
  const std::string a(2048, 'A'), b(2048, 'B'), c(1000, 'C');
  struct Case {
    const char* what;
    std::vector<Part> parts;
    bool lastSaysMore;
    std::string content;  // what a read of the whole file gives
    std::uint64_t size;
    std::string problem;
  };
  const Case cases[] = {
      {"one extent", {{0, 5096}}, false, a + b + c, 5096, ""},
      {"in order", {{0, 2048}, {1, 2048}, {2, 1000}}, false, a + b + c, 5096, ""},
      {"out of order", {{1, 2048}, {2, 1000}, {0, 2048}}, false, b + c + a, 5096, ""},
      {"one sector twice", {{2, 1000}, {2, 1000}}, false, c + c, 2000, ""},
      {"a part past the image's end", {{0, 2048}, {0x00FFFFF0, 2048}, {1, 100}}, false, a, 4196, ""},
      {"the last record missing", {{0, 2048}, {1, 2048}}, true, a + b, 4096,
       "/SPLIT.DAT: the record of its last extent is missing; shown as far as it goes"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const fs::path image = WriteBytes(scratch.path() / "split.iso", WithParts(k.parts, k.lastSaysMore));
    const auto result = IsoImage::Open(image);
    ASSERT_TRUE(result) << result.Message();
    const IsoImage* opened = result->get();
    EXPECT_EQ(opened->Problems(), k.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.problem});
    DosSystem dos;
    ASSERT_TRUE(dos.MapDrive('D', image));
    const auto listing = ListDosDirectory(dos, "D:\\");
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 2u);  // one SPLIT.DAT, and the file after it
    EXPECT_EQ((*listing)[1].name, "ZZZ.TXT");
    EXPECT_EQ(ReadAllOf(dos, "D:\\ZZZ.TXT"), "after");
    auto f = DosFile::Open(dos, "D:\\SPLIT.DAT", DosFile::Mode::Read);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Size(), static_cast<std::int64_t>(k.size));
    EXPECT_EQ(ReadAllOf(dos, "D:\\SPLIT.DAT"), k.content);
    // A read across the seam of two extents.
    if (k.parts.size() > 1 && k.content.size() == k.size) {
      std::vector<std::uint8_t> seam(10);
      ASSERT_TRUE(f->ReadExactly(k.parts[0].size - 5, seam));
      EXPECT_EQ(std::string(seam.begin(), seam.end()), k.content.substr(k.parts[0].size - 5, 10));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultiExtent, ::testing::Values(IsoKind::PlainLevel1, IsoKind::JolietRockRidge),
                         KindName);

}  // namespace
}  // namespace quarnex::test
