#include "support/scripted_ui.hpp"

#include "platform/drive_map.hpp"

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
  dialogs.push_back(DialogRecord{"INPUT:" + caption, owner, {{0, prompt}, {1, initial}}});
  if (inputAnswers.empty()) return std::nullopt;
  auto answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

DialogResponse ScriptedUi::RunDialog(const DialogRequest& request) {
  dialogs.push_back(DialogRecord{std::string(ResourceName(request.resource)), request.owner, request.fields});
  auto it = dialogAnswers.find(request.resource);
  if (it == dialogAnswers.end() || it->second.empty()) return DialogResponse{kIdCancel, request.fields};
  DialogResponse answer = it->second.front();
  it->second.pop_front();
  return answer;
}

ProgressId ScriptedUi::OpenProgress(ResourceId resource, const std::string& caption,
                                    const std::string& text, WindowId) {
  progress.push_back(ProgressRecord{resource, caption, text, {}, true});
  return static_cast<ProgressId>(progress.size() - 1);
}

void ScriptedUi::SetProgressText(ProgressId id, int controlId, const std::string& text) {
  progress.at(static_cast<std::size_t>(id)).updates.emplace_back(controlId, text);
}

void ScriptedUi::CloseProgress(ProgressId id) { progress.at(static_cast<std::size_t>(id)).open = false; }

ProgressId ScriptedUi::OpenCancellableProgress(const CancellableProgress& request) {
  const ProgressId id = OpenProgress(request.resource, request.caption, request.text, request.owner);
  ProgressRecord& record = progress.back();
  record.cancellable = true;
  record.workInCallersThread = request.workInCallersThread;
  return id;
}

bool ScriptedUi::ProgressCancelled(ProgressId id) {
  ProgressRecord& record = progress.at(static_cast<std::size_t>(id));
  ++record.cancelChecks;
  if (++cancelChecks == cancelAtCheck && record.cancellable) record.cancelled = true;
  return record.cancelled;
}

std::vector<std::string> ScriptedUi::ProgressShown() const {
  std::vector<std::string> out;
  for (const ProgressRecord& p : progress) out.push_back(std::string(ResourceName(p.resource)) + "|" + p.caption + "|" + p.text);
  return out;
}

std::optional<std::string> ScriptedUi::SaveFileName(const std::string& caption, const std::string& initialName,
                                                    const DosSystem& dos, WindowId owner) {
  dialogs.push_back(DialogRecord{"SAVEAS:" + caption, owner, {{0, initialName}}});
  saveViews.push_back(&dos);
  if (!saveHostAnswers.empty()) {
    const std::filesystem::path picked = saveHostAnswers.front();
    saveHostAnswers.pop_front();
    return dos.ToDosPath(picked);
  }
  if (saveAnswers.empty()) return std::nullopt;
  auto answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

void ScriptedWindow::Press(int id) {
  if (open) presenter_->OnCommand(*this, id);
}

void ScriptedWindow::Check(int control, bool on) {
  if (!open) return;
  checked[control] = on;
  presenter_->OnControl(*this, control, ControlEvent::Clicked);
}

void ScriptedWindow::ChooseRadio(int control, int first, int last) {
  if (!open) return;
  for (int c = first; c <= last; ++c) checked[c] = c == control;
  presenter_->OnControl(*this, control, ControlEvent::Clicked);
}

void ScriptedWindow::Select(int control, int index, bool doubleClick) {
  if (!open) return;
  selections[control] = index;
  presenter_->OnControl(*this, control, ControlEvent::SelectionChanged);
  if (doubleClick && open) presenter_->OnControl(*this, control, ControlEvent::DoubleClicked);
}

void ScriptedWindow::Type(int control, const std::string& text) {
  if (!open) return;
  texts[control] = text;
  hostTexts.erase(control);
  presenter_->OnControl(*this, control, ControlEvent::TextChanged);
}

void ScriptedWindow::Tick(int timerId) {
  if (open && timers.count(timerId) != 0) presenter_->OnTimer(*this, timerId);
}

void ScriptedWindow::CloseFromOutside() {
  if (!open) return;
  open = false;
  timers.clear();
  result = kIdCancel;
  presenter_->OnClosed(kIdCancel);
}

std::string ScriptedWindow::TextOf(int control) const {
  const auto it = texts.find(control);
  return it == texts.end() ? std::string() : it->second;
}

bool ScriptedWindow::CheckedOf(int control) const {
  const auto it = checked.find(control);
  return it != checked.end() && it->second;
}

void ScriptedWindow::SetText(int control, const std::string& text) {
  texts[control] = text;
  hostTexts.erase(control);
  ++textWrites;
}

void ScriptedWindow::SetHostText(int control, const std::string& utf8) {
  texts[control] = utf8;
  hostTexts[control] = true;
  ++textWrites;
}

void ScriptedWindow::SetItems(int control, const std::vector<std::string>& lines) {
  items[control] = lines;
  selections[control] = -1;
}

int ScriptedWindow::Selection(int control) const {
  const auto it = selections.find(control);
  return it == selections.end() ? -1 : it->second;
}

void ScriptedWindow::Close(int closeResult) {
  if (!open) return;
  open = false;
  timers.clear();
  result = closeResult;
  presenter_->OnClosed(closeResult);
}

std::optional<std::filesystem::path> ScriptedUi::PickFolder(const std::string& caption,
                                                            const std::filesystem::path& start, WindowId owner) {
  dialogs.push_back(DialogRecord{"PICKFOLDER:" + caption, owner, {{0, start.string()}}});
  if (folderAnswers.empty()) return std::nullopt;
  auto answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

std::vector<std::filesystem::path> ScriptedUi::PickFiles(const std::string& caption, const std::string& filter,
                                                         WindowId owner) {
  dialogs.push_back(DialogRecord{"PICKFILES:" + caption, owner, {{0, filter}}});
  if (filesAnswers.empty()) return {};
  auto answer = filesAnswers.front();
  filesAnswers.pop_front();
  return answer;
}

int ScriptedUi::RunModal(const WindowRequest& request, WindowPresenter& presenter) {
  const WindowId id = static_cast<WindowId>(100 + windows.size());
  windows.push_back(std::make_unique<ScriptedWindow>(id, request, presenter, true));
  ScriptedWindow& window = *windows.back();
  presenter.OnOpen(window);
  auto& scripts = modalScripts[request.resource];
  if (scripts.empty()) {
    window.Press(kIdCancel);
  } else {
    auto script = std::move(scripts.front());
    scripts.pop_front();
    script(window);
  }
  if (window.open) {
    leftOpen.push_back(request.resource);
    window.CloseFromOutside();
  }
  return window.result;
}

WindowId ScriptedUi::OpenWindow(const WindowRequest& request, WindowPresenter& presenter) {
  const WindowId id = static_cast<WindowId>(100 + windows.size());
  windows.push_back(std::make_unique<ScriptedWindow>(id, request, presenter, false));
  presenter.OnOpen(*windows.back());
  return id;
}

void ScriptedUi::CloseWindow(WindowId window) {
  if (ScriptedWindow* w = Window(window)) w->CloseFromOutside();
}

ScriptedWindow* ScriptedUi::Window(WindowId id) const {
  for (const auto& w : windows) {
    if (w->Id() == id) return w.get();
  }
  return nullptr;
}

std::vector<ScriptedWindow*> ScriptedUi::OpenWindows(ResourceId resource) const {
  std::vector<ScriptedWindow*> found;
  for (const auto& w : windows) {
    if (!w->modal && w->open && w->request.resource == resource) found.push_back(w.get());
  }
  return found;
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
