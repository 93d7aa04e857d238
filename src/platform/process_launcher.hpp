#pragma once
// The one way out to another process: an argument vector (never a shell),
// a working directory, and whether the caller waits for its end. The file
// actions' program runner plans what to start from a DOS command; the
// viewers start our own converter with host paths. The Qt front end runs a
// QProcess and, while it waits, a local event loop so that every window
// keeps working; tests use a fake that records the plans.
#include <filesystem>
#include <string>
#include <vector>

namespace quarnex {

// What the front end starts.
struct LaunchPlan {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;
  bool viaDosbox = false;
};

enum class ShowMode { Normal, Maximized, Minimized };

// How starting a program ended: the launcher's answers (Started, Ended,
// StartFailed, Aborted) and the program runner's own two before a start.
enum class ProgramOutcome {
  Started,                // started, not waited for
  Ended,                  // started and waited for until it ended
  ProgramNotFound,        // reported with "Ext. program not found: " (RunExternal)
  DirectoryInaccessible,  // the file's folder cannot be entered (RunExternal)
  StartFailed,            // the host refused to start it; not reported
  Aborted,                // the program is quitting: the wait was ended early; clean up and return
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Started (wait false), Ended (wait true), StartFailed or Aborted.
  virtual ProgramOutcome Launch(const LaunchPlan& plan, ShowMode show, bool wait) = 0;
};

}  // namespace quarnex
