// An index kept apart from its disc, shown by the drive map as the disc's
// own \00INDEX\: the index files are read from their folder, every other path
// from the disc (a folder or an image), and nothing leads out of either.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/index_files.hpp"
#include "platform/dos_files.hpp"
#include "platform/dos_fixture.hpp"
#include "platform/index_folder.hpp"
#include "support/image_drive.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;
using IndexOverlay = DosFixture;

TEST_F(IndexOverlay, IndexPathsGoToTheIndexFolderTheRestToTheDisc) {
  disc.Write("GAMES/PLAY.ZIP", "on the disc");
  disc.Write("00INDEX/0CDDIR.DAT", "the disc's own, hidden by the overlay");
  const fs::path index = work.Write("apart/00index/0cddir.dat", "apart");
  const DosStatus used = UseIndexFolder(dos, 'D', work.path() / "apart");
  ASSERT_TRUE(used) << used.Message();
  EXPECT_EQ(dos.OverlayHostFolder('D'), work.path() / "apart" / "00index");

  EXPECT_EQ(dos.ResolveExisting("D:\\00INDEX\\0CDDIR.DAT"), index);
  EXPECT_EQ(dos.ResolveExisting("d:\\00index\\0cddir.dat"), index);
  EXPECT_EQ(dos.ResolveExisting("D:\\GAMES\\PLAY.ZIP"), disc.path() / "GAMES" / "PLAY.ZIP");
  EXPECT_TRUE(DirExists(dos, "D:\\00INDEX\\"));
  EXPECT_FALSE(dos.ResolveExisting("D:\\00INDEX\\0CDINDEX.DAT"));
  // ".." is taken in the DOS text: it leaves the index folder for the disc's root.
  EXPECT_EQ(dos.ResolveExisting("D:\\00INDEX\\..\\GAMES\\PLAY.ZIP"), disc.path() / "GAMES" / "PLAY.ZIP");
  // The index folder's host paths have their DOS form on the drive.
  EXPECT_EQ(dos.ToDosPath(index), "D:\\00INDEX\\0cddir.dat");
  EXPECT_EQ(dos.DescribeHostPath("D:\\00INDEX\\NEW.DAT"), work.path() / "apart" / "00index" / "NEW.DAT");

  // A link in the index folder that leads out of it is not followed.
  work.Write("secret.txt", "outside");
  fs::create_symlink(work.path() / "secret.txt", work.path() / "apart" / "00index" / "LINK.DAT");
  EXPECT_FALSE(dos.ResolveExisting("D:\\00INDEX\\LINK.DAT"));

  // Mapping the drive anew drops the overlay: the new disc's own index counts.
  dos.MapDrive('D', disc.path());
  EXPECT_FALSE(dos.OverlayHostFolder('D'));
  EXPECT_EQ(dos.ResolveExisting("D:\\00INDEX\\0CDDIR.DAT"), disc.path() / "00INDEX" / "0CDDIR.DAT");
}

TEST_F(IndexOverlay, WhichFolderHoldsTheIndex) {
  work.Write("out/00INDEX/0CDDIR.DAT", "x");
  work.Write("bare/0CDINDEX.DAT", "x");
  work.Write("empty/README", "x");
  work.Write("file", "x");
  const struct {
    const char* given;
    std::optional<const char*> found;  // relative to the work folder
    const char* problem;
  } cases[] = {
      {"out", "out/00INDEX", ""},
      {"out/00INDEX", "out/00INDEX", ""},
      {"bare", "bare", ""},
      {"empty", std::nullopt, "holds no index (no 00INDEX folder and no index files)"},
      {"file", std::nullopt, "is not a folder"},
      {"missing", std::nullopt, "no such folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const auto found = FindIndexFolder(work.path() / c.given);
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
      EXPECT_EQ(*found, work.path() / *c.found);
    }
    const DosStatus used = UseIndexFolder(dos, 'D', work.path() / c.given);
    EXPECT_EQ(used.Ok(), c.found.has_value());
    EXPECT_EQ(used.Message(), c.problem);
  }
  // An unmapped drive takes no overlay.
  EXPECT_FALSE(dos.OverlayFolder('Q', kIndexFolderName, work.path() / "out"));
}

TEST_F(IndexOverlay, AnImageKeepsItsOwnFilesAndReadsTheIndexApart) {
  disc.Write("GAMES/PLAY.ZIP", "on the image");
  const fs::path index = work.Write("apart/00INDEX/0CDDIR.DAT", "apart");
  ImageDrive image;
  if (const std::string made = image.Map(dos, 'D', disc.path()); !made.empty()) GTEST_SKIP() << made;
  EXPECT_FALSE(FileExists(dos, "D:\\00INDEX\\0CDDIR.DAT"));
  ASSERT_TRUE(UseIndexFolder(dos, 'D', work.path() / "apart"));
  EXPECT_FALSE(dos.ResolveOnImage("D:\\00INDEX\\0CDDIR.DAT"));
  EXPECT_EQ(dos.ResolveExisting("D:\\00INDEX\\0CDDIR.DAT"), index);
  const auto onImage = dos.ResolveOnImage("D:\\GAMES\\PLAY.ZIP");
  ASSERT_TRUE(onImage);
  EXPECT_NE(onImage->node, nullptr);
  EXPECT_TRUE(FileExists(dos, "D:\\GAMES\\PLAY.ZIP"));
  EXPECT_TRUE(DirExists(dos, "D:\\00INDEX"));
  EXPECT_TRUE(dos.ChangeDirectory("D:\\00INDEX", false));
  auto file = DosFile::Open(dos, "D:\\00INDEX\\0CDDIR.DAT", DosFile::Mode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 5);
}

}  // namespace
}  // namespace quarnex::test
