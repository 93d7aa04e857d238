/*
 * Ends the program through the base seam, first offering to save settings whose computed change
 * sum differs from the stored one.
 */
#include "shell/exit_question_ui.hpp"

#include "settings/settings_file.hpp"

namespace quarnex {

void ExitQuestionUi::EndProgram(int exitCode) {
  if (ComputeChangeSum(run_.Settings) != run_.Settings.SavedChangeSum) {
    const int answer = quarnex::ShowMessage(*this, "Save your Quarnex configuration ? ", "Save Config", MessageIcon::None,
                                   MessageButtons::YesNo, kMainWindow);
    // Any other answer skips the save; the program ends either way.
    if (answer == kIdYes) SaveSettings(run_.Settings, run_.Dos, run_.Dos.ToDosPath(programFolder_), *this, kMainWindow);
  }
  ForwardingUi::EndProgram(exitCode);
}

}  // namespace quarnex
