#pragma once
// What the viewers need from the program runner: start a program with an
// argument vector (never a shell) in a given working directory, keep the
// program's windows working, and come back when it has ended.
#include <filesystem>
#include <string>
#include <vector>

namespace quarnex {

enum class RunOutcome {
  Ended,          // the program ran and has ended
  StartFailed,    // it could not be started
  QuitRequested,  // the person quit the program meanwhile: clean up and return
};

class ProgramRunnerPort {
 public:
  virtual ~ProgramRunnerPort() = default;
  virtual RunOutcome RunAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& workingDirectory) = 0;
};

}  // namespace quarnex
