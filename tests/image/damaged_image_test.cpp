// Damaged images: cut short, records pointing past the end, a loop in the
// directory tree, a zero-length file. Each gives a clear message or the
// fatal-I/O report; none crashes, hangs or reads out of bounds (the
// sanitizers watch the last).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

#include "catalog/catalog_test_disc.hpp"
#include "image/image_compare.hpp"
#include "image/iso_bytes.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/iso_image.hpp"
#include "support/iso_discs.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = kIsoSector;
constexpr const char* kUnableToOpen = "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.";

class DamagedImage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    DiscDescription d = SmallDisc();
    for (auto& f : d.Files) f.Content = "contents of " + f.Name;
    ASSERT_TRUE(test::Succeeded(WriteDisc(d, disc.path())));
    ASSERT_EQ(MakeIso(disc.path(), scratch.path() / "good.iso", IsoKind::PlainLevel1), "");
    good = ReadHostFile(scratch.path() / "good.iso");
    ASSERT_GT(good.size(), 20 * kBlock);
    index = FindRecord(good, kRootRecord, "00INDEX");
    games = FindRecord(good, kRootRecord, "GAMES");
    fileTable = FindRecord(good, index, "0CDINDEX.DAT;1");
  }
  void TearDown() override { dos.Reset(); }

  fs::path Damaged(const std::string& bytes) {
    const fs::path p = scratch.path() / "damaged.iso";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
  }

  // Every disc command ends with output or a message, exit 0 or 1.
  void ExpectOrderlyAnswers(const fs::path& image, std::string* allErrors = nullptr) {
    for (const Command& c : DiscCommands(disc.path(), 1, 1, {"FINE OR GAME"}, {"*.*"}, {"game"})) {
      const CliRun r = RunCliOnDisc(image, c);
      EXPECT_TRUE(r.code == 0 || r.code == 1) << Shown(c) << " gave " << r.code;
      // A failure says something: check its findings on stdout, every other one on stderr.
      if (r.code != 0) {
        EXPECT_NE((c[0] == "check" ? r.out + r.err : r.err), "") << Shown(c);
      }
      if (allErrors != nullptr) *allErrors += r.err;
    }
  }

  DosSystem dos;
  TempDir disc;
  TempDir scratch;
  std::string good;
  std::size_t index = 0, games = 0, fileTable = 0;
};

TEST_F(DamagedImage, CutShortAtSeveralPoints) {
  const std::size_t tableData = Le32(good, fileTable + 2) * kBlock;
  struct Cut {
    std::size_t size;
    bool opens;  // the drive can still be mapped
  };
  const Cut cuts[] = {
      {0, false},                      {1000, false},
      {16 * kBlock + 3, false},        {17 * kBlock, false},   // inside, and right after, the volume descriptor
      {Le32(good, index + 2) * kBlock, true},                  // the 00INDEX folder gone
      {tableData + 10, true},          {good.size() - 1, true},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut.size));
    const fs::path image = Damaged(good.substr(0, cut.size));
    dos.Reset();
    const DosStatus mapped = dos.MapDrive('D', image);
    if (cut.opens) {
      EXPECT_TRUE(mapped) << mapped.Message();
    } else {
      EXPECT_FALSE(mapped);
      EXPECT_NE(mapped.Message().find(image.string() + ": "), std::string::npos) << mapped.Message();
    }
    std::string errors;
    ExpectOrderlyAnswers(image, &errors);
    if (!cut.opens) {
      EXPECT_NE(errors.find(kUnableToOpen), std::string::npos);
    }
  }
  // Cut inside the file table's data: reading it is the fatal I/O error.
  const CliRun r = RunCliOnDisc(Damaged(good.substr(0, tableData + 10)), {"list", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Runtime error 100"), std::string::npos) << r.err;
}

TEST_F(DamagedImage, RecordsPointingPastTheEnd) {
  // A folder: left out, the rest of the disc still opens.
  std::string bytes = good;
  Put733(bytes, games + 2, 0x00FFFFF0);
  fs::path image = Damaged(bytes);
  auto result = IsoImage::Open(image);
  ASSERT_TRUE(result) << result.Message();
  const IsoImage* opened = result->get();
  ASSERT_EQ(opened->Problems().size(), 1u);
  EXPECT_EQ(opened->Problems()[0], "/GAMES: folder is damaged (it lies past the end of the image); left out");
  dos.Reset();
  ASSERT_TRUE(dos.MapDrive('D', image));
  EXPECT_FALSE(DirExists(dos, "D:\\GAMES"));
  EXPECT_TRUE(DirExists(dos, "D:\\UTILS\\DISK"));
  EXPECT_EQ(RunCliOnDisc(image, {"path", "0"}).out, "D:\\GAMES\\PLAY.ZIP\n");
  ExpectOrderlyAnswers(image);

  // The index folder: the disc cannot be opened.
  bytes = good;
  Put733(bytes, index + 2, 0x00FFFFF0);
  const fs::path noIndex = Damaged(bytes);
  const CliRun r = RunCliOnDisc(noIndex, {"info"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string(kUnableToOpen) + "\nquarnex-cli: " + noIndex.string() + ": the image has no 00INDEX folder; 'mkindex " +
                       noIndex.string() + "' makes one in your cache, or an index made for it apart (mkindex IMAGE --out "
                       "DIR) is given with --index DIR\n");

  // A file: it is there, and reading it is the fatal I/O error.
  bytes = good;
  Put733(bytes, fileTable + 2, 0x00FFFFF0);
  image = Damaged(bytes);
  const CliRun listed = RunCliOnDisc(image, {"list", "0"});
  EXPECT_EQ(listed.code, 1);
  EXPECT_EQ(listed.err.rfind("Runtime error 100: disk read error on D:\\00INDEX\\0CDINDEX.DAT\nquarnex-cli: " +
                                 image.string() + ": \\00INDEX\\0CDINDEX.DAT: a read failed",
                             0),
            0u)
      << listed.err;
  ExpectOrderlyAnswers(image);

  // A size that reaches past the end (and past 4 GB of sectors).
  bytes = good;
  Put733(bytes, fileTable + 10, 0xFFFFFFFF);
  ExpectOrderlyAnswers(Damaged(bytes));

  // The root folder itself: no drive.
  bytes = good;
  Put733(bytes, kRootRecord + 2, 0x00FFFFF0);
  const auto refused = IsoImage::Open(Damaged(bytes));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Code(), kIoDiskRead);
  EXPECT_NE(refused.Message().find("its root folder is damaged"), std::string::npos) << refused.Message();
}

TEST_F(DamagedImage, RecordsThatDoNotFitTheirSector) {
  std::string bytes = good;
  bytes[games] = static_cast<char>(250);  // runs over the sector of the root folder? not always: also the name length
  bytes[games + 32] = static_cast<char>(240);
  const auto refused = IsoImage::Open(Damaged(bytes));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Code(), kIoDiskRead);
  EXPECT_NE(refused.Message().find("its root folder is damaged (a record at byte"), std::string::npos) << refused.Message();
  ExpectOrderlyAnswers(Damaged(bytes));
}

TEST_F(DamagedImage, LoopInTheDirectoryTree) {
  // \GAMES leads back to the root, and \UTILS\DISK back to \UTILS.
  std::string bytes = good;
  Put733(bytes, games + 2, Le32(good, kRootRecord + 2));
  const std::size_t utils = FindRecord(good, kRootRecord, "UTILS");
  const std::size_t disk = FindRecord(good, utils, "DISK");
  Put733(bytes, disk + 2, Le32(good, utils + 2));
  const fs::path image = Damaged(bytes);
  const auto result = IsoImage::Open(image);
  ASSERT_TRUE(result) << result.Message();
  const IsoImage* opened = result->get();
  EXPECT_EQ(opened->Problems(), (std::vector<std::string>{
                                    "/GAMES: folder already listed elsewhere (a loop); left out",
                                    "/UTILS/DISK: folder already listed elsewhere (a loop); left out"}));
  dos.Reset();
  ASSERT_TRUE(dos.MapDrive('D', image));
  EXPECT_FALSE(DirExists(dos, "D:\\GAMES"));
  EXPECT_TRUE(DirExists(dos, "D:\\UTILS"));
  EXPECT_FALSE(DirExists(dos, "D:\\UTILS\\DISK\\DISK"));
  ExpectOrderlyAnswers(image);
}

// Folders are listed when first asked for; what the image reports, and the
// tree it gives, do not depend on which folders were asked for first, nor on
// several threads asking at once.
TEST_F(DamagedImage, ProblemsAndTreeWhateverIsListedFirst) {
  // A file in \GAMES and one in \UTILS\DISK say more extents follow, and none does.
  std::string bytes = good;
  const std::size_t utils = FindRecord(good, kRootRecord, "UTILS");
  const std::size_t disk = FindRecord(good, utils, "DISK");
  for (const std::size_t file : {FindRecord(good, games, "BLOCKS.ZIP;1"), FindRecord(good, disk, "DEFRAG.EXE;1")}) {
    bytes[file + 25] = static_cast<char>(bytes[file + 25] | 0x80);
  }
  const fs::path image = Damaged(bytes);
  const std::vector<std::string> expected = {
      "/GAMES/BLOCKS.ZIP: the record of its last extent is missing; shown as far as it goes",
      "/UTILS/DISK/DEFRAG.EXE: the record of its last extent is missing; shown as far as it goes"};
  // Every entry under a folder, as "path size" lines, depth first.
  std::function<void(const IsoImage&, const IsoNode&, const std::string&, std::vector<std::string>&)> walk =
      [&](const IsoImage& img, const IsoNode& dir, const std::string& at, std::vector<std::string>& out) {
        for (const IsoNode& child : img.Children(dir)) {
          out.push_back(at + "/" + child.name + " " + std::to_string(child.size));
          if (child.isDirectory) walk(img, child, at + "/" + child.name, out);
        }
      };
  const auto wholeResult = IsoImage::Open(image);
  ASSERT_TRUE(wholeResult) << wholeResult.Message();
  const IsoImage* whole = wholeResult->get();
  EXPECT_EQ(whole->Problems(), expected);
  std::vector<std::string> tree;
  walk(*whole, whole->Root(), "", tree);
  for (const char* entry : {"/GAMES/BLOCKS.ZIP ", "/GAMES/PLAY.ZIP ", "/UTILS/DISK/DEFRAG.EXE ", "/00INDEX/0CDINDEX.DAT "}) {
    EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [&](const std::string& e) { return e.starts_with(entry); }), 1)
        << entry;
  }

  struct Order {
    const char* what;
    std::vector<std::vector<std::string>> first;  // folders looked up before the problems are asked for
  };
  const Order orders[] = {{"nothing listed", {}},
                          {"the deepest folder first", {{"UTILS", "DISK"}}},
                          {"the index, then UTILS", {{"00INDEX"}, {"UTILS"}}}};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.what);
    const auto result = IsoImage::Open(image);
    ASSERT_TRUE(result) << result.Message();
    const IsoImage* opened = result->get();
    for (const auto& path : o.first) {
      const IsoNode* node = opened->Lookup(path);
      ASSERT_NE(node, nullptr);
      EXPECT_FALSE(opened->Children(*node).empty());
    }
    EXPECT_EQ(opened->Problems(), expected);
    std::vector<std::string> listed;
    walk(*opened, opened->Root(), "", listed);
    EXPECT_EQ(listed, tree);
  }

  const auto sharedResult = IsoImage::Open(image);
  ASSERT_TRUE(sharedResult) << sharedResult.Message();
  const IsoImage* shared = sharedResult->get();
  std::vector<std::vector<std::string>> seen(6);
  std::vector<std::thread> threads;
  for (auto& out : seen) threads.emplace_back([&] { walk(*shared, shared->Root(), "", out); });
  for (auto& t : threads) t.join();
  for (const auto& one : seen) EXPECT_EQ(one, tree);
  EXPECT_EQ(shared->Problems(), expected);
}

// A zero-length index file answers as the same file cut to nothing in a folder.
TEST_F(DamagedImage, ZeroLengthFileAnswersAsOnAFolder) {
  for (const char* name : {"0CDINDEX.DAT", "0CDDIR.DAT", "0HYPERIN.DEX", "0CDDESC.DAT"}) {
    SCOPED_TRACE(name);
    std::string bytes = good;
    Put733(bytes, FindRecord(good, index, std::string(name) + ";1") + 10, 0);
    const fs::path image = Damaged(bytes);
    TempDir copy;
    fs::copy(disc.path(), copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::resize_file(copy.path() / "00INDEX" / name, 0);
    // The line in host terms names the image or the folder's file; the rest is the same.
    ExpectSameAnswers(copy.path(), image, DiscCommands(disc.path(), 1, 1, {"FINE OR GAME"}, {"*.*"}, {"game"}),
                      /*sameHostLine=*/false);
  }
}

// `check` on an image cut short before the index files' data: the image is
// named as truncated, with where each file's data lies, and no file is
// blamed for holding nothing.
TEST_F(DamagedImage, CheckOnACutImageNamesTheCut) {
  std::vector<std::pair<std::string, std::size_t>> files;  // name, record
  for (const char* name : {"0CDDIR.DAT", "0CDINDEX.DAT", "0HYPERIN.DEX", "0CDDESC.DAT"}) {
    files.emplace_back(name, FindRecord(good, index, std::string(name) + ";1"));
  }
  std::size_t firstData = good.size();
  for (const auto& [name, record] : files) firstData = std::min<std::size_t>(firstData, Le32(good, record + 2) * kBlock);
  const fs::path image = Damaged(good.substr(0, firstData));
  const CliRun r = RunCliOnDisc(image, {"check"});
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  const std::string all = r.out + r.err;
  for (const auto& [name, record] : files) {
    const std::size_t at = Le32(good, record + 2) * kBlock;
    const std::size_t size = Le32(good, record + 10);
    if (size == 0) continue;
    const std::string expected = name + ": lies past the end of the image, which is truncated: its data runs from byte " +
                                 std::to_string(at) + " to byte " + std::to_string(at + size) + ", the image holds " +
                                 std::to_string(firstData) + " bytes";
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
  for (const char* blame : {"holds no DirRecord", "cannot hold the 20-byte HyperIndexHeader", "is missing"}) {
    EXPECT_EQ(all.find(blame), std::string::npos) << blame << "\n" << all;
  }
}

}  // namespace
}  // namespace quarnex::test
