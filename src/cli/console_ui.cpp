#include "cli/console_ui.hpp"

#include "cli/host_terms.hpp"

namespace quarnex::cli {

int ConsoleUi::ShowMessage(const MessageRequest& request) {
  err_ << TerminalText(request.text) << '\n';
  switch (request.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return kIdNo;
    case MessageButtons::OkCancel:
    case MessageButtons::RetryCancel: return kIdCancel;
    case MessageButtons::Ok: break;
  }
  return kIdOk;
}

void ConsoleUi::EndProgram(int exitCode) {
  // The desktop program ends quietly after its message; here an ending
  // before the command finished is a failure of the command.
  throw CliExit{exitCode == 0 ? 1 : exitCode};
}

}  // namespace quarnex::cli
