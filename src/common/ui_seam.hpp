#pragma once
// The one way the core talks to the person: message boxes, the one-line input
// dialog, modal dialogs, progress displays, file dialogs, help and the end of
// the program. The Qt front end puts widgets behind it, quarnex-cli a console,
// and tests a script that answers and records every call.
#include <map>
#include <optional>
#include <string>

namespace quarnex {

enum class MessageIcon { None, Information, Exclamation, Question, Stop };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

// Result numbers of message boxes and modal dialogs, as the dialogs return them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Windows are named by small numbers the front end hands out; 0 is the main window.
using WindowId = int;
inline constexpr WindowId kMainWindow = 0;

struct MessageRequest {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  WindowId owner = kMainWindow;
};

// A modal dialog from its template: the controls' starting values go in by
// control id, the values the person left come back the same way.
struct DialogRequest {
  std::string resource;
  WindowId owner = kMainWindow;
  std::map<int, std::string> fields;
};

struct DialogResponse {
  int result = kIdCancel;
  std::map<int, std::string> fields;
};

using ProgressId = int;

class UiSeam {
 public:
  virtual ~UiSeam() = default;

  virtual int ShowMessage(const MessageRequest& request) = 0;
  virtual std::optional<std::string> InputLine(const std::string& caption, const std::string& prompt,
                                               const std::string& initial, WindowId owner) = 0;
  virtual DialogResponse RunDialog(const DialogRequest& request) = 0;

  // A modeless progress display (StandBy and its kin): shown, updated by
  // control id while long work runs, closed by the same code that opened it.
  virtual ProgressId OpenProgress(const std::string& resource, const std::string& caption,
                                  const std::string& text, WindowId owner) = 0;
  virtual void SetProgressText(ProgressId id, int controlId, const std::string& text) = 0;
  virtual void CloseProgress(ProgressId id) = 0;

  virtual std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialName,
                                                  WindowId owner) = 0;
  virtual void ShowHelp(int context) = 0;

  // Ends the program. The front end never returns from it; the test seam throws.
  [[noreturn]] virtual void EndProgram(int exitCode) = 0;
};

// Convenience for the common case: a box with OK only.
inline int ShowMessage(UiSeam& ui, std::string text, std::string caption, MessageIcon icon = MessageIcon::None,
                       MessageButtons buttons = MessageButtons::Ok, WindowId owner = kMainWindow) {
  return ui.ShowMessage(MessageRequest{std::move(text), std::move(caption), icon, buttons, owner});
}

}  // namespace quarnex
