#include "shell/exit_question_ui.hpp"

#include "shell/settings_file.hpp"

namespace quarnex {

void ExitQuestionUi::EndProgram(int exitCode) {
  if (ComputeChangeSum(settings_) != settings_.SavedChangeSum) {
    const int answer = quarnex::ShowMessage(*this, "Save your Quarnex configuration ? ", "Save Config", MessageIcon::None,
                                   MessageButtons::YesNo, kMainWindow);
    if (answer == kIdYes) SaveSettings(dos_.ToDosPath(programFolder_), *this, kMainWindow);
  }
  ForwardingUi::EndProgram(exitCode);
}

}  // namespace quarnex
