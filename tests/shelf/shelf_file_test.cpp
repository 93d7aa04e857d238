#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shelf/shelf.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

TEST(ShelfFile, WrittenAndReadBackAsItWas) {
  TempDir home;
  Shelf shelf;
  shelf.AddOrUpdate({"/srv/discs/sw1.iso", "SW1", "GAMES, UTILITIES", 65535, "2026-12-01 10:00"});
  // Tabs and line ends inside a field would split the line: they become blanks.
  shelf.AddOrUpdate({"/srv/discs/a\tb", "Caf\xC3\xA9\ndisc", "", -1, ""});
  std::string error;
  ASSERT_TRUE(WriteShelf(ShelfFile(home.path()), shelf, &error)) << error;
  const ShelfRead read = ReadShelf(ShelfFile(home.path()));
  ASSERT_EQ(read.Status, ShelfReadStatus::Read);
  EXPECT_TRUE(read.Problems.empty());
  ASSERT_EQ(read.Contents.Discs.size(), 2U);
  const ShelfDisc& first = read.Contents.Discs[0];
  EXPECT_EQ(first.Location, "/srv/discs/sw1.iso");
  EXPECT_EQ(first.Label, "SW1");
  EXPECT_EQ(first.Description, "GAMES, UTILITIES");
  EXPECT_EQ(first.FileCount, 65535);
  EXPECT_EQ(first.LastOpened, "2026-12-01 10:00");
  EXPECT_EQ(read.Contents.Discs[1].Location, "/srv/discs/a b");
  EXPECT_EQ(read.Contents.Discs[1].Label, "Caf\xC3\xA9 disc");
  EXPECT_EQ(read.Contents.Discs[1].FileCount, -1);
}

TEST(ShelfFile, DamagedLinesAreNamedOnceTheRestIsReadAndNothingIsLost) {
  const std::string text =
      "# Quarnex shelf\n"
      "/discs/one.iso\tONE\t10\t\tfirst\n"
      "\tNOLOCATION\t3\t\t\n"                  // names nothing
      "relative/disc\tREL\t1\t\t\n"            // not an absolute path
      "/discs/bad\xFF.iso\tBAD\t1\t\t\n"       // not UTF-8
      "/discs/two\tTWO\tmany\t\t\n"            // a count that is no number
      "/discs/one.iso\tONE AGAIN\t11\t\t\n"    // the same disc again
      "/discs/three\r\n";                       // a location alone is enough
  const ShelfRead read = ParseShelf(text);
  ASSERT_EQ(read.Status, ShelfReadStatus::Read);
  ASSERT_EQ(read.Contents.Discs.size(), 2U);
  EXPECT_EQ(read.Contents.Discs[0].Label, "ONE");
  EXPECT_EQ(read.Contents.Discs[1].Location, "/discs/three");
  const struct {
    int line;
    const char* part;
  } expected[] = {{3, "names no disc"}, {4, "not an absolute path"}, {5, "not UTF-8"},
                  {6, "is not a number"}, {7, "on the shelf twice"}};
  ASSERT_EQ(read.Problems.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(read.Problems[i].Line, expected[i].line);
    EXPECT_NE(read.Problems[i].Text.find(expected[i].part), std::string::npos) << read.Problems[i].Text;
  }
  // A rewrite keeps the lines it could not read, byte for byte; only the
  // second entry of a disc goes.
  const std::string again = FormatShelf(read.Contents);
  EXPECT_NE(again.find("\tNOLOCATION\t3\t\t\n"), std::string::npos);
  EXPECT_NE(again.find("/discs/bad\xFF.iso\tBAD\t1\t\t\n"), std::string::npos);
  EXPECT_NE(again.find("relative/disc\tREL"), std::string::npos);
  EXPECT_NE(again.find("/discs/two\tTWO\tmany"), std::string::npos);
  EXPECT_EQ(again.find("ONE AGAIN"), std::string::npos);
}

TEST(ShelfFile, NoFileIsAnEmptyShelfAndAnUnreadableOneIsNeverRewritten) {
  TempDir home;
  const ShelfRead none = ReadShelf(ShelfFile(home.path()));
  EXPECT_EQ(none.Status, ShelfReadStatus::NoFile);
  EXPECT_TRUE(none.Contents.Discs.empty());
  // A folder where the file should be cannot be read, and cannot be replaced.
  fs::create_directory(ShelfFile(home.path()));
  const ShelfRead folder = ReadShelf(ShelfFile(home.path()));
  EXPECT_EQ(folder.Status, ShelfReadStatus::Unreadable);
  EXPECT_NE(folder.Error.find("QRNSHELF.TXT"), std::string::npos);
  std::string error;
  EXPECT_FALSE(WriteShelf(ShelfFile(home.path()), Shelf{}, &error));
  EXPECT_TRUE(fs::is_directory(ShelfFile(home.path())));
  EXPECT_NE(error.find("QRNSHELF.TXT"), std::string::npos);
}

TEST(ShelfFile, OneDiscUnderSeveralSpellingsIsOneEntry) {
  TempDir root;
  fs::create_directories(root.path() / "discs" / "sw");
  fs::create_directory_symlink(root.path() / "discs", root.path() / "link");
  Shelf shelf;
  const std::string real = (root.path() / "discs" / "sw").string();
  shelf.AddOrUpdate({real, "SW", "", 5, ""});
  for (const std::string& spelling : {real + "/", (root.path() / "discs" / "." / "sw").string(),
                                      (root.path() / "link" / "sw").string()}) {
    ASSERT_NE(shelf.Find(spelling), nullptr) << spelling;
    shelf.AddOrUpdate({spelling, "SW", "", 6, ""});
    EXPECT_EQ(shelf.Discs.size(), 1U) << spelling;
    EXPECT_EQ(shelf.Discs[0].Location, real) << "the first spelling stays";
  }
  EXPECT_EQ(shelf.Discs[0].FileCount, 6);
  EXPECT_FALSE(shelf.Remove((root.path() / "discs" / "other").string()));
  EXPECT_TRUE(shelf.Remove((root.path() / "link" / "sw").string()));
  EXPECT_TRUE(shelf.Discs.empty());
  // Removing never touches the disc.
  EXPECT_TRUE(fs::is_directory(real));
  EXPECT_TRUE(IsReachable({real, "", "", -1, ""}));
  EXPECT_FALSE(IsReachable({real + "-gone", "", "", -1, ""}));
}

}  // namespace
}  // namespace quarnex::test
