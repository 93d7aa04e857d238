/*
 * Checks the way from a DOS command line to a host process. A line is split at blanks, the program
 * is looked up through the DOS drive map, and PlanLaunch turns DOS paths into host paths or into
 * commands for DOSBox. ProgramRunner then passes that plan to a ProcessLauncher, waits if asked,
 * and reports what went wrong. The lower steps are called directly on files in temporary folders,
 * while the runner gets launchers that only record, so no program is started. Where a drive is a
 * disc image, the tests also follow the host copies from their making to their removal.
 */
#include "actions/program_runner.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actions/runner_fixture.hpp"
#include "support/image_drive.hpp"
#include "support/scripted_ui.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The first word is the program and the rest are its arguments. Blanks and tabs at either end are
// dropped and a run of them counts as one separator, so the PICTCONV line gives exactly two
// arguments. A line with no word gives an empty program, not an error.
TEST(ParseDosCommandLine, SplitsAtRunsOfBlanks) {
  struct Case {
    const char* line;
    const char* program;
    Strings arguments;
  };
  const Case cases[] = {
      {"C:\\VIEW\\VPIC.EXE", "C:\\VIEW\\VPIC.EXE", {}},
      {"C:\\VIEW\\VPIC.EXE ", "C:\\VIEW\\VPIC.EXE", {}},  // as the viewer options store it
      {"C:\\VIEW\\VPIC.EXE /F /Q", "C:\\VIEW\\VPIC.EXE", {"/F", "/Q"}},
      {"  PICTCONV \t D:\\A.GIF   E:\\A.BMP ", "PICTCONV", {"D:\\A.GIF", "E:\\A.BMP"}},
      {"\"C:\\A B\\X.EXE\" Y", "\"C:\\A", {"B\\X.EXE\"", "Y"}},  // DOS has no quoting
      {"", "", {}},
      {"   ", "", {}},
  };
  for (const Case& c : cases) {
    const DosCommand command = ParseDosCommandLine(c.line);
    EXPECT_EQ(command.program, c.program) << c.line;
    EXPECT_EQ(command.arguments, c.arguments) << c.line;
  }
}

class ProgramLookup : public RunnerFixture {};

TEST_F(ProgramLookup, DosExecutablesAreKnownByHeaderOrName) {
  struct Case {
    const char* name;
    std::string bytes;
    bool dos;
  };
  // The length is given for "MZ" because a plain literal would end at its first zero byte. The ELF
  // literal is split because the E would otherwise be read as another digit of the hex escape.
  const Case cases[] = {
      {"A.EXE", std::string("MZ\0\0", 4), true},
      {"B.EXE", std::string("ZM\0\0", 4), true},
      {"C.COM", "\xB4\x4C\xCD\x21", true},  // a .COM has no header
      {"D.BAT", "@echo off\r\n", true},
      {"e.com", "x", true},
      {"F.EXE", "\x7f" "ELF\x02\x01", false},
      {"G", "#!/bin/sh\n", false},
      {"H.EXE", "M", false},  // too short for a header
      {"I.TXT", "MZ is a text here", true},  // the header decides, whatever the name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDosExecutable(work.Write(c.name, c.bytes)), c.dos) << c.name;
  }
  // A file that is not there is simply no DOS executable; the question raises no error.
  EXPECT_FALSE(IsDosExecutable(work.path() / "MISSING.EXE"));
}

TEST_F(ProgramLookup, FindsTheHostProgramBehindADosName) {
  // Kept in lower case and without extension, as host programs usually are, while the cases ask
  // for it by DOS names.
  const fs::path viewer = WriteScript(work, "bin/viewer", "exit 0");
  const fs::path both = WriteScript(work, "bin/unzip", "exit 0");
  // Stands beside the host's unzip, so that E:\BIN\UNZIP.EXE fits two files and the order of
  // preference shows.
  WriteMz(work, "bin/UNZIP.EXE");
  const fs::path dosOnly = WriteMz(work, "bin/GRASPRT.EXE");
  const fs::path com = work.Write("bin/tail.com", "\xCD\x20");
  const fs::path bat = work.Write("bin/GO.BAT", "echo\r\n");
  // A script under an .EXE name. It has no DOS header, so it must be run directly and not through
  // DOSBox.
  const fs::path elfExe = WriteScript(work, "bin/NATIVE.EXE", "exit 0");
  // Written without the permission to execute, unlike the scripts.
  work.Write("bin/notes", "not a program");
  fs::create_directories(work.path() / "bin" / "folder");

  struct Case {
    const char* dosName;
    fs::path host;  // empty: not found
    ProgramKind kind;
  };
  const Case cases[] = {
      {"E:\\BIN\\VIEWER", viewer, ProgramKind::Host},
      {"E:\\BIN\\VIEWER.EXE", viewer, ProgramKind::Host},       // X.EXE also finds x
      {"e:\\bin\\viewer.exe", viewer, ProgramKind::Host},
      {"E:\\BIN\\VIEWER.COM", viewer, ProgramKind::Host},
      {"E:\\BIN\\UNZIP.EXE", both, ProgramKind::Host},          // the host program wins
      {"E:\\BIN\\GRASPRT.EXE", dosOnly, ProgramKind::DosExecutable},
      {"E:\\BIN\\TAIL.COM", com, ProgramKind::DosExecutable},
      {"E:\\BIN\\TAIL", com, ProgramKind::DosExecutable},       // no extension: .COM, .EXE, .BAT
      {"E:\\BIN\\GO", bat, ProgramKind::DosExecutable},
      {"E:\\BIN\\GRASPRT", dosOnly, ProgramKind::DosExecutable},
      {"E:\\BIN\\NATIVE.EXE", elfExe, ProgramKind::Host},       // a host program under a DOS name
      {"E:\\BIN\\NOTES.EXE", {}, ProgramKind::Host},            // x must be runnable to stand for X.EXE
      {"E:\\BIN\\FOLDER", {}, ProgramKind::Host},
      {"E:\\BIN\\MISSING.EXE", {}, ProgramKind::Host},
      {"Q:\\UNMAPPED.EXE", {}, ProgramKind::Host},
      {"", {}, ProgramKind::Host},
  };
  for (const Case& c : cases) {
    const auto found = FindProgram(dos, c.dosName);
    // An empty host path marks a name that must not be found; its kind then has no meaning and is
    // not compared.
    if (c.host.empty()) {
      EXPECT_FALSE(found.has_value()) << c.dosName;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << c.dosName;
    EXPECT_EQ(found->hostPath, c.host) << c.dosName;
    EXPECT_EQ(found->kind, c.kind) << c.dosName;
  }
}

TEST_F(ProgramLookup, BareNamesAreLookedForInTheDosCurrentDirectory) {
  const fs::path pictconv = WriteScript(work, "prog/pictconv", "exit 0");
  // Without a drive and folder, the name can be found only through this directory. It also matches
  // the lower-case file.
  ASSERT_TRUE(dos.ChangeDirectory("E:\\PROG"));
  const auto found = FindProgram(dos, "PICTCONV");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->hostPath, pictconv);
}

TEST(FindDosbox, TakesTheFirstRunnableDosboxOnThePath) {
  TempDir a;
  TempDir b;
  // A file of the right name that comes first in the list but has no permission to execute, so the
  // search must go on past it.
  a.Write("dosbox", "not runnable");
  const fs::path runnable = b.Write("dosbox", "#!/bin/sh\n");
  fs::permissions(runnable, fs::perms::owner_all, fs::perm_options::add);
  // The list begins with a relative folder and an empty entry, and both have to be passed over
  // without ending the search.
  const std::string list = "relative/dir::" + a.path().string() + ":" + b.path().string();
  EXPECT_EQ(FindDosbox(list), runnable);
  EXPECT_FALSE(FindDosbox(a.path().string()).has_value());
  EXPECT_FALSE(FindDosbox("").has_value());
}

class LaunchPlanning : public RunnerFixture {
 protected:
  // Handed to PlanLaunch as the DOSBox to use and expected back as the plan's program.
  fs::path dosbox = "/usr/bin/dosbox";
};

TEST_F(LaunchPlanning, AHostProgramGetsHostPathsForItsDosPaths) {
  const fs::path tool = WriteScript(work, "pictconv", "exit 0");
  const fs::path picture = disc.Write("PICS/CAT.GIF", "GIF89a");
  // One argument of each kind: an existing file in other case, an output file yet to be made, a
  // switch, a wildcard, an unmapped drive, and a folder that does not exist. Only the first two
  // are turned into host paths.
  const DosCommand command{"E:\\PICTCONV.EXE", {"d:\\pics\\cat.gif", "E:\\OUT.BMP", "/Q", "*.*", "Q:\\NOPE", "D:\\NO\\SUCH"}};
  // No DOSBox is given, and a host program must not need one.
  const PlanResult result = PlanLaunch(dos, command, work.path(), std::nullopt);
  ASSERT_EQ(result.outcome, PlanOutcome::Ready);
  EXPECT_EQ(result.plan.program, tool);
  EXPECT_FALSE(result.plan.viaDosbox);
  EXPECT_EQ(result.plan.workingDirectory, work.path());
  // The picture exists (found whatever its case), the output file is still to
  // be made, the rest are no paths of a mapped drive or lead nowhere.
  EXPECT_EQ(result.plan.arguments,
            (Strings{picture.string(), (work.path() / "OUT.BMP").string(), "/Q", "*.*", "Q:\\NOPE", "D:\\NO\\SUCH"}));
}

TEST_F(LaunchPlanning, ADosProgramRunsInDosboxWithItsFolderMounted) {
  WriteMz(disc, "anims/grasprt.exe");
  disc.Write("anims/DANCE.GL", "gl");
  // The three arguments are a switch, a file in the program's own folder, and a word that is no
  // path.
  const DosCommand command{"D:\\ANIMS\\GRASPRT.EXE", {"/S", "D:\\ANIMS\\DANCE.GL", "MOVIE"}};
  const PlanResult result = PlanLaunch(dos, command, disc.path() / "anims", dosbox);
  ASSERT_EQ(result.outcome, PlanOutcome::Ready);
  EXPECT_TRUE(result.plan.viaDosbox);
  EXPECT_EQ(result.plan.program, dosbox);
  EXPECT_EQ(result.plan.workingDirectory, disc.path() / "anims");
  // Each -c carries one command: mount the program's folder, change to that drive, run the
  // program, and leave DOSBox. Because the folder itself becomes the root of D:, D:\ANIMS\DANCE.GL
  // shrinks to DANCE.GL.
  EXPECT_EQ(result.plan.arguments,
            (Strings{"-c", "MOUNT D \"" + (disc.path() / "anims").string() + "\"", "-c", "D:", "-c",
                     "GRASPRT.EXE /S DANCE.GL MOVIE", "-c", "EXIT"}));
}

TEST_F(LaunchPlanning, DosboxKeepsZForItselfSoZBecomesY) {
  dos.MapDrive('Z', work.path());
  WriteMz(work, "TOOL.EXE");
  const PlanResult result = PlanLaunch(dos, DosCommand{"Z:\\TOOL.EXE", {}}, work.path(), dosbox);
  ASSERT_EQ(result.outcome, PlanOutcome::Ready);
  // The odd indexes hold the commands, each after its -c. Both the mount and the change of drive
  // must use the new letter, or DOSBox would start on its own Z:.
  EXPECT_EQ(result.plan.arguments[1], "MOUNT Y \"" + work.path().string() + "\"");
  EXPECT_EQ(result.plan.arguments[3], "Y:");
}

TEST_F(LaunchPlanning, WhatDosboxCannotBeGivenSafelyIsRefused) {
  WriteMz(disc, "GRASPRT.EXE");
  WriteMz(disc, "LONGPROGRAMNAME.EXE");
  disc.Write("DANCE.GL", "gl");
  disc.Write("long file name.gl", "gl");
  disc.Write("SUB/OTHER.GL", "gl");
  struct Case {
    const char* program;
    Strings arguments;
    bool ready;
  };
  // The command is a line that the DOSBox shell reads, so characters such as &, > and % could
  // change its meaning and are refused. Names must fit the 8.3 form: A_B~1.$$$ does, NAME.TOOLONG
  // has seven letters after the dot, and LONGPROGRAMNAME has fifteen before it. Files must lie in
  // the one folder that is mounted.
  const Case cases[] = {
      {"D:\\GRASPRT.EXE", {"D:\\DANCE.GL"}, true},
      {"D:\\GRASPRT.EXE", {"D:\\SUB\\OTHER.GL"}, false},  // not in the program's folder
      {"D:\\GRASPRT.EXE", {"D:\\long file name.gl"}, false},
      {"D:\\GRASPRT.EXE", {"A&B"}, false},
      {"D:\\GRASPRT.EXE", {">NUL"}, false},
      {"D:\\GRASPRT.EXE", {"%PATH%"}, false},
      {"D:\\GRASPRT.EXE", {"NAME.TOOLONG"}, false},
      {"D:\\GRASPRT.EXE", {"/S:1"}, false},
      {"D:\\GRASPRT.EXE", {"/S", "-X", "A_B~1.$$$"}, true},
      {"D:\\LONGPROGRAMNAME.EXE", {}, false},
  };
  for (const Case& c : cases) {
    const PlanResult result = PlanLaunch(dos, DosCommand{c.program, c.arguments}, disc.path(), dosbox);
    // Only ready or not ready is compared, so this test does not settle which outcome stands for a
    // refusal.
    EXPECT_EQ(result.outcome == PlanOutcome::Ready, c.ready) << c.program << " " << testing::PrintToString(c.arguments);
  }
}

TEST_F(LaunchPlanning, AFolderThatDosboxWouldReadAsCommandsIsRefused) {
  // The folder's host path is put between quotes in the MOUNT command. A quote in its name would
  // end the path early, and %, > and | are characters the shell acts on.
  for (const char* folder : {"odd\"name", "100%", "a>b", "a|b"}) {
    WriteMz(work, std::string(folder) + "/TOOL.EXE");
    dos.MapDrive('F', work.path() / folder);
    const PlanResult result = PlanLaunch(dos, DosCommand{"F:\\TOOL.EXE", {}}, work.path(), dosbox);
    EXPECT_EQ(result.outcome, PlanOutcome::ProgramNotFound) << folder;
  }
  // Blanks do no harm, since the mounted path is quoted.
  WriteMz(work, "with blanks/TOOL.EXE");
  dos.MapDrive('F', work.path() / "with blanks");
  EXPECT_EQ(PlanLaunch(dos, DosCommand{"F:\\TOOL.EXE", {}}, work.path(), dosbox).outcome, PlanOutcome::Ready);
}

TEST_F(LaunchPlanning, WithoutDosboxADosProgramIsNotFound) {
  WriteMz(disc, "GRASPRT.EXE");
  // The program is there, but nothing can run it, so the outcome is the same as for a missing one.
  EXPECT_EQ(PlanLaunch(dos, DosCommand{"D:\\GRASPRT.EXE", {}}, disc.path(), std::nullopt).outcome,
            PlanOutcome::ProgramNotFound);
}

// Records what would be started and answers with a set outcome.
class RecordingLauncher : public ProcessLauncher {
 public:
  // A call keeps its own copy of the plan, so a test can look at it after the runner has returned.
  struct Call {
    LaunchPlan plan;
    ShowMode show;
    bool wait;
  };
  // Set by a test before the call to choose how the launch ends.
  ProgramOutcome answer = ProgramOutcome::Started;
  std::vector<Call> calls;
  ProgramOutcome Launch(const LaunchPlan& plan, ShowMode show, bool wait) override {
    calls.push_back({plan, show, wait});
    return answer;
  }
};

class Runner : public RunnerFixture {
 protected:
  ScriptedUi ui;
  RecordingLauncher launcher;
  // Stands last because members are initialised in the order of their declaration, and the runner
  // is made from ui and launcher. It has no DOSBox, so DOS programs are not found through it.
  ProgramRunner runner{dos, ui, launcher, std::nullopt};
};

TEST_F(Runner, RunExternalStartsTheProgramWithItsSwitchesThenTheFile) {
  const fs::path viewer = WriteScript(work, "bin/viewer", "exit 0");
  const fs::path picture = disc.Write("PICS/CAT.GIF", "GIF89a");
  // The switch belongs to the configured command and comes before the file. The program runs in
  // the file's folder, PICS, and not in its own folder, BIN.
  EXPECT_EQ(runner.RunExternal("E:\\BIN\\VIEWER.EXE /FULL", "D:\\PICS\\CAT.GIF", false), ProgramOutcome::Started);
  ASSERT_EQ(launcher.calls.size(), 1U);
  const auto& call = launcher.calls[0];
  EXPECT_EQ(call.plan.program, viewer);
  EXPECT_EQ(call.plan.arguments, (Strings{"/FULL", picture.string()}));
  EXPECT_EQ(call.plan.workingDirectory, disc.path() / "PICS");
  EXPECT_EQ(call.show, ShowMode::Maximized);
  EXPECT_FALSE(call.wait);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Runner, AFileOnADiscImageReachesTheProgramAsAHostCopyThatGoesAfterwards) {
  const fs::path viewer = WriteScript(work, "bin/viewer", "exit 0");
  disc.Write("PICS/CAT.GIF", "GIF89a-cat");
  ImageDrive image;
  if (const std::string why = image.Map(dos, 'D', disc.path()); !why.empty()) GTEST_SKIP() << why;

  // Waited for: the copy is there while the program runs, then gone.
  std::string seen;
  // A launcher that looks at the plan during Launch. A recorder that is read afterwards would come
  // too late, since the copy of a waited program is gone once RunExternal returns.
  class Peek : public ProcessLauncher {
   public:
    std::function<void(const LaunchPlan&)> during;
    std::vector<LaunchPlan> plans;
    ProgramOutcome answer = ProgramOutcome::Ended;
    ProgramOutcome Launch(const LaunchPlan& plan, ShowMode, bool) override {
      plans.push_back(plan);
      during(plan);
      return answer;
    }
  } peek;
  // The file is always the last argument, whether or not the command has switches.
  peek.during = [&](const LaunchPlan& plan) { seen = ReadHostFile(plan.arguments.back()); };
  {
    // Lives in a block of its own, so that the end of the block shows what happens to copies when
    // the runner goes.
    ProgramRunner waiting{dos, ui, peek, std::nullopt};
    // The copy has to go however the waited launch ends, even when the program could not be
    // started.
    for (ProgramOutcome answer : {ProgramOutcome::Ended, ProgramOutcome::Aborted, ProgramOutcome::StartFailed}) {
      peek.answer = answer;
      // Emptied so that the text read in an earlier pass cannot satisfy the check of this one.
      seen.clear();
      waiting.RunExternal("E:\\BIN\\VIEWER /FULL", "D:\\PICS\\CAT.GIF", true);
      const LaunchPlan& plan = peek.plans.back();
      EXPECT_EQ(plan.program, viewer);
      ASSERT_EQ(plan.arguments.size(), 2U);
      EXPECT_EQ(plan.arguments[0], "/FULL");
      EXPECT_EQ(fs::path(plan.arguments[1]).filename(), "CAT.GIF");
      // The program starts in the folder of the copy, since the image has no host folder to start
      // in.
      EXPECT_EQ(plan.workingDirectory, fs::path(plan.arguments[1]).parent_path());
      EXPECT_EQ(seen, "GIF89a-cat");
      EXPECT_EQ(image.CopiesLeft(), 0U);
    }

    // Not waited for: the copy stays while the program may still read it,
    // and goes with the runner (the end of the run).
    peek.answer = ProgramOutcome::Started;
    EXPECT_EQ(waiting.RunExternal("E:\\BIN\\VIEWER", "D:\\PICS\\CAT.GIF", false), ProgramOutcome::Started);
    EXPECT_EQ(ReadHostFile(peek.plans.back().arguments.back()), "GIF89a-cat");
    EXPECT_EQ(image.CopiesLeft(), 2U);
  }
  EXPECT_EQ(image.CopiesLeft(), 0U);
  EXPECT_TRUE(ui.messages.empty());
  // A file that is not on the image is the usual problem with the disc.
  EXPECT_EQ(runner.RunExternal("E:\\BIN\\VIEWER", "D:\\PICS\\NONE.GIF", true), ProgramOutcome::DirectoryInaccessible);
  EXPECT_EQ(image.CopiesLeft(), 0U);
}

// A configured viewer that is itself on the disc image: program and file
// reach the launcher as host copies (the program's with its exec bit), and
// both are gone once the program was waited for.
TEST_F(Runner, AProgramAndAFileOnAnImageRunFromHostCopies) {
  disc.Write("PICS/CAT.GIF", "GIF89a cat");
  const fs::path show = disc.Write("VIEWERS/SHOW.EXE", "viewer");
  // The permission is set before the image is made from the folder, so that it is part of what the
  // image holds.
  fs::permissions(show, fs::perms::owner_exec, fs::perm_options::add);
  ImageDrive image;
  if (const std::string why = image.Map(dos, 'D', disc.path()); !why.empty()) GTEST_SKIP() << why;
  // Filled during the launch, because the copies can no longer be read afterwards.
  struct Seen {
    std::string programBytes, fileBytes;
    bool programExecutable = false;
  } seen;
  class Peek : public ProcessLauncher {
   public:
    std::function<void(const LaunchPlan&)> during;
    std::vector<LaunchPlan> plans;
    ProgramOutcome Launch(const LaunchPlan& plan, ShowMode, bool) override {
      plans.push_back(plan);
      during(plan);
      return ProgramOutcome::Ended;
    }
  } peek;
  peek.during = [&](const LaunchPlan& plan) {
    seen.programBytes = ReadHostFile(plan.program);
    seen.fileBytes = ReadHostFile(plan.arguments.back());
    std::error_code ec;
    // The error_code form keeps a failed query from throwing out of the launcher.
    seen.programExecutable = (fs::status(plan.program, ec).permissions() & fs::perms::owner_exec) != fs::perms::none;
  };
  ProgramRunner waiting{dos, ui, peek, std::nullopt};
  EXPECT_EQ(waiting.RunExternal("D:\\VIEWERS\\SHOW.EXE -q", "D:\\PICS\\CAT.GIF", true), ProgramOutcome::Ended);
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  ASSERT_EQ(peek.plans.size(), 1U);
  const LaunchPlan& plan = peek.plans[0];
  EXPECT_EQ(seen.programBytes, "viewer");
  EXPECT_TRUE(seen.programExecutable);
  ASSERT_EQ(plan.arguments.size(), 2U);
  EXPECT_EQ(plan.arguments[0], "-q");
  EXPECT_EQ(fs::path(plan.arguments[1]).filename(), "CAT.GIF");
  EXPECT_EQ(seen.fileBytes, "GIF89a cat");
  EXPECT_EQ(plan.workingDirectory, fs::path(plan.arguments[1]).parent_path());
  // The working directory must be the folder of the copy, not the host folder that the image was
  // made from.
  EXPECT_NE(plan.workingDirectory, disc.path() / "PICS");
  EXPECT_EQ(image.CopiesLeft(), 0U);

  // What is missing on the image is reported, and nothing runs.
  EXPECT_EQ(waiting.RunExternal("D:\\VIEWERS\\NONE.EXE", "D:\\PICS\\CAT.GIF", true), ProgramOutcome::ProgramNotFound);
  // Here the program is on the image and only the file is missing. The launch is given up all the
  // same, and no copy of the program may stay behind.
  EXPECT_EQ(waiting.RunExternal("D:\\VIEWERS\\SHOW.EXE", "D:\\PICS\\GONE.GIF", true),
            ProgramOutcome::DirectoryInaccessible);
  EXPECT_EQ(ui.MessageTexts(), (Strings{"Ext. program not found: D:\\VIEWERS\\NONE.EXE",
                                        "There is a problem with accessing the file on your CD-ROM disc."}));
  // Still the one plan of the successful call, so neither failure reached the launcher.
  EXPECT_EQ(peek.plans.size(), 1U);
  EXPECT_EQ(image.CopiesLeft(), 0U);
}

// On a folder drive the program and the file are used where they are.
TEST_F(Runner, AProgramOnTheDiscFolderRunsInPlace) {
  const fs::path picture = disc.Write("PICS/CAT.GIF", "GIF89a cat");
  // A script under an .EXE name has no DOS header and so counts as a host program, which lets it
  // run without DOSBox.
  const fs::path show = WriteScript(disc, "VIEWERS/SHOW.EXE", "exit 0");
  launcher.answer = ProgramOutcome::Ended;
  EXPECT_EQ(runner.RunExternal("D:\\VIEWERS\\SHOW.EXE", "D:\\PICS\\CAT.GIF", true), ProgramOutcome::Ended);
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(launcher.calls.size(), 1U);
  EXPECT_EQ(launcher.calls[0].plan.program, show);
  EXPECT_EQ(launcher.calls[0].plan.arguments, Strings{picture.string()});
  EXPECT_EQ(launcher.calls[0].plan.workingDirectory, disc.path() / "PICS");
  EXPECT_TRUE(launcher.calls[0].wait);
}

TEST_F(Runner, WaitAndItsOutcomeReachTheCaller) {
  WriteScript(work, "viewer", "exit 0");
  disc.Write("CAT.GIF", "GIF89a");
  // The runner hands on the launcher's outcome unchanged in all three cases.
  for (ProgramOutcome answer : {ProgramOutcome::Ended, ProgramOutcome::Aborted, ProgramOutcome::StartFailed}) {
    launcher.answer = answer;
    const ProgramOutcome outcome = runner.RunExternal("E:\\VIEWER", "D:\\CAT.GIF", true);
    EXPECT_TRUE(launcher.calls.back().wait);
    EXPECT_EQ(outcome, answer == ProgramOutcome::Ended     ? ProgramOutcome::Ended
                       : answer == ProgramOutcome::Aborted ? ProgramOutcome::Aborted
                                                          : ProgramOutcome::StartFailed);
  }
  EXPECT_TRUE(ui.messages.empty());  // a failed start is not reported
}

TEST_F(Runner, AFileInTheRootOfTheDiscRunsInThatRoot) {
  WriteScript(work, "viewer", "exit 0");
  disc.Write("CAT.GIF", "GIF89a");
  ASSERT_EQ(runner.RunExternal("E:\\VIEWER", "D:\\CAT.GIF", false), ProgramOutcome::Started);
  EXPECT_EQ(launcher.calls[0].plan.workingDirectory, disc.path());
}

TEST_F(Runner, TheDosCurrentDirectoryStaysAndTheFilesDriveIsLeftAtItsRoot) {
  WriteScript(work, "viewer", "exit 0");
  disc.Write("PICS/CAT.GIF", "GIF89a");
  fs::create_directories(work.path() / "HOME");
  // With false the drive gets a current directory without becoming the current drive. The next
  // call, with true, makes E: the current one.
  ASSERT_TRUE(dos.ChangeDirectory("D:\\PICS", false));
  ASSERT_TRUE(dos.ChangeDirectory("E:\\HOME", true));
  ASSERT_EQ(runner.RunExternal("E:\\VIEWER", "D:\\PICS\\CAT.GIF", false), ProgramOutcome::Started);
  EXPECT_EQ(dos.CurrentDirectory(), "E:\\HOME");
  // The drive started in PICS and ends at its root, so the runner does touch the file's drive,
  // while the current drive and its directory stay as they were.
  EXPECT_EQ(dos.CurrentDirectoryOf('D'), "D:\\");
}

TEST_F(Runner, AMissingProgramIsReportedByItsName) {
  disc.Write("CAT.GIF", "GIF89a");
  WriteScript(work, "My Viewer/view", "exit 0");
  dos.MapDrive('F', work.path() / "My Viewer");
  WriteMz(work, "GRASPRT.EXE");
  struct Case {
    const char* command;
    const char* reported;
  };
  // The message names the program without its switches, just as the command line was split. For an
  // empty command nothing follows the colon.
  const Case cases[] = {
      {"E:\\NOVIEWER.EXE /X", "E:\\NOVIEWER.EXE"},
      {"E:\\MY VIEWER\\VIEW.EXE", "E:\\MY"},  // cut at the blank, so not found
      {"E:\\GRASPRT.EXE", "E:\\GRASPRT.EXE"},  // a DOS program, and no DOSBox here
      {"", ""},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    EXPECT_EQ(runner.RunExternal(c.command, "D:\\CAT.GIF", false), ProgramOutcome::ProgramNotFound) << c.command;
    ASSERT_EQ(ui.messages.size(), 1U) << c.command;
    EXPECT_EQ(ui.messages[0].text, std::string("Ext. program not found: ") + c.reported);
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(ui.messages[0].owner, kMainWindow);
  }
  // None of these commands got as far as the launcher.
  EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(Runner, AFolderThatCannotBeEnteredIsAProblemWithTheDisc) {
  WriteScript(work, "viewer", "exit 0");
  disc.Write("NOTAFOLDER", "x");
  // Three ways to have no folder: it does not exist, its drive is not mapped, or a plain file has
  // its name. The viewer itself is there each time, so the message can only be about the file's
  // folder.
  for (const char* file : {"D:\\GONE\\CAT.GIF", "Q:\\CAT.GIF", "D:\\NOTAFOLDER\\CAT.GIF"}) {
    ui.messages.clear();
    EXPECT_EQ(runner.RunExternal("E:\\VIEWER", file, false), ProgramOutcome::DirectoryInaccessible) << file;
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "There is a problem with accessing the file on your CD-ROM disc.");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
  }
  EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(Runner, RunAndWaitAlwaysWaitsInTheDosCurrentDirectoryAndReportsNothing) {
  const fs::path tool = WriteScript(work, "prog/pictconv", "exit 0");
  const fs::path picture = disc.Write("CAT.GIF", "GIF89a");
  ASSERT_TRUE(dos.ChangeDirectory("E:\\PROG"));
  launcher.answer = ProgramOutcome::Ended;
  // CAT.BMP does not exist yet but is still turned into a host path, because its folder exists.
  // Unlike RunExternal, this call takes the DOS current directory as the working directory and
  // starts the program minimized.
  EXPECT_EQ(runner.RunAndWait("E:\\PROG\\PICTCONV D:\\CAT.GIF E:\\PROG\\CAT.BMP"), ProgramOutcome::Ended);
  ASSERT_EQ(launcher.calls.size(), 1U);
  EXPECT_EQ(launcher.calls[0].plan.program, tool);
  EXPECT_EQ(launcher.calls[0].plan.arguments, (Strings{picture.string(), (work.path() / "prog" / "CAT.BMP").string()}));
  EXPECT_EQ(launcher.calls[0].plan.workingDirectory, work.path() / "prog");
  EXPECT_EQ(launcher.calls[0].show, ShowMode::Minimized);
  EXPECT_TRUE(launcher.calls[0].wait);

  // A working directory of its own, given as a parameter.
  fs::create_directories(work.path() / "tmp");
  // The command is already split here, and the folder given goes before the current directory,
  // which is still E:\PROG.
  EXPECT_EQ(runner.RunAndWait(DosCommand{"E:\\PROG\\PICTCONV", {}}, "E:\\TMP"), ProgramOutcome::Ended);
  EXPECT_EQ(launcher.calls[1].plan.workingDirectory, work.path() / "tmp");

  EXPECT_EQ(runner.RunAndWait("E:\\PROG\\MISSING D:\\CAT.GIF"), ProgramOutcome::ProgramNotFound);
  // A good program with a bad working directory counts as a failed start, not as a missing
  // program.
  EXPECT_EQ(runner.RunAndWait(DosCommand{"E:\\PROG\\PICTCONV", {}}, "E:\\NO\\SUCH"), ProgramOutcome::StartFailed);
  // Still the two calls from above. Both failures come back only as an outcome, and it is left to
  // the caller to tell the person.
  EXPECT_EQ(launcher.calls.size(), 2U);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Runner, PlayGlFileRunsTheGlPlayerFromTheFilesFolder) {
  WriteMz(disc, "ANIMS/GRASPRT.EXE");
  disc.Write("ANIMS/DANCE.GL", "gl");
  // A runner of its own, because the player here is a DOS program and the fixture's runner has no
  // DOSBox.
  ProgramRunner withDosbox(dos, ui, launcher, fs::path("/usr/bin/dosbox"));
  EXPECT_EQ(withDosbox.PlayGlFile("D:\\ANIMS\\DANCE.GL", true), ProgramOutcome::Started);
  ASSERT_EQ(launcher.calls.size(), 1U);
  EXPECT_TRUE(launcher.calls[0].plan.viaDosbox);
  // Index 5 is the third command, after the mount and the change of drive. The player is sought
  // beside the file, so the bare file name is enough.
  EXPECT_EQ(launcher.calls[0].plan.arguments[5], "GRASPRT.EXE DANCE.GL");
  EXPECT_TRUE(launcher.calls[0].wait);

  // Without the player beside the file: its name in the message.
  disc.Write("SHOW.GL", "gl");
  // GRASPRT.EXE is in ANIMS but not in the root. The player is therefore not looked for in other
  // folders, and the message gives the full name under which it was expected.
  EXPECT_EQ(withDosbox.PlayGlFile("D:\\SHOW.GL", false), ProgramOutcome::ProgramNotFound);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, "Ext. program not found: D:\\GRASPRT.EXE");
}

TEST_F(Runner, PlayGlFileTakesAFolderWithBlanksAsOnePath) {
  const fs::path player = WriteScript(work, "Work Dir/grasprt", "exit 0");
  work.Write("Work Dir/DANCE.GL", "gl");
  // Had the path been split at blanks like a command line, the program would be E:\WORK and would
  // not be found. The player here is a host script, so the fixture's runner can start it without
  // DOSBox.
  EXPECT_EQ(runner.PlayGlFile("E:\\WORK DIR\\DANCE.GL", false), ProgramOutcome::Started);
  ASSERT_EQ(launcher.calls.size(), 1U);
  EXPECT_EQ(launcher.calls[0].plan.program, player);
  EXPECT_EQ(launcher.calls[0].plan.arguments, (Strings{(work.path() / "Work Dir" / "DANCE.GL").string()}));
}

}  // namespace
}  // namespace quarnex::test
