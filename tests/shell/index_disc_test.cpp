// A disc without an index of its own: the question, indexing into the cache
// with the progress window, Cancel, and the next start from the cache.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "main_frame_fixture.hpp"
#include "platform/disc_index_cache.hpp"
#include "shelf/shelf.hpp"
#include "shell/index_disc.hpp"
#include "shell/shelf_discs.hpp"
#include "shell/main_frame.hpp"
#include "support/settings_fixture.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// Lets the indexing window's timer run until the window closes (at most 60 s).
void TickUntilClosed(ScriptedWindow& w) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (w.open && std::chrono::steady_clock::now() < deadline) {
    w.Tick(kIndexingTimer);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The indexing window's script: Cancel once `ready` holds (at once when
// empty; waits at most 60 s), then the timer runs until the window closes.
std::function<void(ScriptedWindow&)> CancelWhen(std::function<bool()> ready = {}) {
  return [ready](ScriptedWindow& w) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ready && !ready() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    w.Press(kIdCancel);
    TickUntilClosed(w);
  };
}

class IndexDiscTest : public MainFrameTest {
 protected:
  IndexDiscTest() {
    tree.Write("GAMES/FILES.BBS", "PLAY.ZIP A fine game\r\n");
    tree.Write("GAMES/PLAY.ZIP", "plain");
    tree.Write("UTILS/DEFRAG.EXE", "MZ");
  }
  TempDir cache;
  TempDir tree;
  ScopedEnv xdg{"XDG_CACHE_HOME", cache.path().string()};
};

TEST_F(IndexDiscTest, YesIndexesIntoTheCacheAndOpensTheDiscAndTheNextStartNeedsNoQuestion) {
  const auto before = FolderContents(tree.path());
  ui_.modalScripts[kIndexingResource].push_back(TickUntilClosed);
  StartRun(tree.path());
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_EQ(ui_.messages[0].text, kNoIndexQuestion);
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(Store().IsCatalogOpen()) << ui_.MessageTexts().back();
  EXPECT_EQ(Store().FileRecordCount(), 3);
  const ScriptedWindow* progress = ui_.windows.front().get();
  EXPECT_EQ(progress->request.resource, kIndexingResource);
  EXPECT_EQ(progress->TextOf(kIndexingFiles), "Files: 3 of 3");
  EXPECT_NE(progress->TextOf(kIndexingElapsed).find("Elapsed: 0:0"), std::string::npos);
  EXPECT_EQ(progress->TextOf(kIndexingDisc), "Indexing " + tree.path().string());
  EXPECT_EQ(FolderContents(tree.path()), before) << "the disc stays as it was";
  ASSERT_TRUE(CachedIndexOf(tree.path()).has_value());

  // The next start opens the disc from the cache at once.
  ui_.messages.clear();
  ui_.windows.clear();
  StartRun(tree.path());
  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  EXPECT_TRUE(ui_.windows.empty());
}

TEST_F(IndexDiscTest, NoAndCancelLeaveNothingInTheCacheAndGoOnAsForAnyDiscWithoutAnIndex) {
  ui_.messageAnswers = {kIdNo};
  StartRun(tree.path());
  ASSERT_GE(ui_.messages.size(), 2U);
  EXPECT_EQ(ui_.messages[0].text, kNoIndexQuestion);
  EXPECT_EQ(ui_.messages[1].text, kUnableToOpenCatalog);
  EXPECT_FALSE(Store().IsCatalogOpen());

  // Cancel at once, and Cancel pressed when the work has just ended but
  // before the window has seen it (the index just made goes too).
  const fs::path disc = tree.path();
  const std::function<bool()> indexMade = [disc] { return CachedIndexOf(disc).has_value(); };
  for (const auto& ready : {std::function<bool()>{}, indexMade}) {
    SCOPED_TRACE(ready ? "after the work" : "at once");
    ui_.messages.clear();
    ui_.modalScripts[kIndexingResource].push_back(CancelWhen(ready));
    StartRun(tree.path());
    EXPECT_FALSE(Store().IsCatalogOpen());
    EXPECT_FALSE(CachedIndexOf(tree.path()).has_value());
    EXPECT_FALSE(fs::exists(DiscCacheRoot() / *DiscCacheId(tree.path())));
    ASSERT_GE(ui_.messages.size(), 2U);
    EXPECT_EQ(ui_.messages[1].text, kUnableToOpenCatalog);
  }
}

// An empty folder, or a folder of a person's discs, is no disc to index.
TEST_F(IndexDiscTest, AnEmptyFolderOrAFolderOfDiscsIsNotOfferedForIndexing) {
  TempDir empty, discs;
  WriteDisc(discs.path() / "ONE");
  ui_.messageAnswers = {kIdOk};
  for (const fs::path& folder : {empty.path(), discs.path()}) {
    ui_.messages.clear();
    StartRun(folder);
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_EQ(ui_.messages[0].text, kUnableToOpenCatalog) << folder;
  }
}

TEST_F(IndexDiscTest, AFailureIsToldAndNothingIsKept) {
  // The cache cannot be made: a file stands where its folder goes.
  ScopedEnv blocked("XDG_CACHE_HOME", tree.Write("BLOCKER", "x").string());
  ui_.modalScripts[kIndexingResource].push_back(TickUntilClosed);
  ui_.messageAnswers = {kIdYes, kIdOk};
  StartRun(tree.path());
  EXPECT_FALSE(Store().IsCatalogOpen());
  ASSERT_GE(ui_.messages.size(), 2U);
  EXPECT_EQ(ui_.messages[1].text.rfind("The disc could not be indexed:\r", 0), 0U) << ui_.messages[1].text;
  EXPECT_NE(ui_.messages[1].text.find("BLOCKER"), std::string::npos);
}

TEST_F(IndexDiscTest, OpenDiscIndexesADiscWithoutAnIndexAndOpensItFromTheCacheNextTime) {
  const fs::path present = tmp_.path() / "present";
  WriteDisc(present);
  MainFrame& frame = StartRun(present);
  ASSERT_TRUE(Store().IsCatalogOpen());
  ui_.messages.clear();
  ui_.modalScripts[kIndexingResource].push_back(TickUntilClosed);
  EXPECT_EQ(frame.OpenDisc(tree.path()), DiscOpening::Opened);
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_EQ(ui_.messages[0].text, kNoIndexQuestion);
  EXPECT_EQ(ui_.messages[0].caption, kOpenDiscCaption);
  EXPECT_EQ(Store().FileRecordCount(), 3);

  EXPECT_EQ(frame.OpenDisc(present), DiscOpening::Opened);
  ui_.messages.clear();
  EXPECT_EQ(frame.OpenDisc(tree.path()), DiscOpening::Opened);
  EXPECT_TRUE(ui_.messages.empty()) << "the index is in the cache now: " << ui_.MessageTexts().front();
  EXPECT_EQ(Store().FileRecordCount(), 3);
}

TEST_F(IndexDiscTest, AddDiscsPutsEachOnTheShelfIndexingThoseWithoutAnIndexAndOpeningRecordsTheTime) {
  const fs::path indexed = tmp_.path() / "INDEXED";
  WriteDisc(indexed);
  Build(std::nullopt);
  ui_.modalScripts[kIndexingResource].push_back(TickUntilClosed);
  const std::vector<std::string> problems = AddDiscsToShelf(
      run_->Context(), {indexed.string(), tree.path().string(), (tmp_.path() / "gone").string()}, kMainWindow);
  ASSERT_EQ(problems.size(), 1U);
  EXPECT_NE(problems[0].find("gone"), std::string::npos) << problems[0];
  EXPECT_TRUE(ui_.messages.empty()) << "adding asks nothing: " << ui_.MessageTexts().front();
  ShelfRead read = ReadShelf(RunShelfFile(run_->Context()));
  ASSERT_EQ(read.Contents.Discs.size(), 2U);
  EXPECT_EQ(read.Contents.Discs[0].FileCount, 3);
  EXPECT_EQ(read.Contents.Discs[1].Location, tree.path().string());
  EXPECT_EQ(read.Contents.Discs[1].FileCount, 3);
  EXPECT_TRUE(read.Contents.Discs[1].LastOpened.empty());
  EXPECT_TRUE(CachedIndexOf(tree.path()).has_value());

  // Opening it gives the time, and a label kept from before becomes its own again.
  read.Contents.Discs[1].Label = "stale label";
  ASSERT_TRUE(WriteShelf(RunShelfFile(run_->Context()), read.Contents, nullptr));
  RememberOnShelf(run_->Context(), tree.path());
  read = ReadShelf(RunShelfFile(run_->Context()));
  ASSERT_EQ(read.Contents.Discs.size(), 2U);
  EXPECT_EQ(read.Contents.Discs[1].LastOpened.size(), 16U) << read.Contents.Discs[1].LastOpened;
  EXPECT_EQ(read.Contents.Discs[1].Label, tree.path().filename().string());

  // Cancel in the indexing window stops the adding.
  TempDir other;
  other.Write("A/B.TXT", "b");
  ui_.modalScripts[kIndexingResource].push_back(CancelWhen());
  const auto cancelled = AddDiscsToShelf(run_->Context(), {other.path().string(), indexed.string()}, kMainWindow);
  ASSERT_EQ(cancelled.size(), 1U);
  EXPECT_NE(cancelled[0].find("indexing cancelled"), std::string::npos);
  EXPECT_EQ(ReadShelf(RunShelfFile(run_->Context())).Contents.Discs.size(), 2U);
}

}  // namespace
}  // namespace quarnex::test
