/*
 * Checks how a disc is recognised again and when a stored index of it may be used. A folder's id
 * depends on its place and its top entries, an image's on its bytes and not its name.
 * DiscCacheFolder gives a folder directly under the cache root, and CachedIndexOf answers only
 * once 00INDEX stands in it. The tests that look at the cache redirect it to a temporary folder
 * through the environment.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/disc_index_cache.hpp"
#include "support/settings_fixture.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

TEST(DiscIndexCache, TheCacheFollowsXdgCacheHome) {
  TempDir cache;
  {
    ScopedEnv xdg("XDG_CACHE_HOME", cache.path().string());
    EXPECT_EQ(DiscCacheRoot(), cache.path() / "quarnex" / "discs");
  }
  ScopedEnv xdg("XDG_CACHE_HOME", std::string("relative/cache"));  // ignored, as the XDG rules say
  ScopedEnv home("HOME", cache.path().string());
  EXPECT_EQ(DiscCacheRoot(), cache.path() / ".cache" / "quarnex" / "discs");
}

TEST(DiscIndexCache, AnIdTellsDiscsApartAndChangesWithTheDisc) {
  TempDir root;
  const fs::path a = root.path() / "A";
  const fs::path b = root.path() / "B";
  root.Write("A/GAMES/PLAY.ZIP", "zip");
  root.Write("B/GAMES/PLAY.ZIP", "zip");
  std::string image(50000, '\0');
  // Offset 16 * 2048 = 32768 is sector 16, where an ISO 9660 image keeps its first volume
  // descriptor: type 1, then CD001. The literal is split because a hex escape swallows all hex
  // digits that follow it, and C, D, 0 and 1 are hex digits too.
  image.replace(16 * 2048, 5, "\x01" "CD001");
  const fs::path iso = root.Write("disc.iso", image);
  const fs::path copy = root.Write("copy.iso", image);

  // The ids as optional values, so that one that fails compares as none.
  const auto Id = [](const fs::path& disc) { return DiscCacheId(disc).TakeValue(); };
  const auto idA = Id(a);
  ASSERT_TRUE(idA.has_value());
  EXPECT_EQ(idA->size(), 16U);
  EXPECT_EQ(Id(a.string() + "/"), idA) << "one folder, one id";
  EXPECT_NE(Id(b), idA) << "another folder";
  EXPECT_EQ(Id(copy), Id(iso)) << "the same image under another name";
  EXPECT_NE(Id(iso), idA);

  // A changed top entry, or a changed image, is a changed disc.
  const auto before = Id(a);
  root.Write("A/README.TXT", "new");
  EXPECT_NE(Id(a), before);
  const auto imageBefore = Id(iso);
  image[16 * 2048 + 813] = '7';  // the volume's modification time
  root.Write("disc.iso", image);
  EXPECT_NE(Id(iso), imageBefore);

  const auto missing = DiscCacheId(root.path() / "missing");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Message().find("missing: cannot be read"), std::string::npos);
}

TEST(DiscIndexCache, OnlyACompleteIndexFolderCounts) {
  TempDir cache, root;
  ScopedEnv xdg("XDG_CACHE_HOME", cache.path().string());
  root.Write("DISC/FILE.TXT", "x");
  const fs::path disc = root.path() / "DISC";
  EXPECT_FALSE(CachedIndexOf(disc).has_value());
  const auto folder = DiscCacheFolder(disc);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->parent_path(), cache.path() / "quarnex" / "discs");
  // The partial name alone must not count as an index; once 00INDEX exists it is found, even with
  // the partial folder still beside it.
  fs::create_directories(*folder / ".00INDEX.partial");
  EXPECT_FALSE(CachedIndexOf(disc).has_value());
  fs::create_directories(*folder / "00INDEX");
  EXPECT_EQ(CachedIndexOf(disc), *folder / "00INDEX");
}

}  // namespace
}  // namespace quarnex::test
