#pragma once
// Runs a helper program of the host (lsar, unar) and takes what it writes
// to its standard output: an argument vector, never a shell; its standard
// input and error are /dev/null; a time limit and the caller's cancel flag
// end it, with everything it started (it runs in a process group of its own).
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quarnex {

enum class ChildOutcome {
  Exited,       // ran to its end; exitCode says how
  CannotStart,  // no such program, or it could not be run
  TimedOut,     // still running at the time limit; killed
  Stopped,      // the sink or the cancel flag ended it; killed
  Signalled,    // ended by a signal of its own
};

struct ChildRun {
  std::vector<std::string> arguments;  // [0] is looked up on PATH
  int timeoutSeconds = 60;
  const std::atomic<bool>* cancel = nullptr;
  // Takes each piece of output; false stops the program.
  std::function<bool(const char*, std::size_t)> output;
};

struct ChildResult {
  ChildOutcome outcome = ChildOutcome::CannotStart;
  int exitCode = -1;
  std::string error;  // what went wrong, unless Exited
};

ChildResult RunForOutput(const ChildRun& run);

// True when a program of that name is on PATH and executable.
bool HostProgramExists(const std::string& name);

}  // namespace quarnex
