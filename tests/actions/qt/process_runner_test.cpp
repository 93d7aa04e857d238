/*
 * Starts real shell scripts, and a small .COM program where DOSBox is installed, through
 * ProgramRunner and ProcessRunner, and checks the outcomes that come back. The children report by
 * writing files into mapped folders, which the tests read afterwards. A waited run blocks its
 * caller while the Qt event loop keeps turning, so whatever must happen during the wait is set up
 * beforehand with timers. Calling EndAllWaits makes open waits return Aborted and refuses later
 * starts, so a test calls it as its last act on the runner.
 */
#include "actions/qt/process_runner.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <string>
#include <set>
#include <vector>

#include "actions/program_runner.hpp"
#include "actions/runner_fixture.hpp"
#include "support/image_drive.hpp"
#include "support/scripted_ui.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;
using qt::ProcessRunner;

// Real children started through the whole chain: DOS command, plan, QProcess.
class ChildProcesses : public RunnerFixture {
 protected:
  ChildProcesses() {
    // A test that went wrong ends its waits instead of hanging the suite.
    watchdog.setSingleShot(true);
    // A stuck child then shows up as an Aborted outcome and a failed expectation. The 90 s lie
    // above the 60 s that the longest scripts sleep.
    QObject::connect(&watchdog, &QTimer::timeout, [this] { processes.EndAllWaits(); });
    watchdog.start(90'000);
  }

  // Calls f every 20 ms from the event loop until it returns true.
  void WhenTrue(std::function<bool()> f) {
    // The runner is the parent, so a timer whose condition never comes true is deleted with it.
    // The lambda copies f because WhenTrue has returned before the first tick.
    auto* timer = new QTimer(&processes);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
      // The timer is still emitting its signal here, so a direct delete would destroy the sender
      // in the middle of its own call.
      if (f()) timer->deleteLater();
    });
    timer->start(20);
  }

  static bool Exists(const fs::path& p) {
    // The error_code overload answers false when the lookup fails, where the plain one would throw
    // out of a timer callback.
    std::error_code ec;
    return fs::exists(p, ec);
  }

  static bool ProcessIsGone(const fs::path& pidFile) {
    const pid_t pid = static_cast<pid_t>(std::stol(ReadHostFile(pidFile)));
    // Signal 0 delivers nothing and only asks whether the pid exists. Another error such as EPERM
    // would mean a living process, hence the check for ESRCH. An ended child that nobody has
    // reaped still counts as existing, so this also proves the reaping.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
  }

  ScriptedUi ui;
  ProcessRunner processes;
  ProgramRunner runner{dos, ui, processes, std::nullopt};
  // Declared last and so destroyed first: its callback uses processes, which must still exist for
  // as long as the timer can fire.
  QTimer watchdog;
};

TEST_F(ChildProcesses, ATwoSecondChildRunsWhileTheEventLoopKeepsTimersFiring) {
  WriteScript(work, "bin/nap", "sleep 2");
  int ticks = 0;
  int waitsSeen = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    // Keeps the highest count seen, since the count is back at 0 by the time RunAndWait has
    // returned.
    waitsSeen = std::max(waitsSeen, processes.RunningWaits());
  });
  timer.start(100);
  EXPECT_EQ(runner.RunAndWait("E:\\BIN\\NAP"), ProgramOutcome::Ended);
  // Two seconds leave time for about 20 ticks of 100 ms; asking for 2 leaves room for a loaded
  // machine.
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(waitsSeen, 1);
  EXPECT_EQ(processes.RunningWaits(), 0);
}

TEST_F(ChildProcesses, TheWaitingCallerLetsOtherWorkFinishWhatTheChildNeeds) {
  // The child ends only once the event loop has made its flag.
  WriteScript(work, "bin/waitflag",
              "i=0\nwhile [ ! -e \"$1\" ]; do sleep 0.02; i=$((i+1)); [ $i -gt 3000 ] && exit 3; done\n"
              "echo seen > \"$2\"");
  // Fires only once an event loop runs, which is inside RunAndWait. If the wait blocked the
  // thread, FLAG would not appear and the script would give up after 3000 rounds of 20 ms, about
  // 60 s, without writing SEEN.
  QTimer::singleShot(0, [this] { work.Write("FLAG", "1"); });
  EXPECT_EQ(runner.RunAndWait("E:\\BIN\\WAITFLAG E:\\FLAG E:\\SEEN"), ProgramOutcome::Ended);
  EXPECT_EQ(ReadHostFile(work.path() / "SEEN"), "seen\n");
}

TEST_F(ChildProcesses, APathWithBlanksQuotesAndSemicolonsArrivesAsOneArgument) {
  const fs::path out = work.path() / "args.txt";
  WriteScript(work, "bin/echoargs", "{ echo \"$#\"; printf '%s\\n' \"$@\"; pwd; } > '" + out.string() + "'");
  // A shell anywhere on the way would split this name at the blanks and semicolon or expand $HOME
  // and `id`, and the printed argument would differ.
  const std::string folder = "a b \"c\"; d $HOME `id` & e";
  const fs::path file = disc.Write(folder + "/FILE.TXT", "text");
  EXPECT_EQ(runner.RunExternal("E:\\BIN\\ECHOARGS.EXE -v", "D:\\" + folder + "\\FILE.TXT", true), ProgramOutcome::Ended);
  // Two arguments, -v and the host path of the file, then the working directory, which is the
  // file's folder and not the program's.
  EXPECT_EQ(ReadHostFile(out), "2\n-v\n" + file.string() + "\n" + file.parent_path().string() + "\n");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ChildProcesses, QuittingDuringTheWaitLetsTheCallerRemoveItsTemporaryFile) {
  const fs::path pidFile = work.path() / "pid";
  // With exec the sleep takes over the shell's pid, so the number in the file is that of the
  // process that has to go. Without it, ending the shell could leave the sleep running unnoticed.
  WriteScript(work, "bin/viewer", "echo $$ > '" + pidFile.string() + "'\nexec sleep 60");
  std::vector<std::string> order;
  WhenTrue([&] {
    // The shell creates the file before echo fills it, so existence alone could leave an empty pid
    // for ProcessIsGone, where std::stol would throw.
    if (!Exists(pidFile) || ReadHostFile(pidFile).empty()) return false;
    processes.EndAllWaits([&] { order.push_back("program ends"); });
    return true;
  });

  // What an archive member's action does: extract, show, remove.
  const fs::path member = work.Write("0ZIPTEMP/PUSS.GIF", "GIF89a");
  const ProgramOutcome outcome = runner.RunExternal("E:\\BIN\\VIEWER", "E:\\0ZIPTEMP\\PUSS.GIF", true);
  fs::remove(member);
  order.push_back("caller cleaned up");

  EXPECT_EQ(outcome, ProgramOutcome::Aborted);
  EXPECT_FALSE(Exists(member));
  EXPECT_TRUE(ProcessIsGone(pidFile));
  // The callback may still be pending when RunExternal returns, so the event loop has to turn
  // until it has added the second entry.
  EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 10'000));
  EXPECT_EQ(order, (std::vector<std::string>{"caller cleaned up", "program ends"}));
}

TEST_F(ChildProcesses, QuittingEndsNestedWaitsInnermostFirst) {
  const fs::path outerPid = work.path() / "outer.pid";
  const fs::path innerPid = work.path() / "inner.pid";
  WriteScript(work, "bin/outer", "echo $$ > '" + outerPid.string() + "'\nexec sleep 60");
  WriteScript(work, "bin/inner", "echo $$ > '" + innerPid.string() + "'\nexec sleep 60");
  std::vector<std::string> order;
  int done = 0;
  // Another window's command starts a second wait inside the first one.
  WhenTrue([&] {
    if (!Exists(outerPid)) return false;
    // The inner wait starts from an event of its own. Started directly, it would block inside the
    // polled function, and the poll timer could fire again in the nested loop before true was
    // returned.
    QTimer::singleShot(0, [&] {
      const ProgramOutcome inner = runner.RunAndWait("E:\\BIN\\INNER");
      order.push_back(inner == ProgramOutcome::Aborted ? "inner aborted" : "inner other");
    });
    return true;
  });
  WhenTrue([&] {
    if (!Exists(innerPid) || ReadHostFile(innerPid).empty() || processes.RunningWaits() != 2) return false;
    processes.EndAllWaits([&] { ++done; });
    return true;
  });
  // The inner RunAndWait runs on the stack above this call, so this one cannot return before the
  // inner one has.
  const ProgramOutcome outer = runner.RunAndWait("E:\\BIN\\OUTER");
  order.push_back(outer == ProgramOutcome::Aborted ? "outer aborted" : "outer other");

  EXPECT_EQ(order, (std::vector<std::string>{"inner aborted", "outer aborted"}));
  EXPECT_TRUE(ProcessIsGone(outerPid));
  EXPECT_TRUE(ProcessIsGone(innerPid));
  EXPECT_TRUE(QTest::qWaitFor([&] { return done == 1; }, 10'000));
  // One more turn of the loop gives a wrongly repeated callback the chance to raise done to 2.
  QCoreApplication::processEvents();
  EXPECT_EQ(done, 1);
}

TEST_F(ChildProcesses, OnceQuittingNothingMoreIsStarted) {
  WriteScript(work, "bin/touch", "echo ran > \"$1\"");
  bool done = false;
  // No wait is open here, yet the callback must still come and the runner must count as quitting
  // at once.
  processes.EndAllWaits([&] { done = true; });
  EXPECT_TRUE(processes.IsQuitting());
  EXPECT_EQ(runner.RunAndWait("E:\\BIN\\TOUCH E:\\RAN1"), ProgramOutcome::Aborted);
  EXPECT_EQ(runner.RunExternal("E:\\BIN\\TOUCH", "E:\\RAN2", false), ProgramOutcome::Aborted);
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
  QTest::qWait(200);  // room for a child that should not have been started
  EXPECT_FALSE(Exists(work.path() / "RAN1"));
  EXPECT_FALSE(Exists(work.path() / "RAN2"));
}

TEST_F(ChildProcesses, AProgramTheHostCannotStartFailsQuietly) {
  work.Write("bin/data", "not a program, no exec bit");
  EXPECT_EQ(runner.RunAndWait("E:\\BIN\\DATA"), ProgramOutcome::StartFailed);
  work.Write("FILE.TXT", "x");
  EXPECT_EQ(runner.RunExternal("E:\\BIN\\DATA", "E:\\FILE.TXT", false), ProgramOutcome::StartFailed);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ChildProcesses, AViewerNobodyWaitsForRunsOnItsOwn) {
  // The child sleeps first, so that RunExternal has normally returned before the .seen file
  // appears.
  WriteScript(work, "bin/viewer", "sleep 0.3\npwd > \"$1.seen\"");
  const fs::path file = disc.Write("PICS/CAT.GIF", "GIF89a");
  EXPECT_EQ(runner.RunExternal("E:\\BIN\\VIEWER", "D:\\PICS\\CAT.GIF", false), ProgramOutcome::Started);
  EXPECT_EQ(processes.RunningWaits(), 0);
  const fs::path seen = file.string() + ".seen";
  ASSERT_TRUE(QTest::qWaitFor([&] { return Exists(seen) && !ReadHostFile(seen).empty(); }, 20'000));
  EXPECT_EQ(ReadHostFile(seen), file.parent_path().string() + "\n");
}

TEST_F(ChildProcesses, TheViewersWaitForTheirHelpersThroughTheSameRunner) {
  const fs::path tool = WriteScript(work, "bin/conv", "echo \"$1\" > \"$2\"");
  // Goes through the launcher interface with a ready host plan, so no DOS name is resolved on this
  // path.
  ProcessLauncher& port = processes;
  auto helper = [&](const fs::path& program, std::vector<std::string> arguments) {
    return port.Launch(LaunchPlan{program, std::move(arguments), work.path()}, ShowMode::Minimized, true);
  };
  const fs::path out = work.path() / "out file";
  EXPECT_EQ(helper(tool, {"in put.gif", out.string()}), ProgramOutcome::Ended);
  EXPECT_EQ(ReadHostFile(out), "in put.gif\n");
  EXPECT_EQ(helper(work.path() / "missing", {}), ProgramOutcome::StartFailed);

  const fs::path pidFile = work.path() / "pid";
  const fs::path slow = WriteScript(work, "bin/slow", "echo $$ > '" + pidFile.string() + "'\nexec sleep 60");
  WhenTrue([&] {
    if (!Exists(pidFile) || ReadHostFile(pidFile).empty()) return false;
    processes.EndAllWaits();
    return true;
  });
  EXPECT_EQ(helper(slow, {}), ProgramOutcome::Aborted);
  EXPECT_TRUE(ProcessIsGone(pidFile));
}

// A .COM program that writes its command tail into RESULT.TXT of its
// current directory: int 21h create, write, close, exit.
std::string TailProgram() {
  const unsigned char code[] = {
      0xB4, 0x3C, 0x31, 0xC9, 0xBA, 0x28, 0x01, 0xCD, 0x21,  // create RESULT.TXT
      0x72, 0x18,                                            // jc fail
      0x89, 0xC3, 0xB4, 0x40, 0x30, 0xED, 0x8A, 0x0E, 0x80, 0x00, 0xBA, 0x81, 0x00, 0xCD, 0x21,  // write tail
      0xB4, 0x3E, 0xCD, 0x21,                                // close
      0xB8, 0x00, 0x4C, 0xCD, 0x21,                          // exit 0
      0xB8, 0x01, 0x4C, 0xCD, 0x21,                          // fail: exit 1
  };
  // The explicit size matters because the code contains zero bytes, at which a C-string
  // constructor would stop.
  std::string program(reinterpret_cast<const char*>(code), sizeof code);
  // The length of 11 counts the closing NUL, which DOS needs at the end of a file name. The name
  // has to stay directly behind the code, which refers to it by a fixed address.
  program += std::string("RESULT.TXT\0", 11);
  return program;
}

// Sets environment variables for the test's lifetime.
class ScopedEnvironment {
 public:
  void Set(const char* name, const QByteArray& value) {
    // Saved before the change. The name pointer is kept, not the text, so callers pass literals.
    // An unset and an empty variable both read as an empty value, hence the separate flag.
    saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv(name, value);
  }
  ~ScopedEnvironment() {
    // Backwards, so that a variable set twice ends with its first saved value: with A replaced by
    // B and then C, this puts back B and then A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->wasSet) {
        qputenv(it->name, it->value);
      } else {
        qunsetenv(it->name);
      }
    }
  }

 private:
  struct Saved {
    const char* name;
    QByteArray value;
    bool wasSet;
  };
  std::vector<Saved> saved_;
};

TEST_F(ChildProcesses, ADotComProgramRunsInDosbox) {
  const auto dosbox = FindDosbox();
  if (!dosbox) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
  TempDir home;  // DOSBox writes its configuration there
  // Declared after home, so HOME is restored before that folder object is destroyed.
  ScopedEnvironment environment;
  environment.Set("HOME", QByteArray::fromStdString(home.path().string()));
  environment.Set("SDL_VIDEODRIVER", "dummy");
  environment.Set("SDL_AUDIODRIVER", "dummy");

  // The mounted folder has a blank in its host name; the DOS side sees F:.
  work.Write("dos prog/tail.com", TailProgram());
  work.Write("dos prog/HELLO.TXT", "hello");
  dos.MapDrive('F', work.path() / "dos prog");
  ProgramRunner withDosbox(dos, ui, processes, dosbox);
  EXPECT_EQ(withDosbox.RunExternal("F:\\TAIL.COM /X", "F:\\HELLO.TXT", true), ProgramOutcome::Ended);
  EXPECT_EQ(ReadHostFile(work.path() / "dos prog" / "RESULT.TXT"), " /X HELLO.TXT");
  EXPECT_TRUE(ui.messages.empty());

  // A file outside the program's folder cannot be named on its command line.
  work.Write("ELSEWHERE.TXT", "x");
  EXPECT_EQ(withDosbox.RunExternal("F:\\TAIL.COM", "E:\\ELSEWHERE.TXT", true), ProgramOutcome::ProgramNotFound);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, "Ext. program not found: F:\\TAIL.COM");
}

TEST_F(ChildProcesses, ADotComProgramOnADiscImageRunsInDosboxFromAHostCopy) {
  const auto dosbox = FindDosbox();
  if (!dosbox) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
  TempDir home;
  ScopedEnvironment environment;
  environment.Set("HOME", QByteArray::fromStdString(home.path().string()));
  environment.Set("SDL_VIDEODRIVER", "dummy");
  environment.Set("SDL_AUDIODRIVER", "dummy");

  TempDir tools, pictures;
  tools.Write("TOOLS/TAIL.COM", TailProgram());
  pictures.Write("PICS/Long Picture Name.gif", "GIF89a");
  ImageDrive toolDisc, pictureDisc;
  if (const std::string why = toolDisc.Map(dos, 'E', tools.path()); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = pictureDisc.Map(dos, 'G', pictures.path()); !why.empty()) GTEST_SKIP() << why;
  // Host copies go to the temporary folder the second drive set; the first
  // one's folder holds the second's own folders, and DOSBox's sound library
  // leaves a pulse-* folder of its own. What the runner adds must go again.
  const fs::path temp = std::getenv("TMPDIR");
  const auto entries = [&temp] {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(temp)) {
      const std::string rel = fs::relative(e.path(), temp).string();
      if (rel.rfind("pulse-", 0) != 0) names.insert(rel);
    }
    return names;
  };
  // Taken after both images are mapped, so that their own folders are in this set and in the later
  // ones alike.
  const std::set<std::string> before = entries();

  // Reads what the program wrote before its folder goes.
  class Peek : public ProcessLauncher {
   public:
    explicit Peek(ProcessLauncher& real) : real_(real) {}
    std::string result;
    bool folderThere = false;
    ProgramOutcome Launch(const LaunchPlan& plan, ShowMode show, bool wait) override {
      // The runner's host copy still exists when the real launch returns and is gone once
      // RunExternal has returned, so this is the place to read RESULT.TXT.
      const ProgramOutcome outcome = real_.Launch(plan, show, wait);
      folderThere = fs::is_directory(plan.workingDirectory);
      result = ReadHostFile(plan.workingDirectory / "RESULT.TXT");
      return outcome;
    }

   private:
    ProcessLauncher& real_;
  } peek(processes);
  ProgramRunner withDosbox(dos, ui, peek, dosbox);
  // The file on another image arrives beside the program under an 8.3 name.
  EXPECT_EQ(withDosbox.RunExternal("E:\\TOOLS\\TAIL.COM /X", "G:\\PICS\\Long Picture Name.gif", true),
            ProgramOutcome::Ended);
  EXPECT_TRUE(peek.folderThere);
  // The blanks go, the letters become capitals and the base name is cut to 8: Long Picture
  // Name.gif becomes LONGPICT.GIF.
  EXPECT_EQ(peek.result, " /X LONGPICT.GIF");
  EXPECT_TRUE(ui.messages.empty());
  // A waited run leaves no copy behind.
  EXPECT_EQ(entries(), before);

  // A file of a host folder is copied too; a name without extension finds the .COM.
  work.Write("dos prog/HELLO.TXT", "hello");
  dos.MapDrive('F', work.path() / "dos prog");
  EXPECT_EQ(withDosbox.RunExternal("E:\\TOOLS\\TAIL", "F:\\HELLO.TXT", true), ProgramOutcome::Ended);
  EXPECT_EQ(peek.result, " HELLO.TXT");
  EXPECT_EQ(entries(), before);

  // A missing file on the image is the usual problem with the disc.
  EXPECT_EQ(withDosbox.RunExternal("E:\\TOOLS\\TAIL.COM", "G:\\PICS\\NONE.GIF", true),
            ProgramOutcome::DirectoryInaccessible);
  EXPECT_EQ(entries(), before);
}

}  // namespace
}  // namespace quarnex::test
