#pragma once
// The UI seam of quarnex-cli: a message box becomes one line on stderr and
// is answered as if its default button were pressed; the end of the program
// unwinds to the command dispatcher as a CliExit.
#include <ostream>

#include "common/silent_ui.hpp"

namespace quarnex::cli {

struct CliExit {
  int code;
};

// Every other call (dialogs, progress, files, help, windows) has no screen
// to go to and is answered as SilentUi answers it.
class ConsoleUi : public SilentUi {
 public:
  explicit ConsoleUi(std::ostream& err) : err_(err) {}

  int ShowMessage(const MessageRequest& request) override;
  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  std::ostream& err_;
};

}  // namespace quarnex::cli
