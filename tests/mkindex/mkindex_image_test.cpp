// mkindex on a disc image: read in place, the scanner's copies made one at a
// time and never left behind, a file that cannot be read skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "index_fixture.hpp"
#include "mkindex_run.hpp"
#include "mkindex/mkindex_cli.hpp"
#include "platform/iso_image.hpp"
#include "support/child_run.hpp"
#include "support/iso_discs.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;

using test::RunTool;
using Result = test::MkindexResult;

// TMPDIR for one test, restored afterwards.
class TmpDirVariable {
 public:
  explicit TmpDirVariable(const fs::path& to) {
    if (const char* was = std::getenv("TMPDIR")) old_ = was;
    ::setenv("TMPDIR", to.c_str(), 1);
  }
  ~TmpDirVariable() {
    if (old_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

class MkindexImage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    tmp.Write("tree/GAMES/GAME.ZIP", test::MakeZip(tmp.path() / "s.zip", {{"PLAY.EXE", std::string(40000, 'p')}}, 0));
    tmp.Write("tree/GAMES/FILES.BBS", "GAME.ZIP A game\r\n");
    tmp.Write("tree/README.TXT", "read me");
    fs::create_directories(tmp.path() / "temp");
  }
  fs::path MakeImage() {
    const fs::path iso = tmp.path() / "disc.iso";
    const std::string made = test::MakeIso(tmp.path() / "tree", iso, test::IsoKind::JolietRockRidge);
    EXPECT_EQ(made, "");
    return iso;
  }
  // Rock Ridge alone: Joliet has no links at all.
  fs::path MakeRockRidgeImage() {
    const fs::path iso = tmp.path() / "disc.iso";
    const std::string command =
        "xorriso -as mkisofs -quiet -R -o '" + iso.string() + "' '" + (tmp.path() / "tree").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return iso;
  }
  test::TempDir tmp;
};

// Nothing is copied to the temporary folder without a scanner (there need
// not even be one), and the scanner's copy is gone after its scan.
TEST_F(MkindexImage, ReadsTheImageInPlace) {
  const fs::path iso = MakeImage();
  {
    const TmpDirVariable nowhere(tmp.path() / "no-such-folder");
    const Result r = RunTool({iso.string(), "--out", (tmp.path() / "a").string(), "--no-progress"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const test::ReadIndex index(tmp.path() / "a" / "00INDEX");
    ASSERT_EQ(index.Files.size(), 3u);
    ASSERT_EQ(index.Files[2].Name, "GAME.ZIP");
    EXPECT_EQ(index.MemberNames(index.Files[2].RefNo), std::vector<std::string>{"PLAY.EXE"});
  }
  const TmpDirVariable temp(tmp.path() / "temp");
  const Result r = RunTool({iso.string(), "--out", (tmp.path() / "b").string(), "--no-progress", "--scan-command",
                            "sh -c 'echo SCANNED $0; cmp -s \"$0\" " + (tmp.path() / "tree/GAMES/GAME.ZIP").string() +
                                " && echo SAME' {}"});
  ASSERT_EQ(r.rc, 0) << r.err;
  const test::ReadIndex index(tmp.path() / "b" / "00INDEX");
  // The copy holds the archive's bytes; the report names it as the disc does.
  ASSERT_EQ(index.Files.size(), 3u);
  EXPECT_EQ(index.ReportOf(index.Ref(index.Files[2].RefNo)), "SCANNED /GAMES/GAME.ZIP\rSAME\r");
  EXPECT_TRUE(fs::is_empty(tmp.path() / "temp"));
}

// A run stopped while the scanner works on a copy leaves neither the copy,
// nor its folder, nor a half-written index.
TEST_F(MkindexImage, AStoppedRunLeavesNothingBehind) {
  const fs::path iso = MakeImage();
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    const fs::path out = tmp.path() / ("out" + std::to_string(sig));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("TMPDIR", (tmp.path() / "temp").c_str(), 1);
      std::ostringstream o, e;
      ::_exit(RunMkindex({iso.string(), "--out", out.string(), "--no-progress", "--scan-command", "sh -c 'sleep 30' {}"}, o, e));
    }
    // Until the copy is there and the scanner runs on it.
    bool copied = false;
    for (int i = 0; i < 1000 && !copied; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::error_code ec;
      for (const auto& e : fs::recursive_directory_iterator(tmp.path() / "temp", ec))
        copied = copied || e.path().filename() == "GAME.ZIP";
    }
    EXPECT_TRUE(copied) << sig;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_TRUE(fs::is_empty(tmp.path() / "temp")) << sig;
    EXPECT_FALSE(fs::exists(out / "00INDEX")) << sig;
  }
}

// A temporary folder without room for the copy is named as the cause; the
// index is written, without reports.
TEST_F(MkindexImage, AFullTemporaryFolderIsNamed) {
  const fs::path iso = MakeImage();
  const fs::path out = tmp.path() / "out";
  const test::ChildRun run = test::RunInChild(
      [&](std::string& text) {
        ::setenv("TMPDIR", (tmp.path() / "temp").c_str(), 1);
        // The index files are small; the archive is not.
        const Result r = RunTool({iso.string(), "--out", out.string(), "--no-progress", "--scan-command", "true"});
        text = r.err;
        return r.rc;
      },
      {.dropRights = false, .largestFile = 20000});
  EXPECT_EQ(run.code, 0) << run.text;
  EXPECT_NE(run.text.find("mkindex: warning: no room in the temporary folder for a copy of GAMES/GAME.ZIP to scan "
                          "(cannot write " + (tmp.path() / "temp").string()),
            std::string::npos)
      << run.text;
  EXPECT_NE(run.text.find("File too large); scanning stopped"), std::string::npos) << run.text;
  EXPECT_EQ(run.text.find("cannot be read from the image"), std::string::npos) << run.text;
  EXPECT_TRUE(fs::is_empty(tmp.path() / "temp"));
  EXPECT_TRUE(fs::exists(out / "00INDEX" / "0CDINDEX.DAT"));
}

// A file that cannot be read is skipped and named, as in a folder; so are
// Rock Ridge links, which are not followed on an image.
TEST_F(MkindexImage, UnreadableFilesAndLinksAreSkipped) {
  tmp.Write("tree/ZLAST/BIG.DAT", std::string(300000, 'b'));
  fs::create_symlink("../README.TXT", tmp.path() / "tree" / "GAMES" / "LINK.TXT");
  const fs::path iso = MakeRockRidgeImage();
  std::uint64_t cut = 0;
  {
    const auto image = IsoImage::Open(iso);
    ASSERT_TRUE(image) << image.Message();
    const IsoNode* big = (*image)->Lookup({"ZLAST", "BIG.DAT"});
    ASSERT_NE(big, nullptr);
    cut = big->offset + 1000;
    ASSERT_LT(cut, (*image)->ImageSize());
  }
  fs::resize_file(iso, cut);
  const Result r = RunTool({iso.string(), "--out", (tmp.path() / "out").string(), "--no-progress"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("mkindex: skipped ZLAST/BIG.DAT: cannot be read from the image (it lies past the image's end)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("mkindex: skipped GAMES/LINK.TXT: symbolic link; links are not followed on an image\n"),
            std::string::npos)
      << r.err;
  const test::ReadIndex index(tmp.path() / "out" / "00INDEX");
  std::vector<std::string> names;
  for (const auto& f : index.Files) names.push_back(f.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"README.TXT", "FILES.BBS", "GAME.ZIP"}));
}

}  // namespace
}  // namespace quarnex
