#pragma once
// The seam that the catalog store and the rest of the core use in the
// desktop program. When the core must end the program (the group file
// missing on a later "&Add Browse Window"), changed settings would be lost:
// the exit question comes first, with Yes and No only, as the program cannot
// go on.
#include <filesystem>

#include "common/forwarding_ui.hpp"
#include "platform/drive_map.hpp"
#include "shell/settings.hpp"

namespace quarnex {

class ExitQuestionUi : public ForwardingUi {
 public:
  ExitQuestionUi(UiSeam& frontEnd, DosSystem& dos, Settings& settings, std::filesystem::path programFolder)
      : ForwardingUi(frontEnd), dos_(dos), settings_(settings), programFolder_(std::move(programFolder)) {}

  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  DosSystem& dos_;
  Settings& settings_;
  std::filesystem::path programFolder_;
};

}  // namespace quarnex
