#pragma once
// The one way the core talks to the person: message boxes, the one-line input
// dialog, modal dialogs, progress displays, file dialogs, help and the end of
// the program. The Qt front end puts widgets behind it, quarnex-cli a console,
// and tests a script that answers and records every call.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/resource_id.hpp"

namespace quarnex {

class DosSystem;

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
inline constexpr WindowId kNoWindow = -1;

struct MessageRequest {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  WindowId owner = kMainWindow;
  // The text and caption are the host's (UTF-8: a folder's path), not the core's bytes.
  bool hostText = false;
};

// The values of a dialog's controls by control id: a text as it is, a check
// box or radio button as "1" (checked) or "0". The accessors below are the
// one place that knows the form.
using DialogFields = std::map<int, std::string>;

// What a dialog gave back for a control; nothing when it gave none.
inline std::optional<std::string> FieldText(const DialogFields& fields, int control) {
  const auto it = fields.find(control);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}
// A check box or radio button that came back checked.
inline bool FieldChecked(const DialogFields& fields, int control) {
  const auto it = fields.find(control);
  return it != fields.end() && it->second == "1";
}
inline void SetFieldChecked(DialogFields& fields, int control, bool on) {
  // One character assigned, not a literal: GCC 12 warns falsely on the latter.
  fields[control].assign(1, on ? '1' : '0');
}

// A modal dialog from its template: the controls' starting values go in by
// control id, the values the person left come back the same way.
struct DialogRequest {
  ResourceId resource;
  WindowId owner = kMainWindow;
  DialogFields fields;

  void SetText(int control, std::string text) { fields[control] = std::move(text); }
  void SetChecked(int control, bool on) { SetFieldChecked(fields, control, on); }
};

struct DialogResponse {
  int result = kIdCancel;
  DialogFields fields;

  std::optional<std::string> Text(int control) const { return FieldText(fields, control); }
  bool IsChecked(int control) const { return FieldChecked(fields, control); }
};

using ProgressId = int;

inline constexpr int kProgressShowDelayMs = 500;
// The caption of the small wait window (ResourceId::PleaseWait).
inline constexpr const char* kPleaseWaitCaption = "Please Wait";

struct CancellableProgress {
  ResourceId resource = ResourceId::PleaseWait;  // its template, or the small "Please Wait" window
  std::string caption;
  std::string text;
  WindowId owner = kMainWindow;
  // The work runs in the caller's thread between calls of ProgressCancelled:
  // while the display shows, the person's input goes to it alone. False: the
  // event loop runs meanwhile (the work has a thread of its own) and every
  // window keeps working.
  bool workInCallersThread = true;
};

// ---- Windows whose presenter lives in the core ----------------------------
//
// RunDialog serves dialogs that only take starting values and give back what
// the person left. Three kinds need more, and share one pair of interfaces:
//   - modal dialogs whose controls drive logic while they are open (PICKDIR:
//     a category choice refills the directory list; FONTDLG; RWSETDRIVE's
//     folder button; the sound player, which its timers drive and which
//     closes itself when the sound has ended);
//   - modal dialogs whose OK validates and may keep them open (PREFS,
//     PLAYERBOX, PBOX2, PBOX3): the presenter shows its message and simply
//     does not close;
//   - modeless windows (PROGSTAT, virus information, archive information and
//     contents, the bitmap viewers, the text readers).
// The core writes a WindowPresenter; the front end builds the view named by
// WindowRequest::resource (the dialog template of that name, or a view that a
// front end registered for it, such as a picture viewer), forwards every
// event to the presenter and does what the presenter asks through WindowView.
// Controls are addressed by their control ids. Texts are the core's bytes
// (CP437, as catalog texts) unless a call says it takes a host text (UTF-8).
//
// Lifetime: the presenter outlives its window. A view is valid from OnOpen
// until OnClosed; OnClosed comes exactly once, whoever closed the window
// (the presenter through Close, the person, its owner closing, the program
// ending), and the front end never calls the presenter after it. A custom
// view reaches the presenter's own interface by dynamic_cast to the
// presenter type it was made for.

// What happened to a control other than a push button.
enum class ControlEvent {
  Clicked,           // a radio button or check box
  DoubleClicked,     // a list box line
  SelectionChanged,  // a list or combo box
  TextChanged,       // an edit field, by the person
};

class WindowView {
 public:
  virtual ~WindowView() = default;

  // The window's id: the owner of message boxes and dialogs its handlers show.
  virtual WindowId Id() const = 0;
  // Disc text may hold anything, Qt's "[*]" included: it is shown as it is.
  virtual void SetCaption(const std::string& caption) = 0;

  // Static texts, edit fields and button labels.
  virtual std::string Text(int control) const = 0;
  virtual void SetText(int control, const std::string& text) = 0;
  // A host text (a folder name) shown as the host spells it (UTF-8).
  virtual void SetHostText(int control, const std::string& utf8) = 0;

  // Radio buttons and check boxes.
  virtual bool IsChecked(int control) const = 0;
  virtual void SetChecked(int control, bool on) = 0;

  virtual void SetEnabled(int control, bool on) = 0;
  virtual void SetFocus(int control) = 0;

  // List and combo boxes: their lines, and the selected line (-1: none).
  virtual void SetItems(int control, const std::vector<std::string>& items) = 0;
  virtual int Selection(int control) const = 0;
  virtual void SetSelection(int control, int index) = 0;

  // A custom view (a picture, the text reader) draws again from its presenter.
  virtual void Repaint() = 0;

  // Calls OnTimer(timerId) every `milliseconds` until stopped or closed.
  virtual void StartTimer(int timerId, int milliseconds) = 0;
  virtual void StopTimer(int timerId) = 0;

  // Ends a modal dialog with `result`, or destroys a modeless window;
  // OnClosed(result) follows before Close returns.
  virtual void Close(int result) = 0;
};

// A window without controls of the dialog kind (a picture, the player, the
// reader): the control calls have nothing to act on, so they do nothing and
// read as empty. Such a view overrides only what it shows.
class ControlFreeView : public WindowView {
 public:
  std::string Text(int) const override { return {}; }
  void SetText(int, const std::string&) override {}
  void SetHostText(int, const std::string&) override {}
  bool IsChecked(int) const override { return false; }
  void SetChecked(int, bool) override {}
  void SetEnabled(int, bool) override {}
  void SetFocus(int) override {}
  void SetItems(int, const std::vector<std::string>&) override {}
  int Selection(int) const override { return -1; }
  void SetSelection(int, int) override {}
  void Repaint() override {}
  void StartTimer(int, int) override {}
  void StopTimer(int) override {}
};

class WindowPresenter {
 public:
  virtual ~WindowPresenter() = default;

  // The view is built and not yet shown: set the controls' starting state.
  virtual void OnOpen(WindowView& view) { (void)view; }
  // A push button (its id), Enter (the default button's id, or kIdOk), Esc
  // and the window's close box (kIdCancel). The default ends the window with
  // that id; a presenter that validates shows its message and returns
  // without closing.
  virtual void OnCommand(WindowView& view, int id) { view.Close(id); }
  virtual void OnControl(WindowView& view, int control, ControlEvent event) {
    (void)view;
    (void)control;
    (void)event;
  }
  virtual void OnTimer(WindowView& view, int timerId) {
    (void)view;
    (void)timerId;
  }
  // The window is gone; `result` is what Close was given (kIdCancel when the
  // window went with its owner or the program).
  virtual void OnClosed(int result) { (void)result; }
};

struct WindowRequest {
  ResourceId resource;
  WindowId owner = kMainWindow;
  std::string caption;   // empty: the template's own caption
};

class UiSeam {
 public:
  virtual ~UiSeam() = default;

  virtual int ShowMessage(const MessageRequest& request) = 0;
  virtual std::optional<std::string> InputLine(const std::string& caption, const std::string& prompt,
                                               const std::string& initial, WindowId owner) = 0;
  virtual DialogResponse RunDialog(const DialogRequest& request) = 0;

  // A modeless progress display (StandBy and its kin): shown, updated by
  // control id while long work runs, closed by the same code that opened it.
  // A resource without a template shows the text and a line for each field;
  // ResourceId::PleaseWait is the small "Please Wait" window of the main frame.
  virtual ProgressId OpenProgress(ResourceId resource, const std::string& caption,
                                  const std::string& text, WindowId owner) = 0;
  virtual void SetProgressText(ProgressId id, int controlId, const std::string& text) = 0;
  virtual void CloseProgress(ProgressId id) = 0;
  // The same display for a step the person may stop (a large copy or
  // extraction): it has a Cancel button and shows only once the step has
  // run kProgressShowDelayMs, so a quick step flashes nothing. The work asks
  // ProgressCancelled between its blocks and stops within one block.
  virtual ProgressId OpenCancellableProgress(const CancellableProgress& request) {
    return OpenProgress(request.resource, request.caption, request.text, request.owner);
  }
  // True once the person pressed that display's Cancel; always false for a
  // display without one.
  virtual bool ProgressCancelled(ProgressId id) {
    (void)id;
    return false;
  }

  // Save As: a DOS path of the DOS view `dos` (the one of the disc whose
  // window asks), initialName (a name in its current directory, or a DOS
  // path) offered. It never asks to replace a file that exists: its caller
  // (the export) appends to such a file, and checks the length.
  virtual std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialName,
                                                  const DosSystem& dos, WindowId owner) = 0;
  // A host folder chosen by the person (for the drive letters' folders).
  virtual std::optional<std::filesystem::path> PickFolder(const std::string& caption,
                                                          const std::filesystem::path& start, WindowId owner) = 0;
  // A disc for a drive letter: a host folder or an ISO 9660 image file.
  virtual std::optional<std::filesystem::path> PickDisc(const std::string& caption, const std::filesystem::path& start,
                                                        WindowId owner) {
    return PickFolder(caption, start, owner);
  }
  // Host files chosen by the person (disc images to put on the shelf);
  // filter names the kinds offered ("Disc images (*.iso *.cue);;All files
  // (*)"). None when the person cancelled.
  virtual std::vector<std::filesystem::path> PickFiles(const std::string& caption, const std::string& filter,
                                                       WindowId owner) {
    (void)caption;
    (void)filter;
    (void)owner;
    return {};
  }

  // The help: a topic by its context number, the index page, and the quit
  // call when the main window goes.
  virtual void ShowHelp(int context) = 0;
  virtual void ShowHelpIndex() = 0;
  virtual void QuitHelp() = 0;

  // A modal dialog driven by its presenter; returns the id it was closed with.
  virtual int RunModal(const WindowRequest& request, WindowPresenter& presenter) = 0;
  // A modeless window owned by request.owner, shown at once. Returns its id,
  // or kNoWindow when the front end has no view for the resource (OnClosed
  // has then been called already).
  virtual WindowId OpenWindow(const WindowRequest& request, WindowPresenter& presenter) = 0;
  // Closes a modeless window (OnClosed(kIdCancel) follows); an id that is
  // already closed is ignored.
  virtual void CloseWindow(WindowId window) = 0;

  // Ends the program. The front end never returns from it; the test seam throws.
  [[noreturn]] virtual void EndProgram(int exitCode) = 0;
};

// Convenience for the common case: a box with OK only.
inline int ShowMessage(UiSeam& ui, std::string text, std::string caption, MessageIcon icon = MessageIcon::None,
                       MessageButtons buttons = MessageButtons::Ok, WindowId owner = kMainWindow) {
  return ui.ShowMessage(MessageRequest{std::move(text), std::move(caption), icon, buttons, owner});
}

}  // namespace quarnex
