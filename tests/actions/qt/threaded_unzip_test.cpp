// UNZIP on a thread of its own: how far it got reaches the request's
// progress from the waiting loop, on the loop's thread, while the loop keeps
// running; a progress that says stop ends it as Cancelled with no file left.
#include "actions/qt/threaded_unzip.hpp"

#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <thread>

#include "actions/action_doubles.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

class ThreadedUnzipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveZip()) GTEST_SKIP() << "Info-ZIP zip is not installed";
    const std::string zip = MakeZip({{"BIG.DAT", std::string(600000, 'q')}});
    ASSERT_FALSE(zip.empty());
    WriteHostFile(scratch.path() / "a.zip", zip);
    fs::create_directory(scratch.path() / "out");
    request.archive = scratch.path() / "a.zip";
    request.names = {"BIG.DAT"};
    request.destination = scratch.path() / "out";
  }

  TempDir scratch;
  UnzipRequest request;
  qt::ThreadedUnzip unzip;
};

TEST_F(ThreadedUnzipTest, ProgressComesFromTheLoopAndAStopCancels) {
  // The worker asks for the free space first: held there long enough, the
  // loop's poll comes before any data.
  request.freeSpace = [](const fs::path&) -> std::int64_t {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return -1;
  };
  const auto loopThread = std::this_thread::get_id();
  int polls = 0;
  bool onLoopThread = true;
  request.progress = [&](const UnzipProgress&) {
    ++polls;
    onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
    return false;
  };
  int ticks = 0;  // the loop keeps running meanwhile
  QTimer other;
  QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
  other.start(20);
  EXPECT_TRUE(unzip.KeepsWindowsWorking());
  const UnzipResult result = unzip.Run(request);
  EXPECT_EQ(result.outcome, UnzipOutcome::Cancelled);
  EXPECT_GE(polls, 1);
  EXPECT_TRUE(onLoopThread);
  EXPECT_GT(ticks, 5);
  EXPECT_TRUE(FolderContents(scratch.path() / "out").empty());
  EXPECT_FALSE(unzip.Running());
}

TEST_F(ThreadedUnzipTest, WithoutAStopTheMemberComesOutWhole) {
  request.progress = [](const UnzipProgress& p) {
    EXPECT_LE(p.done, 600000U);
    return true;
  };
  const UnzipResult result = unzip.Run(request);
  EXPECT_EQ(result.outcome, UnzipOutcome::Extracted);
  EXPECT_EQ(ReadHostFile(scratch.path() / "out" / "BIG.DAT"), std::string(600000, 'q'));
}

}  // namespace
}  // namespace quarnex::test
