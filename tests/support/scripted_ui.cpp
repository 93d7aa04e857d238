#include "support/scripted_ui.hpp"

namespace quarnex::test {

int ScriptedUi::ShowMessage(const MessageRequest& request) {
  messages.push_back(request);
  if (!messageAnswers.empty()) {
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  switch (request.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return kIdYes;
    case MessageButtons::RetryCancel: return kIdRetry;
    default: return kIdOk;
  }
}

std::optional<std::string> ScriptedUi::InputLine(const std::string& caption, const std::string& prompt,
                                                 const std::string& initial, WindowId owner) {
  dialogs.push_back(DialogRequest{"INPUT:" + caption, owner, {{0, prompt}, {1, initial}}});
  if (inputAnswers.empty()) return std::nullopt;
  auto answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

DialogResponse ScriptedUi::RunDialog(const DialogRequest& request) {
  dialogs.push_back(request);
  auto it = dialogAnswers.find(request.resource);
  if (it == dialogAnswers.end() || it->second.empty()) return DialogResponse{kIdCancel, request.fields};
  DialogResponse answer = it->second.front();
  it->second.pop_front();
  return answer;
}

ProgressId ScriptedUi::OpenProgress(const std::string& resource, const std::string& caption,
                                    const std::string& text, WindowId) {
  progress.push_back(ProgressRecord{resource, caption, text, {}, true});
  return static_cast<ProgressId>(progress.size() - 1);
}

void ScriptedUi::SetProgressText(ProgressId id, int controlId, const std::string& text) {
  progress.at(static_cast<std::size_t>(id)).updates.emplace_back(controlId, text);
}

void ScriptedUi::CloseProgress(ProgressId id) { progress.at(static_cast<std::size_t>(id)).open = false; }

std::optional<std::string> ScriptedUi::SaveFileName(const std::string& caption, const std::string& initialName,
                                                    WindowId owner) {
  dialogs.push_back(DialogRequest{"SAVEAS:" + caption, owner, {{0, initialName}}});
  if (saveAnswers.empty()) return std::nullopt;
  auto answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

void ScriptedUi::ShowHelp(int context) { helpContexts.push_back(context); }

void ScriptedUi::EndProgram(int exitCode) { throw ProgramEnded(exitCode); }

std::vector<std::string> ScriptedUi::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  return texts;
}

bool ScriptedUi::AllProgressClosed() const {
  for (const auto& p : progress) {
    if (p.open) return false;
  }
  return true;
}

}  // namespace quarnex::test
