#pragma once
// Starting other programs: the viewers and players the user configured, the
// GL player on the disc and the program's own helpers (pictconv and kin).
// A DOS command names its program by a DOS path; this file finds the host
// program behind it, maps DOS paths among its arguments to host paths, and
// wraps a real DOS executable into a DOSBox run. Nothing here goes through a
// shell: the front end starts an argument vector, in a working directory it
// is given, and never changes the process's own working directory.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_copy.hpp"
#include "platform/process_launcher.hpp"

namespace quarnex {

class DosSystem;
class UiSeam;

// A program named by a DOS path (or a bare name, looked up in the DOS
// current directory) and its arguments, each handed to the child as one word.
struct DosCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// Splits a DOS command line at runs of blanks and tabs: the first word names
// the program, the others are its arguments. DOS has no quoting, so neither
// does this.
DosCommand ParseDosCommandLine(std::string_view line);

enum class ProgramKind {
  Host,           // a program of this machine, started directly
  DosExecutable,  // an MZ executable, a .COM or a .BAT: only DOSBox runs it
};

struct FoundProgram {
  std::filesystem::path hostPath;
  ProgramKind kind = ProgramKind::Host;
};

// True for a file that starts with an MZ header or is named *.COM or *.BAT.
bool IsDosExecutable(const std::filesystem::path& hostFile);

// The host file for a DOS program name, or nothing. The name itself is tried
// first (matching case-insensitively, as every DOS path is); "X.EXE" and
// "X.COM" also find a host program "x", which wins over a DOS executable of
// the full name beside it, since it runs without DOSBox (LocateProgram of
// the viewer options accepts the same names); a name without extension also
// finds NAME.COM, NAME.EXE and NAME.BAT, in the order DOS tries them.
std::optional<FoundProgram> FindProgram(const DosSystem& dos, std::string_view dosProgram);

enum class PlanOutcome {
  Ready,
  ProgramNotFound,  // no such program, a DOS program without DOSBox, or a
                    // DOS command line DOSBox cannot be given safely
};

struct PlanResult {
  PlanOutcome outcome = PlanOutcome::ProgramNotFound;
  LaunchPlan plan;
};

// Builds the start of a command. A host program gets its arguments with
// every DOS path ("D:\PICS\CAT.GIF") replaced by its host path. A DOS
// executable runs inside DOSBox: the program's folder is mounted as its
// drive letter (Z:, which DOSBox keeps for itself, becomes Y:) and the
// program is started there by its 8.3 name; its arguments must be 8.3 names
// of plain characters (a DOS path among them must lie in the program's
// folder and is passed by its name) or switches such as /S; anything else is
// refused, because DOSBox reads that line as a command of its own shell.
PlanResult PlanLaunch(const DosSystem& dos, const DosCommand& command,
                      const std::filesystem::path& workingDirectory,
                      const std::optional<std::filesystem::path>& dosbox);

// The DOSBox program on the host's PATH, or nothing when it is not installed.
std::optional<std::filesystem::path> FindDosbox();
// The same search over a PATH text of the host form ("/usr/bin:/bin").
std::optional<std::filesystem::path> FindDosbox(std::string_view hostPathList);

// The one place that starts another program.
class ProgramRunner {
 public:
  // dosbox: where DOSBox is (FindDosbox()), or nothing to leave DOS
  // executables unrun.
  ProgramRunner(DosSystem& dos, UiSeam& ui, ProcessLauncher& launcher,
                std::optional<std::filesystem::path> dosbox);

  // A configured viewer or player (command: the program's DOS path,
  // optionally a blank and fixed arguments) on one file, with the file's
  // folder as the working directory. The file's path is one argument, blanks
  // and all. wait: the caller deletes the file afterwards.
  ProgramOutcome RunExternal(std::string_view command, std::string_view filePath, bool wait);

  // An auxiliary program, always waited for; failures are not reported, the
  // caller notices the missing result. dosWorkingDirectory empty: the DOS
  // current directory.
  ProgramOutcome RunAndWait(const DosCommand& command, std::string_view dosWorkingDirectory = {});
  ProgramOutcome RunAndWait(std::string_view commandLine, std::string_view dosWorkingDirectory = {});

  // The GL player GRASPRT.EXE from the GL file's own folder.
  ProgramOutcome PlayGlFile(std::string_view filePath, bool wait);

 private:
  ProgramOutcome RunProgramOnFile(const DosCommand& command, std::string_view filePath, bool wait);
  ProgramOutcome RunImageProgram(const DosCommand& command, HostCopy program, std::string_view filePath, bool wait);
  void ReportNotFound(std::string_view program);

  DosSystem& dos_;
  UiSeam& ui_;
  ProcessLauncher& launcher_;
  std::optional<std::filesystem::path> dosbox_;
  std::vector<HostCopy> liveCopies_;  // disc-image files (and DOS program folders) of programs still running
};

}  // namespace quarnex
