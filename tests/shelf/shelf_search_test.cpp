#include <gtest/gtest.h>

#include <sstream>

#include "catalog/catalog_test_disc.hpp"
#include "common/cp437.hpp"
#include "mkindex/cache_index.hpp"
#include "shelf/shelf_search.hpp"
#include "support/settings_fixture.hpp"
#include "support/cli_run.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

std::string Joined(const ShelfDiscAnswer& answer) {
  std::string text;
  for (const ShelfHitLine& line : answer.Lines) text += Cp437ToUtf8(line.Text) + '\n';
  return text;
}

std::string RecNos(const ShelfDiscAnswer& answer) {
  std::string text;
  for (const ShelfHitLine& line : answer.Lines) {
    if (line.RecNo >= 0) text += std::to_string(line.RecNo) + '\n';
  }
  return text;
}

// A disc searched for the shelf answers as the same search in its own
// window does: the lines of quarnex-cli's listing, which prints that window.
TEST(ShelfSearch, EachDiscAnswersAsItsOwnBrowseWindow) {
  TempDir root;
  BuiltIndex built;
  DiscDescription d = SmallDisc();
  d.AddFile(0, "PLAYTWO.ZIP", 77, 0x1A672C5E, "Another fine game").LongDesc =
      "Another fine game with a description long enough to wrap onto a second line of the listing";
  ASSERT_TRUE(Succeeded(WriteDisc(d, root.path() / "DISC", &built)));
  const ShelfDisc disc{(root.path() / "DISC").string(), "DISC", "", -1, ""};
  ShelfSessions sessions;
  ShelfDiscAnswer instead;
  ShelfDiscSession* session = sessions.For(disc, &instead);
  ASSERT_NE(session, nullptr) << (instead.Messages.empty() ? "" : instead.Messages[0]);
  EXPECT_EQ(sessions.For(disc, &instead), session) << "a disc stays open for the next search";

  const struct {
    ShelfSearchKind kind;
    const char* command;
    const char* text;
  } cases[] = {{ShelfSearchKind::FileFind, "find", "PLAY*.*"},
               {ShelfSearchKind::DescriptionSearch, "descsearch", "GAME"},
               {ShelfSearchKind::HyperSearch, "hyper", "FALLING OR DEFRAG"}};
  for (const auto& c : cases) {
    const ShelfDiscAnswer answer = session->Search(c.kind, c.text, 60, 3);
    ASSERT_EQ(answer.Status, ShelfDiscStatus::Listed) << c.command;
    const CliRun cli = RunCliOnDisc(disc.Location, {c.command, c.text, "--chars", "60", "--columns", "3"});
    ASSERT_EQ(cli.code, 0) << cli.err;
    EXPECT_EQ(Joined(answer), cli.out) << c.command;
    const CliRun recnos = RunCliOnDisc(disc.Location, {c.command, c.text, "--recnos"});
    EXPECT_EQ(RecNos(answer), recnos.out) << c.command;
  }
  const ShelfDiscAnswer none = session->Search(ShelfSearchKind::FileFind, "NOTHING.*");
  EXPECT_EQ(none.Status, ShelfDiscStatus::NoHits);
  ASSERT_EQ(none.Messages.size(), 1U);
  EXPECT_EQ(none.Messages[0], "No files were located!");
  EXPECT_TRUE(none.Lines.empty());
}

TEST(ShelfSearch, DiscsThatCannotBeSearchedSayWhy) {
  TempDir root;
  fs::create_directories(root.path() / "EMPTY");
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), root.path() / "DAMAGED", &built)));
  ShelfSessions sessions;
  const struct {
    const char* folder;
    ShelfDiscStatus status;
  } cases[] = {{"GONE", ShelfDiscStatus::Unreachable}, {"EMPTY", ShelfDiscStatus::NotOpened}};
  for (const auto& c : cases) {
    ShelfDiscAnswer instead;
    EXPECT_EQ(sessions.For({(root.path() / c.folder).string(), c.folder, "", -1, ""}, &instead), nullptr);
    EXPECT_EQ(instead.Status, c.status) << c.folder;
    ASSERT_EQ(instead.Messages.size(), 1U);
    EXPECT_NE(instead.Messages[0].find(c.folder), std::string::npos) << instead.Messages[0];
  }
  ShelfDiscAnswer instead;
  ShelfDiscSession* damaged = sessions.For({(root.path() / "DAMAGED").string(), "D", "", -1, ""}, &instead);
  ASSERT_NE(damaged, nullptr);
  // The file table goes while the disc is open: its search is a read error,
  // and the next disc's search is not touched by it.
  fs::remove(root.path() / "DAMAGED" / "00INDEX" / "0CDINDEX.DAT");
  const ShelfDiscAnswer answer = damaged->Search(ShelfSearchKind::FileFind, "*.*");
  EXPECT_EQ(answer.Status, ShelfDiscStatus::Failed);
  EXPECT_TRUE(answer.Lines.empty());
  ASSERT_FALSE(answer.Messages.empty());
  EXPECT_NE(answer.Messages.back().find("Runtime error"), std::string::npos) << answer.Messages.back();
}

TEST(ShelfSearch, ADiscWithoutAnIndexOfItsOwnIsSearchedThroughItsCachedOne) {
  TempDir root, cache;
  ScopedEnv xdg("XDG_CACHE_HOME", cache.path().string());
  root.Write("TREE/GAMES/PLAY.ZIP", "plain");
  root.Write("TREE/UTILS/DEFRAG.EXE", "MZ");
  const ShelfDisc disc{(root.path() / "TREE").string(), "TREE", "", -1, ""};
  std::string problem;
  EXPECT_EQ(ShelfDiscSession::Open(disc, &problem), nullptr);
  std::atomic<bool> cancel{false};
  CacheIndexProgress progress;
  ASSERT_EQ(IndexIntoCache(disc.Location, cancel, progress).outcome, CacheIndexOutcome::Indexed);
  auto session = ShelfDiscSession::Open(disc, &problem);
  ASSERT_NE(session, nullptr) << problem;
  const ShelfDiscAnswer answer = session->Search(ShelfSearchKind::FileFind, "DEFRAG.EXE");
  ASSERT_EQ(answer.Status, ShelfDiscStatus::Listed);
  ASSERT_EQ(answer.Lines.size(), 1U);
  EXPECT_EQ(answer.Lines[0].RecNo, 1);
}

}  // namespace
}  // namespace quarnex::test
