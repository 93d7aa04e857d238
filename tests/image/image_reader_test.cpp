#include <gtest/gtest.h>

#include <fstream>

#include "platform/dos_directory.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"
#include "platform/host_copy.hpp"
#include "platform/iso_image.hpp"
#include "image/image_compare.hpp"
#include "support/image_forms.hpp"
#include "support/iso_discs.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// A small tree with the names that tell the kinds of image apart.
class SmallImage : public ::testing::TestWithParam<ImageCase> {
 protected:
  void SetUp() override {
    if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    tree.Write("README", "no extension\n");
    tree.Write("lower.txt", "lower-case name\n");
    tree.Write("Sub.Dir/Mixed.Txt", std::string(5000, 'x') + "end");
    tree.Write("Sub.Dir/EMPTY.DAT", "");
    ASSERT_EQ(MakeImage(tree.path(), scratch.path(), "small", GetParam(), &image), "");
    dos.Reset();
    ASSERT_TRUE(dos.MapDrive('D', image));
    dos.MapDrive('E', tree.path());
  }
  void TearDown() override { dos.Reset(); }
  bool Plain() const { return GetParam().kind == IsoKind::PlainLevel1; }

  DosSystem dos;
  TempDir tree;
  TempDir scratch;
  fs::path image;
};

TEST_P(SmallImage, NamesAsTheImageShowsThem) {
  const auto root = ListDosDirectory(dos, "D:\\");
  ASSERT_TRUE(root);
  std::vector<std::string> names;
  for (const auto& e : *root) names.push_back(e.name + (e.isDirectory ? "\\" : ""));
  // Level 1 shows the ISO names without ";1" (and without the dot of a name
  // that has no extension); Joliet and Rock Ridge keep the host's names.
  if (Plain()) {
    EXPECT_EQ(names, (std::vector<std::string>{"LOWER.TXT", "README", "SUB.DIR\\"}));
  } else {
    EXPECT_EQ(names, (std::vector<std::string>{"lower.txt", "README", "Sub.Dir\\"}));
  }
  const auto sub = ListDosDirectory(dos, "D:\\SUB.DIR");
  ASSERT_TRUE(sub);
  ASSERT_EQ(sub->size(), 2u);
  EXPECT_EQ((*sub)[0].size, 0);
  EXPECT_EQ((*sub)[1].size, 5003);
  EXPECT_FALSE(ListDosDirectory(dos, "D:\\NOSUCH"));
  EXPECT_FALSE(ListDosDirectory(dos, "D:\\README"));
}

TEST_P(SmallImage, ExistenceWithoutRegardToCase) {
  struct Case {
    const char* path;
    bool file;
    bool dir;
  };
  const Case cases[] = {
      {"D:\\README", true, false},          {"D:\\readme", true, false},
      {"D:\\LOWER.TXT", true, false},       {"d:\\Lower.Txt", true, false},
      {"D:\\SUB.DIR\\MIXED.TXT", true, false}, {"D:\\sub.dir\\mixed.txt", true, false},
      {"D:\\SUB.DIR", false, true},         {"D:\\sub.dir\\", false, true},
      {"D:\\", false, true},                {"D:\\NOSUCH.TXT", false, false},
      {"D:\\README\\X", false, false},      {"D:\\LOWER.TXT;1", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(dos, c.path), c.file) << c.path;
    EXPECT_EQ(DirExists(dos, c.path), c.dir) << c.path;
  }
  // Relative paths go through the drive's current directory as on a folder.
  ASSERT_TRUE(dos.ChangeDirectory("D:\\SUB.DIR"));
  EXPECT_TRUE(FileExists(dos, "mixed.txt"));
  EXPECT_TRUE(FileExists(dos, "..\\README"));
}

TEST_P(SmallImage, ReadsStayInsideTheFile) {
  auto f = DosFile::Open(dos, "D:\\sub.dir\\mixed.txt", DosFile::Mode::Read);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Path(), "D:\\sub.dir\\mixed.txt");
  EXPECT_EQ(f->Size(), 5003);
  std::vector<std::uint8_t> buf(3);
  ASSERT_TRUE(f->ReadExactly(5000, buf));
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "end");
  // The image's next sector holds other bytes: a read never reaches them.
  EXPECT_FALSE(f->ReadExactly(5001, buf));
  std::vector<std::uint8_t> big(10000);
  EXPECT_EQ(f->ReadSome(4000, big), 1003);
  EXPECT_EQ(f->ReadSome(5003, big), 0);
  EXPECT_EQ(f->ReadSome(~0ULL - 2, big), 0);
  EXPECT_FALSE(f->ReadExactly(~0ULL - 1, buf));

  auto empty = DosFile::Open(dos, "D:\\SUB.DIR\\EMPTY.DAT", DosFile::Mode::Read);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0);
  EXPECT_FALSE(empty->ReadExactly(0, buf));
  EXPECT_TRUE(empty->ReadExactly(0, std::span<std::uint8_t>()));
}

TEST_P(SmallImage, AnImageIsReadOnly) {
  struct Case {
    const char* path;
    DosFile::Mode mode;
    int code;
  };
  const Case cases[] = {
      {"D:\\README", DosFile::Mode::CreateTruncate, kIoAccessDenied},
      {"D:\\README", DosFile::Mode::Append, kIoAccessDenied},
      {"D:\\README", DosFile::Mode::ReadWrite, kIoAccessDenied},
      {"D:\\NEW.TXT", DosFile::Mode::CreateTruncate, kIoAccessDenied},
      {"D:\\NOSUCH.TXT", DosFile::Mode::Read, kIoFileNotFound},
      {"D:\\SUB.DIR", DosFile::Mode::Read, kIoAccessDenied},
  };
  for (const Case& c : cases) {
    const auto refused = DosFile::Open(dos, c.path, c.mode);
    EXPECT_FALSE(refused) << c.path;
    EXPECT_EQ(refused.Code(), c.code) << c.path;
  }
  EXPECT_FALSE(DeleteFile(dos, "D:\\README"));
  EXPECT_TRUE(FileExists(dos, "D:\\README"));
  // No host path leads into an image.
  EXPECT_FALSE(dos.ResolveExisting("D:\\README"));
  EXPECT_FALSE(dos.ResolveForCreate("D:\\NEW.TXT"));
  EXPECT_EQ(dos.DriveFolder('D'), fs::absolute(image));
  EXPECT_TRUE(dos.DriveImage('D'));
  EXPECT_FALSE(dos.DriveImage('E'));
}

TEST_P(SmallImage, HostCopyOfAnImageFileGoesAwayAfterwards) {
  fs::path copied;
  fs::path folder;
  {
    auto copy = HostCopy::Make(dos, "D:\\sub.dir\\mixed.txt");
    ASSERT_TRUE(copy) << copy.Code();
    EXPECT_TRUE(copy->IsTemporary());
    copied = copy->Path();
    folder = copied.parent_path();
    EXPECT_EQ(copied.filename(), Plain() ? "MIXED.TXT" : "Mixed.Txt");
    EXPECT_EQ(ReadHostFile(copied), std::string(5000, 'x') + "end");
    // Moving it hands over the copy; the moved-from object removes nothing.
    HostCopy moved = std::move(*copy);
    EXPECT_EQ(moved.Path(), copied);
    EXPECT_TRUE(fs::exists(copied));
    std::ofstream(folder / "LEFTOVER.TMP") << "a viewer's own file";
  }
  EXPECT_FALSE(fs::exists(copied));
  EXPECT_FALSE(fs::exists(folder));

  const auto empty = HostCopy::Make(dos, "D:\\SUB.DIR\\EMPTY.DAT");
  ASSERT_TRUE(empty);
  EXPECT_EQ(ReadHostFile(empty->Path()), "");
}

TEST_P(SmallImage, HostCopyOfAFolderFileIsTheFileItself) {
  const auto same = HostCopy::Make(dos, "E:\\sub.dir\\mixed.txt");
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->IsTemporary());
  EXPECT_EQ(same->Path(), tree.path() / "Sub.Dir" / "Mixed.Txt");
  for (const char* missing : {"D:\\NOSUCH.TXT", "E:\\NOSUCH.TXT", "D:\\SUB.DIR", "E:\\SUB.DIR", "Q:\\X"}) {
    const auto refused = HostCopy::Make(dos, missing);
    EXPECT_FALSE(refused) << missing;
    EXPECT_EQ(refused.Code(), kIoFileNotFound) << missing;
  }
  EXPECT_TRUE(fs::exists(tree.path() / "Sub.Dir" / "Mixed.Txt"));
}

// Names that are no 8.3 names have aliases DOS programs can open, on the
// image and on the folder alike.
TEST_P(SmallImage, LongNamesAnswerToTheirAliases) {
  if (Plain()) GTEST_SKIP() << "level 1 names are 8.3 names";
  TempDir longTree, out;
  longTree.Write("A long name.txt", "first");
  longTree.Write("A long nail.txt", "second");
  longTree.Write("ALONGN~2.TXT", "a real short name");
  longTree.Write("Long Folder Name/inner file.text", "inner");
  fs::path longImage;
  ASSERT_EQ(MakeImage(longTree.path(), out.path(), "long", GetParam(), &longImage), "");
  DosSystem both;
  ASSERT_TRUE(both.MapDrive('D', longImage));
  ASSERT_TRUE(both.MapDrive('E', longTree.path()));
  for (const char* drive : {"D:", "E:"}) {
    SCOPED_TRACE(drive);
    const auto root = ListDosDirectory(both, std::string(drive) + "\\");
    ASSERT_TRUE(root);
    std::vector<std::string> aliases;
    for (const auto& e : *root) aliases.push_back(e.name + "=" + e.alias);
    EXPECT_EQ(aliases, (std::vector<std::string>{"A long nail.txt=ALONGN~1.TXT", "A long name.txt=ALONGN~3.TXT",
                                                 "ALONGN~2.TXT=", "Long Folder Name=LONGFO~1"}));
    struct Case {
      const char* path;
      const char* content;
    };
    const Case cases[] = {{"\\ALONGN~1.TXT", "second"}, {"\\alongn~3.txt", "first"}, {"\\ALONGN~2.TXT", "a real short name"},
                          {"\\LONGFO~1\\INNERF~1.TEX", "inner"}, {"\\A long name.txt", "first"}};
    for (const Case& c : cases) {
      auto f = DosFile::Open(both, std::string(drive) + c.path, DosFile::Mode::Read);
      ASSERT_TRUE(f) << c.path;
      std::vector<std::uint8_t> buf(static_cast<std::size_t>(f->Size()));
      ASSERT_TRUE(f->ReadExactly(0, buf)) << c.path;
      EXPECT_EQ(std::string(buf.begin(), buf.end()), c.content) << c.path;
    }
    EXPECT_FALSE(FileExists(both, std::string(drive) + "\\ALONGN~4.TXT"));
    EXPECT_TRUE(DirExists(both, std::string(drive) + "\\LONGFO~1"));
  }
}

TEST_P(SmallImage, ListingsOfImageAndFolderAgree) {
  if (Plain()) GTEST_SKIP() << "level 1 names differ from the host's";
  for (const char* dir : {"\\", "\\SUB.DIR"}) {
    const auto a = ListDosDirectory(dos, std::string("D:") + dir);
    const auto b = ListDosDirectory(dos, std::string("E:") + dir);
    ASSERT_TRUE(a && b) << dir;
    ASSERT_EQ(a->size(), b->size()) << dir;
    for (std::size_t i = 0; i < a->size(); ++i) {
      EXPECT_EQ((*a)[i].name, (*b)[i].name);
      EXPECT_EQ((*a)[i].isDirectory, (*b)[i].isDirectory);
      if (!(*a)[i].isDirectory) {
        EXPECT_EQ((*a)[i].size, (*b)[i].size);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SmallImage, AllImageCases(), ImageCaseName);

TEST(ImageMapping, FilesThatAreNoImagesAreRefusedWithTheirReason) {
  DosSystem dos;
  TempDir dir;
  struct Case {
    std::string bytes;
    const char* reason;
  };
  // Every refusal of a file's contents is a disk read error to DOS.
  const Case cases[] = {
      {"", "is neither a folder nor an ISO 9660 image (no volume descriptor at sector 16)"},
      {std::string(40000, 'A'), "is neither a folder nor an ISO 9660 image (no volume descriptor at sector 16)"},
      {std::string(32769, '\0') + "CD001" + std::string(3000, '\0'), "not a readable ISO 9660 image"},
  };
  dos.Reset();
  for (const Case& c : cases) {
    const fs::path file = dir.Write("DISC.ISO", c.bytes);
    const DosStatus mapped = dos.MapDrive('D', file);
    EXPECT_FALSE(mapped);
    EXPECT_EQ(mapped.Code(), kIoDiskRead);
    const std::string& problem = mapped.Message();
    EXPECT_NE(problem.find(file.string() + ": " + c.reason), std::string::npos) << problem;
    EXPECT_FALSE(dos.DriveFolder('D'));
    EXPECT_FALSE(FileExists(dos, "D:\\00INDEX\\0CDINDEX.DAT"));
    // quarnex-cli says the disc cannot be opened, and why on the second line.
    const CliRun r = RunCliOnDisc(file, {"info"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\nquarnex-cli: " + problem + "\n");
    EXPECT_EQ(r.out, "");
  }
  dos.Reset();
}

// A CUE sheet that cannot lead to a data track says which file and why.
TEST(ImageMapping, CueSheetsWithoutAReadableDataTrackAreRefusedWithTheirReason) {
  TempDir dir;
  dir.Write("AUDIO.BIN", std::string(2352 * 20, '\x55'));
  dir.Write("SHORT.BIN", std::string(100, '\0'));
  struct Case {
    const char* cue;
    std::string reason;
    IoErrorCode code;  // a track file that is missing is a file not found; a sheet or track that is wrong, a read error
  };
  const Case cases[] = {
      {"FILE \"GONE.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
       "its track file " + (dir.path() / "GONE.BIN").string() + " cannot be opened (No such file or directory)",
       kIoFileNotFound},
      {"FILE \"AUDIO.BIN\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n",
       "holds audio tracks only; there is no data track to read", kIoDiskRead},
      {"REM nothing but a remark\n", "not a CUE sheet (it names no TRACK)", kIoDiskRead},
      {"FILE \"SHORT.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:xx\n",
       "the time \"00:00:xx\" of an INDEX line is not mm:ss:ff", kIoDiskRead},
      {"FILE \"SHORT.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:01:00\n",
       "its data track starts at byte 176400, past the end of " + (dir.path() / "SHORT.BIN").string() + " (100 bytes)",
       kIoDiskRead},
      // A BIN cut short of its volume descriptor is no image.
      {"FILE \"SHORT.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
       "is neither a folder nor an ISO 9660 image (no volume descriptor at sector 16)", kIoDiskRead},
  };
  DosSystem dos;
  for (const Case& c : cases) {
    const fs::path cue = dir.Write("DISC.CUE", c.cue);
    const DosStatus mapped = dos.MapDrive('D', cue);
    EXPECT_FALSE(mapped);
    EXPECT_EQ(mapped.Code(), c.code) << c.reason;
    const std::string& problem = mapped.Message();
    EXPECT_EQ(problem, cue.string() + ": " + c.reason);
    const CliRun r = RunCliOnDisc(cue, {"info"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.\nquarnex-cli: " + problem + "\n");
  }
  // A Nero image of audio only.
  std::string nrg(2352 * 20, '\x55');
  const std::size_t chain = nrg.size();
  std::string etn;
  PutBe(etn, 0, 4);
  PutBe(etn, chain, 4);
  PutBe(etn, 7, 4);  // audio
  PutBe(etn, 0, 8);
  nrg += "ETNF";
  PutBe(nrg, etn.size(), 4);
  nrg += etn + "END!" + std::string(4, '\0') + "NERO";
  PutBe(nrg, chain, 4);
  const fs::path audio = dir.Write("AUDIO.NRG", nrg);
  const DosStatus mapped = dos.MapDrive('D', audio);
  EXPECT_FALSE(mapped);
  EXPECT_EQ(mapped.Code(), kIoDiskRead);
  const std::string& problem = mapped.Message();
  EXPECT_EQ(problem, audio.string() + ": holds audio tracks only; there is no data track to read");
  dos.Reset();
}

// An image file that cannot be opened at all: the host's reason, as the DOS error it is.
TEST(ImageMapping, ImageFilesThatCannotBeOpenedGiveTheirDosError) {
  TempDir dir;
  struct Case {
    fs::path file;
    std::string message;
    IoErrorCode code;
  };
  const Case cases[] = {
      {dir.path() / "GONE.ISO", (dir.path() / "GONE.ISO").string() + ": No such file or directory", kIoFileNotFound},
      {dir.path() / "GONE" / "DISC.CUE", (dir.path() / "GONE" / "DISC.CUE").string() + ": No such file or directory",
       kIoFileNotFound},
      {dir.path(), dir.path().string() + ": not a disc image file", kIoAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const auto image = IsoImage::Open(c.file);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.Code(), c.code);
    EXPECT_EQ(image.Message(), c.message);
  }
}

TEST(ImageMapping, RemappingAnImageDriveToAFolderForgetsTheImage) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  DosSystem dos;
  TempDir tree, other;
  tree.Write("ONLY.ISO", "image side");
  other.Write("ONLY.DIR", "folder side");
  const fs::path image = other.path() / "x.iso";
  ASSERT_EQ(MakeIso(tree.path(), image, IsoKind::PlainLevel1), "");
  dos.Reset();
  ASSERT_TRUE(dos.MapDrive('D', image));
  EXPECT_TRUE(FileExists(dos, "D:\\ONLY.ISO"));
  auto open = DosFile::Open(dos, "D:\\ONLY.ISO", DosFile::Mode::Read);
  ASSERT_TRUE(dos.MapDrive('D', other.path()));
  EXPECT_FALSE(dos.DriveImage('D'));
  EXPECT_FALSE(FileExists(dos, "D:\\ONLY.ISO"));
  EXPECT_TRUE(FileExists(dos, "D:\\ONLY.DIR"));
  // A file opened before keeps reading from its image.
  std::vector<std::uint8_t> buf(10);
  ASSERT_TRUE(open && open->ReadExactly(0, buf));
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "image side");
  dos.UnmapDrive('D');
  EXPECT_FALSE(dos.DriveImage('D'));
  dos.Reset();
}

}  // namespace
}  // namespace quarnex::test
