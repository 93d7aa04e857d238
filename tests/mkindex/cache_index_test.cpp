#include <gtest/gtest.h>

#include <thread>

#include "mkindex/cache_index.hpp"
#include "platform/disc_index_cache.hpp"
#include "support/iso_discs.hpp"
#include "support/settings_fixture.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

class CacheIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("GAMES/FILES.BBS", "PLAY.ZIP A fine game\r\nDOOM.EXE Shoot\r\n");
    tree.Write("GAMES/PLAY.ZIP", "not a zip, a plain file");
    tree.Write("GAMES/DOOM.EXE", "MZ");
    tree.Write("UTILS/DEFRAG.EXE", "MZ");
  }
  TempDir cache;
  TempDir tree;
  ScopedEnv xdg{"XDG_CACHE_HOME", cache.path().string()};
};

TEST_F(CacheIndex, AFolderAndAnImageAreIndexedIntoTheCacheAndTheDiscIsUntouched) {
  const auto before = FolderContents(tree.path());
  std::atomic<bool> cancel{false};
  CacheIndexProgress progress;
  const CacheIndexResult r = IndexIntoCache(tree.path(), cancel, progress);
  ASSERT_EQ(r.outcome, CacheIndexOutcome::Indexed) << r.message;
  EXPECT_EQ(progress.files.load(), 4U);
  EXPECT_EQ(r.cacheFolder.parent_path(), cache.path() / "quarnex" / "discs");
  EXPECT_EQ(CachedIndexOf(tree.path()), r.cacheFolder / "00INDEX");
  EXPECT_TRUE(fs::exists(r.cacheFolder / "00INDEX" / "0CDINDEX.DAT"));
  EXPECT_EQ(FolderContents(tree.path()), before);

  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  const fs::path iso = cache.path() / "disc.iso";
  ASSERT_EQ(MakeIso(tree.path(), iso, IsoKind::PlainLevel1), "");
  const CacheIndexResult image = IndexIntoCache(iso, cancel, progress);
  ASSERT_EQ(image.outcome, CacheIndexOutcome::Indexed) << image.message;
  EXPECT_NE(image.cacheFolder, r.cacheFolder);
  EXPECT_EQ(CachedIndexOf(iso), image.cacheFolder / "00INDEX");
}

TEST_F(CacheIndex, ACancelledOrFailedRunLeavesNothingInTheCache) {
  std::atomic<bool> cancel{true};
  CacheIndexProgress progress;
  const CacheIndexResult cancelled = IndexIntoCache(tree.path(), cancel, progress);
  EXPECT_EQ(cancelled.outcome, CacheIndexOutcome::Cancelled);
  EXPECT_FALSE(CachedIndexOf(tree.path()).has_value());
  EXPECT_FALSE(fs::exists(cancelled.cacheFolder));

  cancel = false;
  const fs::path notADisc = tree.Write("NOTADISC.ISO", std::string(40000, 'x'));
  const CacheIndexResult failed = IndexIntoCache(notADisc, cancel, progress);
  EXPECT_EQ(failed.outcome, CacheIndexOutcome::Failed);
  EXPECT_NE(failed.message.find("NOTADISC.ISO"), std::string::npos) << failed.message;
  EXPECT_FALSE(CachedIndexOf(notADisc).has_value());

  // A cache that cannot be written to is named.
  ScopedEnv blocked("XDG_CACHE_HOME", tree.Write("BLOCKER", "a file where the cache folder goes").string());
  const CacheIndexResult noCache = IndexIntoCache(tree.path(), cancel, progress);
  EXPECT_EQ(noCache.outcome, CacheIndexOutcome::Failed);
  EXPECT_NE(noCache.message.find("BLOCKER"), std::string::npos) << noCache.message;
}

}  // namespace
}  // namespace quarnex::test
