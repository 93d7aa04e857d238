#include "mkindex/mkindex_cli.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "common/text.hpp"
#include "index_fixture.hpp"
#include "mkindex_run.hpp"
#include "support/child_run.hpp"
#include "writer/catalog_writer.hpp"
#include "mkindex/index_ownership.hpp"
#include "mkindex/index_publish.hpp"
#include "mkindex/scan_command.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;

using test::RunTool;
using Result = test::MkindexResult;

TEST(MkindexCli, UsageAndExitCodes) {
  const Result help = RunTool({"--help"});
  EXPECT_EQ(help.rc, 0);
  EXPECT_NE(help.out.find("Usage: mkindex SOURCE"), std::string::npos);
  EXPECT_NE(help.out.find("--scan-timeout S"), std::string::npos);
  const struct {
    std::vector<std::string> args;
    int rc;
    const char* err;
  } cases[] = {
      {{}, 2, "no SOURCE"},
      {{"--bogus"}, 2, "unknown option --bogus"},
      {{"a", "b"}, 2, "more than one SOURCE"},
      {{"a", "--attrib", "x"}, 2, "--attrib needs"},
      {{"a", "--stop-share", "2"}, 2, "--stop-share needs"},
      {{"a", "--out"}, 2, "--out needs"},
      {{"a", "--scan-command", "scan 'open"}, 2, "--scan-command has a quote that is not closed"},
      {{"a", "--scan-command", "  "}, 2, "--scan-command needs a command"},
      {{"--from-description", "f"}, 2, "needs --out"},
      {{"/nonexistent/folder/xyz"}, 1, "cannot read folder"},
      {{"--from-description", "/nonexistent.txt", "--out", "/tmp/never"}, 1, "cannot read"},
  };
  for (const auto& c : cases) {
    const Result r = RunTool(c.args);
    EXPECT_EQ(r.rc, c.rc) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

TEST(MkindexCli, SummaryAndOutFolder) {
  test::TempDir tmp;
  tmp.Write("src/a/one.txt", "1");
  tmp.Write("src/a/bad name.txt", "1");
  const Result r = RunTool({(tmp.path() / "src").string(), "--out", (tmp.path() / "out").string(), "--no-progress"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // "bad name.txt" is indexed under its alias, its long name the only word.
  EXPECT_NE(r.out.find("directories: 2\nfiles: 2\narchives: 0\nmembers: 0\nwords: 2\ntime: "), std::string::npos)
      << r.out;
  EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(tmp.path() / "out" / "00INDEX" / "0CDINDEX.DAT"));
  EXPECT_FALSE(fs::exists(tmp.path() / "src" / "00INDEX"));
}

TEST(MkindexCli, FromDescriptionBuildsTheDemoIndex) {
  test::TempDir tmp;
  const Result r = RunTool({"--from-description", QUARNEX_DEMO_DESCRIPTION, "--out", (tmp.path() / "d").string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  const test::ReadIndex index(tmp.path() / "d" / "00INDEX");
  EXPECT_GE(index.Files.size(), 30u);
  EXPECT_EQ(fs::file_size(tmp.path() / "d" / "00INDEX" / "0HYPCACH.DAT"), 17391u);
}

// A new index replaces the old one whole; a failed run keeps the old one.
TEST(MkindexCli, ReplacesAnOlderIndexOnlyWhenTheNewOneIsComplete) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/a/one.txt", "1");
  ASSERT_EQ(RunTool({src.string(), "--no-progress"}).rc, 0);
  const std::string first = test::ReadHostFile(src / "00INDEX" / "0CDINDEX.DAT");
  tmp.Write("src/00INDEX/STALE.TXT", "left from before");

  tmp.Write("src/a/two.txt", "22");
  EXPECT_EQ(RunTool({src.string(), "--no-progress"}).rc, 1);  // the user's file stands in the way
  EXPECT_EQ(test::ReadHostFile(src / "00INDEX" / "STALE.TXT"), "left from before");
  fs::remove(src / "00INDEX" / "STALE.TXT");
  ASSERT_EQ(RunTool({src.string(), "--no-progress"}).rc, 0);
  EXPECT_EQ(test::ReadHostFile(src / "00INDEX" / "0CDINDEX.DAT").size(), 2 * 83u);
  const std::string second = test::ReadHostFile(src / "00INDEX" / "0CDINDEX.DAT");

  for (int i = 0; i < 300; ++i) tmp.Write("src/d" + std::to_string(i) + "/f.txt", "x");
  EXPECT_EQ(RunTool({src.string(), "--no-progress"}).rc, 1);
  EXPECT_EQ(test::ReadHostFile(src / "00INDEX" / "0CDINDEX.DAT"), second);
  for (const auto& e : fs::directory_iterator(src)) {
    EXPECT_EQ(e.path().filename().string().find(".00INDEX."), std::string::npos) << "temporary folder left";
  }
  EXPECT_NE(first, second);
}

// An index written into a folder of the tree is not indexed itself on the
// next run.
TEST(MkindexCli, OutputFolderInsideTheTreeIsNotIndexed) {
  for (const char* out : {"out", "a"}) {
    test::TempDir tmp;
    const fs::path src = tmp.path() / "src";
    tmp.Write("src/a/one.txt", "1");
    for (int run = 0; run < 2; ++run) {
      const Result r = RunTool({src.string(), "--out", (src / out).string(), "--no-progress"});
      ASSERT_EQ(r.rc, 0) << r.err;
      EXPECT_EQ(r.err, "") << out;
      const test::ReadIndex index(src / out / "00INDEX");
      ASSERT_EQ(index.Files.size(), 1u) << out;
      EXPECT_EQ(index.Files[0].Name, "ONE.TXT");
      for (const auto& d : index.Dirs) EXPECT_EQ(d.Path.find("00INDEX"), std::string::npos) << d.Path;
    }
  }
}

// Folders left by a run that was killed while writing are removed by the
// next run; one of a run still going is left alone.
TEST(MkindexCli, TemporaryFoldersOfAKilledRunAreRemoved) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/a/one.txt", "1");
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  tmp.Write("src/.00INDEX.new-" + dead + "/0CDDIR.DAT", "half");
  // The older index, which the run had found to be mkindex's before it moved it aside.
  tmp.Write("src/.00INDEX.old-" + dead + "/0CDDIR.DAT", "old");
  tmp.Write("src/.00INDEX.old-" + dead + "/" + kIndexListName, IndexListText({{"0CDDIR.DAT", "old"}}));
  tmp.Write("src/.00INDEX.new-1/0CDDIR.DAT", "process 1 is always running");
  ASSERT_EQ(RunTool({src.string(), "--no-progress"}).rc, 0);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(src)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"00INDEX", "a", ".00INDEX.new-1"}));
}

// An index of mkindex's copied with lower-case names is still its own.
TEST(MkindexCli, LowerCaseIndexFolderIsReplacedNotDoubled) {
  test::TempDir tmp;
  tmp.Write("src/a/one.txt", "1");
  ASSERT_EQ(RunTool({(tmp.path() / "src").string(), "--no-progress"}).rc, 0);
  fs::rename(tmp.path() / "src" / "00INDEX", tmp.path() / "00index");
  ASSERT_TRUE(LowerCaseTree(tmp.path() / "00index").Ok());
  fs::rename(tmp.path() / "00index", tmp.path() / "src" / "00index");
  tmp.Write("src/a/two.txt", "2");
  ASSERT_EQ(RunTool({(tmp.path() / "src").string(), "--no-progress"}).rc, 0);
  EXPECT_EQ(IndexFolderOf(tmp.path() / "src"), tmp.path() / "src" / "00index");
  EXPECT_FALSE(fs::exists(tmp.path() / "src" / "00INDEX"));
  EXPECT_EQ(fs::file_size(tmp.path() / "src" / "00index" / "0CDINDEX.DAT"), 2 * 83u);
  for (const auto& e : fs::directory_iterator(tmp.path() / "src" / "00index"))
    EXPECT_EQ(e.path().filename().string(), UpperCase(e.path().filename().string())) << "old file left";
}

// Whatever stands where the index goes and is not an index of mkindex's
// stops the run before anything is written; the tree stays as it was, byte
// for byte, links and what they lead to included.
TEST(MkindexCli, NothingOfTheUsersInTheIndexPlaceIsReplaced) {
  const struct {
    const char* name;
    std::function<void(const test::TempDir&)> prepare;
    bool out;  // the place is --out DIR rather than the tree
    const char* err;
  } cases[] = {
      {"a file 00INDEX", [](const test::TempDir& t) { t.Write("src/00INDEX", "my notes\n"); }, false, "is a file"},
      {"a file 00index", [](const test::TempDir& t) { t.Write("src/00index", "my notes\n"); }, false, "is a file"},
      {"a file in --out", [](const test::TempDir& t) { t.Write("out/00Index", "mine"); }, true, "is a file"},
      {"a link to a folder",
       [](const test::TempDir& t) {
         t.Write("elsewhere/KEEP.TXT", "keep");
         fs::create_directory_symlink(t.path() / "elsewhere", t.path() / "src" / "00INDEX");
       },
       false, "is a symbolic link"},
      {"a broken link",
       [](const test::TempDir& t) { fs::create_symlink(t.path() / "nowhere", t.path() / "src" / "00INDEX"); }, false,
       "is a symbolic link"},
      {"a folder of the user's",
       [](const test::TempDir& t) { t.Write("src/00INDEX/NOTES.TXT", "notes"); }, false,
       "holds files that mkindex did not write"},
      {"another disc's index",
       [](const test::TempDir& t) { t.Write("src/00INDEX/0CDDIR.DAT", std::string(120, 'x')); }, false,
       "holds files that mkindex did not write"},
      {"a note added to mkindex's index",
       [](const test::TempDir& t) {
         ASSERT_EQ(RunTool({(t.path() / "src").string(), "--no-progress"}).rc, 0);
         t.Write("src/00INDEX/NOTES.TXT", "notes");
       },
       false, "00INDEX/NOTES.TXT is no file of the index that mkindex wrote"},
      {"a folder added to mkindex's index",
       [](const test::TempDir& t) {
         ASSERT_EQ(RunTool({(t.path() / "src").string(), "--no-progress"}).rc, 0);
         t.Write("src/00INDEX/OLD/A.TXT", "a");
       },
       false, "00INDEX/OLD is no file of the index"},
      {"a group file edited by hand",
       [](const test::TempDir& t) {
         ASSERT_EQ(RunTool({(t.path() / "src").string(), "--no-progress"}).rc, 0);
         t.Write("src/00INDEX/0CDDIR.GRP", "ATTRIB 23\r\nMY OWN\r\n  0 Root\r\n");
       },
       false, "00INDEX/0CDDIR.GRP was changed after mkindex wrote it"},
      {"two index folders",
       [](const test::TempDir& t) {
         ASSERT_EQ(RunTool({(t.path() / "src").string(), "--no-progress"}).rc, 0);
         fs::create_directory(t.path() / "src" / "00index");
       },
       false, "both stand where the index goes"},
  };
  for (const auto& c : cases) {
    test::TempDir tmp;
    tmp.Write("src/a/one.txt", "1");
    c.prepare(tmp);
    const auto before = test::FolderContents(tmp.path());
    std::vector<std::string> args = {(tmp.path() / "src").string(), "--no-progress"};
    if (c.out) args.insert(args.end(), {"--out", (tmp.path() / "out").string()});
    const Result r = RunTool(args);
    EXPECT_EQ(r.rc, 1) << c.name;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("mkindex: move it away or remove it to index here, or write the index elsewhere with --out DIR\n"
                         "mkindex: no index written\n"),
              std::string::npos)
        << c.name << ": " << r.err;
    EXPECT_EQ(test::FolderContents(tmp.path()), before) << c.name;
  }
  // An empty folder holds nothing to lose.
  test::TempDir tmp;
  tmp.Write("src/a/one.txt", "1");
  fs::create_directory(tmp.path() / "src" / "00INDEX");
  ASSERT_EQ(RunTool({(tmp.path() / "src").string(), "--no-progress"}).rc, 0);
  EXPECT_TRUE(fs::exists(tmp.path() / "src" / "00INDEX" / "0CDINDEX.DAT"));
}

// The reason of a failed write is named on a line of its own.
TEST(MkindexCli, AFailedWriteNamesItsCause) {
  test::TempDir tmp;
  tmp.Write("src/a/one.txt", "1");
  tmp.Write("src/a/FILES.BBS", "ONE.TXT " + std::string(400, 'd') + "\n");
  const test::ChildRun run = test::RunInChild(
      [&](std::string& text) {
        const Result r = RunTool({(tmp.path() / "src").string(), "--no-progress", "--out", (tmp.path() / "out").string()});
        text = r.err;
        return r.rc;
      },
      {.dropRights = false, .largestFile = 200});
  EXPECT_EQ(run.code, 1) << run.text;
  EXPECT_NE(run.text.find("mkindex: cannot write "), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("\nmkindex: File too large\nmkindex: no index written\n"), std::string::npos) << run.text;
  EXPECT_FALSE(fs::exists(tmp.path() / "out" / "00INDEX"));
}

TEST(MkindexCli, ScanCommandOutputBecomesTheReport) {
  test::TempDir tmp;
  tmp.Write("src/game.zip", test::MakeZip(tmp.path() / "s.zip", {{"a.txt", "a"}}, 0));
  tmp.Write("src/note.txt", "not an archive, not scanned");
  ASSERT_EQ(RunTool({(tmp.path() / "src").string(), "--no-progress", "--scan-command", "echo 'SCAN: ok' {}"}).rc, 0);
  const test::ReadIndex index(tmp.path() / "src" / "00INDEX");
  for (const auto& f : index.Files) {
    const RefRecord& r = index.Ref(f.RefNo);
    if (f.Name == "GAME.ZIP") {
      EXPECT_EQ(index.ReportOf(r), "SCAN: ok " + (tmp.path() / "src" / "game.zip").string() + "\r");
      EXPECT_EQ(r.ReportOfs, 1);
    } else {
      EXPECT_EQ(r.ReportLen, 0);
    }
  }
  const Result bad = RunTool({(tmp.path() / "src").string(), "--no-progress", "--scan-command", "/no/such/scanner"});
  EXPECT_EQ(bad.rc, 0);
  EXPECT_NE(bad.err.find("scan command failed"), std::string::npos) << bad.err;
}

// How a scanner ends decides what is kept: its words as the report when it
// found nothing (0) or something (1, said in words); otherwise the failure
// is reported and no report is stored. A report cut to its field says so.
TEST(MkindexCli, ScannerOutcomes) {
  const std::string many = "sh -c 'i=0; while [ $i -lt 8000 ]; do echo line $i of the report; i=$((i+1)); done' {}";
  const struct {
    std::string scanner;
    const char* report;   // the start of the stored report; "" for none
    const char* warning;  // a line of mkindex's report; "" for none
  } cases[] = {
      {"sh -c 'echo clean; exit 0' {}", "clean\r", ""},
      {"sh -c 'echo FOUND Eicar; exit 1' {}", "FOUND Eicar\r", ""},
      {"sh -c 'exit 0' {}", "", ""},
      {"sh -c 'echo LibClamAV Error: cannot open database >&2; exit 2' {}", "",
       "game.zip: scan command failed: exit status 2: LibClamAV Error: cannot open database\n"},
      {"sh -c 'exit 50' {}", "", "game.zip: scan command failed: exit status 50, no output\n"},
      {"sh -c 'exit 1' {}", "", "game.zip: scan command failed: exit status 1, a finding without a report\n"},
      {many, "line 0 of the report\r",
       "game.zip: the scanner's report is longer than the 65535 bytes an archive's report holds; cut after 65"},
  };
  for (const auto& c : cases) {
    test::TempDir tmp;
    tmp.Write("src/game.zip", test::MakeZip(tmp.path() / "s.zip", {{"a.txt", "a"}}, 0));
    const Result r = RunTool({(tmp.path() / "src").string(), "--no-progress", "--scan-command", c.scanner});
    ASSERT_EQ(r.rc, 0) << c.scanner << ": " << r.err;
    const test::ReadIndex index(tmp.path() / "src" / "00INDEX");
    ASSERT_EQ(index.Files.size(), 1u);
    const std::string report = index.ReportOf(index.Ref(index.Files[0].RefNo));
    EXPECT_EQ(report.substr(0, std::strlen(c.report)), c.report) << c.scanner;
    if (*c.report == '\0') {
      EXPECT_EQ(report, "") << c.scanner;
    }
    if (*c.warning != '\0') {
      EXPECT_NE(r.err.find(std::string("mkindex: warning: ") + c.warning), std::string::npos) << c.scanner << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, "") << c.scanner;
    }
  }
}

// A tree that loses folders or files while it is read: the index is written,
// what is gone is named, and the exit status says that the index may not
// match the tree.
TEST(MkindexCli, ATreeThatChangesWhileItIsReadIsSaid) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  tmp.Write("src/a/game.zip", test::MakeZip(tmp.path() / "s.zip", {{"a.txt", "a"}}, 0));
  tmp.Write("src/b/one.txt", "1");
  tmp.Write("src/b/two.txt", "2");
  tmp.Write("src/c/three.txt", "3");
  // The scanner of the first archive takes folder b and a file of c away.
  const std::string scanner = "sh -c 'rm -rf " + (src / "b").string() + " " + (src / "c" / "three.txt").string() + "' {}";
  const Result r = RunTool({src.string(), "--no-progress", "--quiet", "--scan-command", scanner});
  EXPECT_EQ(r.rc, 3) << r.err;
  EXPECT_EQ(r.err,
            "mkindex: changed: b/: gone while the tree was read\n"
            "mkindex: changed: c/three.txt: gone while the tree was read\n"
            "mkindex: the tree changed while it was read; the index may lack or list what changed: run mkindex again\n");
  EXPECT_TRUE(fs::exists(src / "00INDEX" / "0CDINDEX.DAT"));
  // Unchanged, it is a run like any other.
  tmp.Write("src/b/one.txt", "1");
  tmp.Write("src/c/three.txt", "3");
  EXPECT_EQ(RunTool({src.string(), "--no-progress", "--quiet"}).rc, 0);
}

// A scanner that never ends, or never stops talking, is stopped at the time
// limit; the archive is indexed without a report and the run goes on.
TEST(MkindexCli, ScanCommandThatNeverEndsIsStopped) {
  test::TempDir tmp;
  tmp.Write("src/game.zip", test::MakeZip(tmp.path() / "s.zip", {{"a.txt", "a"}}, 0));
  for (const char* scanner : {"sh -c 'sleep 600' {}", "yes infected"}) {
    const Result r = RunTool(
        {(tmp.path() / "src").string(), "--no-progress", "--scan-timeout", "1", "--scan-command", scanner});
    ASSERT_EQ(r.rc, 0) << scanner << ": " << r.err;
    EXPECT_NE(r.err.find("game.zip: scan command failed: no end within 1 s; stopped"), std::string::npos)
        << scanner << ": " << r.err;
    const test::ReadIndex index(tmp.path() / "src" / "00INDEX");
    ASSERT_EQ(index.Files.size(), 1u);
    EXPECT_EQ(index.Ref(index.Files[0].RefNo).ReportLen, 0) << scanner;
  }
  const struct {
    std::vector<std::string> args;
    const char* err;
  } bad[] = {{{"a", "--scan-timeout", "0"}, "--scan-timeout needs"}, {{"a", "--scan-timeout", "x"}, "--scan-timeout needs"}};
  for (const auto& c : bad) {
    const Result r = RunTool(c.args);
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// A fake scanner: a shell script in the test's folder.
std::string Scanner(const test::TempDir& tmp, const std::string& name, const std::string& body) {
  const fs::path script = tmp.Write(name, "#!/bin/sh\n" + body);
  fs::permissions(script, fs::perms::owner_all);
  return script.string();
}

// A scanner that cannot be started says so once, and no other archive is
// tried; a scanner that starts and exits with 127 is tried on every archive.
TEST(MkindexCli, ScannerThatCannotStartIsTriedOnce) {
  test::TempDir tmp;
  for (const char* name : {"src/a.zoo", "src/b.zoo", "src/c.zoo"}) tmp.Write(name, "x");
  const std::string log = (tmp.path() / "log").string();
  const fs::path noExec = tmp.Write("noexec.sh", "#!/bin/sh\necho \"$1\" >> " + log + "\n");
  fs::permissions(noExec, fs::perms::owner_read | fs::perms::owner_write);
  // A script whose interpreter does not exist cannot be started either.
  const fs::path badShell = tmp.Write("badshell.sh", "#!/no/such/shell\necho \"$1\" >> " + log + "\n");
  fs::permissions(badShell, fs::perms::owner_all);
  const struct {
    std::string program;
    const char* why;
  } cases[] = {
      {"/no/such/scanner", "No such file or directory"},
      {noExec.string(), "Permission denied"},
      {badShell.string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    const Result r = RunTool({(tmp.path() / "src").string(), "--no-progress", "--scan-command", c.program + " {}"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "mkindex: warning: a.zoo: scan command failed: cannot start " + c.program + " (" + c.why +
                         "); scanning stopped, 2 more archives not scanned\n");
  }
  EXPECT_FALSE(fs::exists(log));

  // Exit status 127 of a scanner that ran is its own failure on that archive:
  // each is reported, none stops the others, and none keeps a report.
  const std::string exits = Scanner(tmp, "exits.sh", "echo \"failed on $1\"\nexit 127\n");
  const Result r = RunTool({(tmp.path() / "src").string(), "--no-progress", "--scan-command", exits + " {}"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string expected;
  for (const char* name : {"a.zoo", "b.zoo", "c.zoo"})
    expected += std::string("mkindex: warning: ") + name + ": scan command failed: exit status 127: failed on " +
                (tmp.path() / "src" / name).string() + "\n";
  EXPECT_EQ(r.err, expected);
  const test::ReadIndex index(tmp.path() / "src" / "00INDEX");
  ASSERT_EQ(index.Files.size(), 3u);
  for (const auto& f : index.Files) EXPECT_EQ(index.Ref(f.RefNo).ReportLen, 0);
}

// Three time-outs in a row stop the scanning; a scan that ends between
// two time-outs starts the count anew.
TEST(MkindexCli, ThreeTimeOutsInARowStopTheScanning) {
  test::TempDir tmp;
  for (const char* name : {"a1slow", "a2fast", "a3slow", "a4slow", "a5slow", "a6fast", "a7slow"})
    tmp.Write(std::string("src/") + name + ".zoo", "x");
  const fs::path log = tmp.path() / "log";
  const std::string scanner = Scanner(tmp, "scan.sh",
                                      "echo \"$1\" >> " + log.string() + "\n"
                                      "case \"$1\" in *slow*) exec sleep 600;; esac\n"
                                      "echo clean\n");
  const Result r = RunTool(
      {(tmp.path() / "src").string(), "--no-progress", "--scan-timeout", "1", "--scan-command", scanner + " {}"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string expected;
  for (const char* name : {"a1slow", "a3slow", "a4slow", "a5slow"})
    expected += std::string("mkindex: warning: ") + name + ".zoo: scan command failed: no end within 1 s; stopped\n";
  expected += "mkindex: warning: scan command: no end on 3 archives in a row; scanning stopped, 2 more archives not scanned\n";
  EXPECT_EQ(r.err, expected);
  std::string scanned;
  for (const char* name : {"a1slow", "a2fast", "a3slow", "a4slow", "a5slow"})
    scanned += (tmp.path() / "src" / name).string() + ".zoo\n";
  EXPECT_EQ(test::ReadHostFile(log), scanned);
  const test::ReadIndex index(tmp.path() / "src" / "00INDEX");
  for (const auto& f : index.Files)
    EXPECT_EQ(index.ReportOf(index.Ref(f.RefNo)), f.Name == "A2FAST.ZOO" ? "clean\r" : "") << f.Name;
}

TEST(ScanCommand, SplitsWordsAndShapesReports) {
  std::vector<std::string> words;
  ASSERT_TRUE(SplitCommand("clamscan  --no-summary 'a b' \"c d\"e {}", words));
  EXPECT_EQ(words, (std::vector<std::string>{"clamscan", "--no-summary", "a b", "c de", "{}"}));
  EXPECT_FALSE(SplitCommand("bad 'quote", words));
  EXPECT_EQ(ReportText("one\ntwo\r\nthree"), "one\rtwo\rthree\r");
  EXPECT_EQ(ReportText(""), "");
  const std::string longText(70000, 'x');
  EXPECT_LE(ReportText(std::string(40000, 'a') + "\n" + longText).size(), 65535u);
}

}  // namespace
}  // namespace quarnex
