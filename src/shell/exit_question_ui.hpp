#pragma once
// The seam that the catalog store and the rest of the core use in the
// desktop program. When the core must end the program (the group file
// missing on a later "&Add Browse Window"), changed settings would be lost:
// the exit question comes first, with Yes and No only, as the program cannot
// go on.
#include <filesystem>

#include "common/forwarding_ui.hpp"
#include "context/run_context.hpp"

namespace quarnex {

class ExitQuestionUi : public ForwardingUi {
 public:
  ExitQuestionUi(UiSeam& frontEnd, const RunContext& run, std::filesystem::path programFolder)
      : ForwardingUi(frontEnd), run_(run), programFolder_(std::move(programFolder)) {}

  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  const RunContext& run_;
  std::filesystem::path programFolder_;
};

}  // namespace quarnex
