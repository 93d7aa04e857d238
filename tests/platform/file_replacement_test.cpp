// A file written in place of another: nothing of the target changes before
// the commit, the commit swaps in the whole new file, and whatever went wrong
// leaves the folder as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/file_replacement.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;

void WriteInto(const FileReplacement& r, const std::string& bytes) {
  // The stream closes when the function returns, so the bytes are in the file before a test goes
  // on to commit.
  std::ofstream out(r.TempPath(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

TEST(FileReplacement, TheTargetChangesOnlyAtTheCommit) {
  TempDir dir;
  dir.Write("OUT.DAT", "old");
  auto r = FileReplacement::Begin(dir.path() / "OUT.DAT");
  ASSERT_TRUE(r);
  // Being in the target's own folder keeps both files on one file system, where a rename can swap
  // one for the other in a single step.
  EXPECT_EQ(r->TempPath().parent_path(), dir.path());
  WriteInto(*r, "new");
  EXPECT_EQ(ReadHostFile(dir.path() / "OUT.DAT"), "old");
  ASSERT_TRUE(r->Commit());
  // Comparing the whole folder also proves that no temporary file is left beside the target.
  EXPECT_EQ(FolderContents(dir.path()), (std::map<std::string, std::string>{{"OUT.DAT", "file:new"}}));
  EXPECT_FALSE(r->Commit());  // once only
}

// Covers a target that exists and one that does not. After Discard the destructor still runs, and
// must find nothing more to undo.
TEST(FileReplacement, DiscardingOrDroppingLeavesTheFolderAsItWas) {
  TempDir dir;
  dir.Write("OUT.DAT", "old");
  const auto before = FolderContents(dir.path());
  {
    auto r = FileReplacement::Begin(dir.path() / "OUT.DAT");
    ASSERT_TRUE(r);
    WriteInto(*r, "half");
    r->Discard();
  }
  EXPECT_EQ(FolderContents(dir.path()), before);
  {
    auto r = FileReplacement::Begin(dir.path() / "NEW.DAT");
    ASSERT_TRUE(r);
    WriteInto(*r, "half");
    // Both objects are destroyed at the end of the block, but only the one that owns the file may
    // remove it.
    auto moved = std::move(*r);  // the moved-to one owns the fresh file now
  }
  EXPECT_EQ(FolderContents(dir.path()), before);
}

TEST(FileReplacement, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  const fs::path target = dir.Write("RUN.SH", "old");
  // Mode 0740 is distinctive: a file created in the ordinary way gets no execute bit, so the
  // result cannot match by chance.
  fs::permissions(target, fs::perms::owner_all | fs::perms::group_read);
  auto r = FileReplacement::Begin(target);
  ASSERT_TRUE(r);
  // Nothing was written, so this commits an empty file; only its permissions matter here.
  ASSERT_TRUE(r->Commit());
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all | fs::perms::group_read);
}

TEST(FileReplacement, ALinkIsFollowedAndStays) {
  TempDir dir;
  dir.Write("real/OUT.DAT", "old");
  fs::create_symlink("real/OUT.DAT", dir.path() / "LINK.DAT");
  fs::create_symlink("LINK.DAT", dir.path() / "LINK2.DAT");
  auto r = FileReplacement::Begin(dir.path() / "LINK2.DAT");
  ASSERT_TRUE(r);
  // LINK2.DAT leads to LINK.DAT and on to real/OUT.DAT, each relative link being read from the
  // folder it lies in. The fresh file goes beside the final target, and both links survive the
  // commit.
  EXPECT_EQ(r->Target(), dir.path() / "real" / "OUT.DAT");
  EXPECT_EQ(r->TempPath().parent_path(), dir.path() / "real");
  WriteInto(*r, "new");
  ASSERT_TRUE(r->Commit());
  EXPECT_EQ(FolderContents(dir.path()), (std::map<std::string, std::string>{{"LINK.DAT", "link:real/OUT.DAT"},
                                                                             {"LINK2.DAT", "link:LINK.DAT"},
                                                                             {"real", "folder"},
                                                                             {"real/OUT.DAT", "file:new"}}));
}

TEST(FileReplacement, RefusesWhatItCannotReplaceSafely) {
  TempDir dir;
  fs::create_directory(dir.path() / "FOLDER");
  fs::create_symlink("LOOP2", dir.path() / "LOOP1");
  fs::create_symlink("LOOP1", dir.path() / "LOOP2");
  const auto before = FolderContents(dir.path());
  // In order: a folder, a file whose parent folder is missing, a link that only leads round in a
  // circle, and a device. None of them may leave a temporary file behind.
  for (const fs::path& target : {dir.path() / "FOLDER", dir.path() / "NO" / "OUT.DAT", dir.path() / "LOOP1",
                                 fs::path("/dev/null")}) {
    EXPECT_FALSE(FileReplacement::Begin(target)) << target;
  }
  EXPECT_EQ(FolderContents(dir.path()), before);
}

TEST(FileReplacement, AFreshFileSwappedForSomethingElseIsNotCommitted) {
  TempDir dir;
  dir.Write("OUT.DAT", "old");
  dir.Write("victim.txt", "victim");
  auto r = FileReplacement::Begin(dir.path() / "OUT.DAT");
  ASSERT_TRUE(r);
  // A link now stands where the fresh file was. Moving it into place would turn OUT.DAT into a
  // link to victim.txt, so Commit has to notice that this is no longer its own file.
  fs::remove(r->TempPath());
  fs::create_symlink(dir.path() / "victim.txt", r->TempPath());
  EXPECT_FALSE(r->Commit());
  EXPECT_EQ(ReadHostFile(dir.path() / "OUT.DAT"), "old");
  EXPECT_EQ(ReadHostFile(dir.path() / "victim.txt"), "victim");
}

// A and B hold equal bytes yet are two files, while a soft link, a hard link and a detour through
// a linked folder all reach the same one.
TEST(IsSameHostFile, ComparesFilesNotNames) {
  TempDir dir;
  dir.Write("A", "same bytes");
  dir.Write("B", "same bytes");
  fs::create_symlink("A", dir.path() / "SOFT");
  fs::create_hard_link(dir.path() / "A", dir.path() / "HARD");
  fs::create_directory_symlink(".", dir.path() / "here");
  EXPECT_TRUE(IsSameHostFile(dir.path() / "A", dir.path() / "A"));
  EXPECT_TRUE(IsSameHostFile(dir.path() / "A", dir.path() / "SOFT"));
  EXPECT_TRUE(IsSameHostFile(dir.path() / "HARD", dir.path() / "A"));
  EXPECT_TRUE(IsSameHostFile(dir.path() / "here" / "A", dir.path() / "A"));
  EXPECT_FALSE(IsSameHostFile(dir.path() / "A", dir.path() / "B"));
  EXPECT_FALSE(IsSameHostFile(dir.path() / "A", dir.path() / "NONE"));
  // Equal names are not enough: a file that does not exist is not the same as itself.
  EXPECT_FALSE(IsSameHostFile(dir.path() / "NONE", dir.path() / "NONE"));
}

}  // namespace
}  // namespace quarnex::test
