#pragma once
// The UI seam of the tests: it records every message box, dialog and
// progress display, answers from queues the test fills, and turns the end
// of the program into an exception the test can expect.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ui_seam.hpp"
#include "platform/fatal_io.hpp"

namespace quarnex {

// gtest shows a resource by its name.
inline void PrintTo(ResourceId resource, std::ostream* os) { *os << ResourceName(resource); }

}  // namespace quarnex

namespace quarnex::test {

struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
  int exitCode;
};

struct FatalIoRaised : std::runtime_error {
  explicit FatalIoRaised(const IoError& e) : std::runtime_error(FormatIoErrorReport(e)), error(e) {}
  IoError error;
};

// The fatal-I/O handler of the tests' run contexts: throws FatalIoRaised.
[[noreturn]] inline void ThrowFatalIoRaised(const IoError& e) { throw FatalIoRaised(e); }

struct ProgressRecord {
  ResourceId resource;
  std::string caption;
  std::string text;
  std::vector<std::pair<int, std::string>> updates;
  bool open = true;
  bool cancellable = false;         // opened with a Cancel button
  bool workInCallersThread = true;
  int cancelChecks = 0;             // ProgressCancelled calls
  bool cancelled = false;           // its Cancel was pressed
};

// A dialog as the seam saw it: a template's (by its resource name) or one of
// the seam's own, named by kind and caption ("INPUT:File Find", "SAVEAS:...",
// "PICKFOLDER:..."); fields by control id, or the prompt and start values.
struct DialogRecord {
  std::string resource;
  WindowId owner = kMainWindow;
  std::map<int, std::string> fields;
};

class ScriptedUi;

// A window of the scripted seam: it keeps what the presenter set on each
// control, and sends the events a person would make.
class ScriptedWindow : public WindowView {
 public:
  ScriptedWindow(WindowId id, WindowRequest opened, WindowPresenter& presenter, bool isModal)
      : request(std::move(opened)), modal(isModal), id_(id), presenter_(&presenter) {}

  // What the presenter set.
  WindowRequest request;
  bool modal = false;
  bool open = true;
  int result = 0;
  std::string caption;
  std::map<int, std::string> texts;      // SetText and SetHostText
  std::map<int, bool> hostTexts;         // controls last set by SetHostText
  std::map<int, bool> checked;
  std::map<int, bool> enabled;
  std::map<int, std::vector<std::string>> items;
  std::map<int, int> selections;
  std::map<int, int> timers;             // running timers and their periods
  int focus = -1;
  int textWrites = 0;                    // SetText and SetHostText calls
  int repaints = 0;

  // The person's side.
  void Press(int id);                    // a push button, Enter (kIdOk), Esc or close box (kIdCancel)
  void Check(int control, bool on);      // a check box
  // A radio button of the group first..last: it is checked, the others not.
  void ChooseRadio(int control, int first, int last);
  void Select(int control, int index, bool doubleClick = false);
  void Type(int control, const std::string& text);
  void Tick(int timerId);
  // Its owner or the program closing it.
  void CloseFromOutside();

  std::string TextOf(int control) const;
  bool CheckedOf(int control) const;

  // WindowView
  WindowId Id() const override { return id_; }
  void SetCaption(const std::string& text) override { caption = text; }
  std::string Text(int control) const override { return TextOf(control); }
  void SetText(int control, const std::string& text) override;
  void SetHostText(int control, const std::string& utf8) override;
  bool IsChecked(int control) const override { return CheckedOf(control); }
  void SetChecked(int control, bool on) override { checked[control] = on; }
  void SetEnabled(int control, bool on) override { enabled[control] = on; }
  void SetFocus(int control) override { focus = control; }
  void SetItems(int control, const std::vector<std::string>& lines) override;
  int Selection(int control) const override;
  void SetSelection(int control, int index) override { selections[control] = index; }
  void Repaint() override { ++repaints; }
  void StartTimer(int timerId, int milliseconds) override { timers[timerId] = milliseconds; }
  void StopTimer(int timerId) override { timers.erase(timerId); }
  void Close(int closeResult) override;

 private:
  WindowId id_;
  WindowPresenter* presenter_;
};

class ScriptedUi : public UiSeam {
 public:
  // Answers: message boxes take the next queued answer, or OK (Yes for
  // Yes/No boxes) when the queue is empty.
  std::deque<int> messageAnswers;
  std::map<ResourceId, std::deque<DialogResponse>> dialogAnswers;
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  // A Save As answered with a host file the person picked, named as the
  // dialog's DOS view names it (taken before saveAnswers).
  std::deque<std::filesystem::path> saveHostAnswers;
  std::deque<std::optional<std::filesystem::path>> folderAnswers;
  std::deque<std::vector<std::filesystem::path>> filesAnswers;
  // What the person does in a presenter-driven modal dialog, by resource;
  // a dialog without a script is left with Esc. A script that leaves the
  // dialog open ends with the dialog closed as cancelled (see leftOpen).
  std::map<ResourceId, std::deque<std::function<void(ScriptedWindow&)>>> modalScripts;
  // The person presses Cancel at the n-th ProgressCancelled call (counted
  // over every display, from 1): that display answers true from then on;
  // 0: never.
  int cancelAtCheck = 0;
  int cancelChecks = 0;

  std::vector<MessageRequest> messages;
  std::vector<DialogRecord> dialogs;
  std::vector<const DosSystem*> saveViews;  // the DOS view of each Save As
  std::vector<ProgressRecord> progress;
  std::vector<int> helpContexts;
  int helpIndexCalls = 0;
  int helpQuits = 0;
  std::vector<std::unique_ptr<ScriptedWindow>> windows;  // modal and modeless, in order of opening
  std::vector<ResourceId> leftOpen;                      // modal dialogs a script did not end

  int ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> InputLine(const std::string& caption, const std::string& prompt,
                                       const std::string& initial, WindowId owner) override;
  DialogResponse RunDialog(const DialogRequest& request) override;
  ProgressId OpenProgress(ResourceId resource, const std::string& caption, const std::string& text,
                          WindowId owner) override;
  void SetProgressText(ProgressId id, int controlId, const std::string& text) override;
  void CloseProgress(ProgressId id) override;
  ProgressId OpenCancellableProgress(const CancellableProgress& request) override;
  bool ProgressCancelled(ProgressId id) override;
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialName,
                                          const DosSystem& dos, WindowId owner) override;
  std::optional<std::filesystem::path> PickFolder(const std::string& caption, const std::filesystem::path& start,
                                                  WindowId owner) override;
  std::vector<std::filesystem::path> PickFiles(const std::string& caption, const std::string& filter,
                                               WindowId owner) override;
  void ShowHelp(int context) override;
  void ShowHelpIndex() override { ++helpIndexCalls; }
  void QuitHelp() override { ++helpQuits; }
  int RunModal(const WindowRequest& request, WindowPresenter& presenter) override;
  WindowId OpenWindow(const WindowRequest& request, WindowPresenter& presenter) override;
  void CloseWindow(WindowId window) override;
  [[noreturn]] void EndProgram(int exitCode) override;

  // Every message text, in order, for compact assertions.
  std::vector<std::string> MessageTexts() const;
  bool AllProgressClosed() const;
  // Each progress display opened, as "resource|caption|text".
  std::vector<std::string> ProgressShown() const;
  // The window of that id (modal ones stay listed after closing), or nullptr.
  ScriptedWindow* Window(WindowId id) const;
  // Open modeless windows of a resource.
  std::vector<ScriptedWindow*> OpenWindows(ResourceId resource) const;
};

}  // namespace quarnex::test
