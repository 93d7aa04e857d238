#pragma once
// The viewer and player option dialogs (PLAYERBOX, PBOX2, PBOX3): per kind of
// file the program's own viewer (or "[Disabled]") or an external program.
// OK checks and stores the groups one at a time in their order; the first
// that fails shows its message and keeps the dialog open, and the groups
// before it keep their new values.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "common/ui_seam.hpp"
#include "settings/settings.hpp"

namespace quarnex {

class DosSystem;

inline constexpr int kOptionsOk = 385;
inline constexpr int kOptionsCancel = 386;
inline constexpr std::string_view kOptionsErrorCaption = "Error";
inline constexpr std::size_t kOptionsEditLength = 254;

struct ViewerGroup {
  int baseId;                   // frame b, off radio b+1, "External" b+2, "Pathname:" b+3, edit b+4
  std::string_view frameTitle;  // "GIF Viewer"
  ViewerEntry Settings::*entry;
  bool internal;                // off reads "Internal" (else "[Disabled]")
  std::string_view notFound;    // the message when the program cannot be found

  int OffId() const { return baseId + 1; }
  int ExternalId() const { return baseId + 2; }
  int LabelId() const { return baseId + 3; }
  int EditId() const { return baseId + 4; }
  std::string_view OffText() const { return internal ? "Internal" : "[Disabled]"; }
};

struct ViewerOptionsDialog {
  ResourceId resource;
  std::string_view caption;
  int menuCommand;
  std::span<const ViewerGroup> groups;  // in validation order
};

const ViewerOptionsDialog& PlayerBoxDialog();  // "Graphics Viewers", 404
const ViewerOptionsDialog& Pbox2Dialog();      // "Sound Players", 405
const ViewerOptionsDialog& Pbox3Dialog();      // "Sound Players (2 of 2)", 406
// The dialog of a menu command; nullptr for other commands.
const ViewerOptionsDialog* ViewerOptionsForCommand(int menuCommand);

// Checks and completes a command text (LocateProgram bound to the run's DOS
// layer and PATH); tests put a fake here.
using ProgramLocator = std::function<bool(std::string& text)>;

class ViewerOptionsPresenter : public WindowPresenter {
 public:
  ViewerOptionsPresenter(const ViewerOptionsDialog& dialog, Settings& settings, UiSeam& ui, ProgramLocator locate);

  // The controls' values as the dialog opens ("1"/"0" for radio buttons).
  std::map<int, std::string> InitialFields() const;
  // OK: true when every group was stored and the dialog closes; a group that
  // fails shows its message, owned by `owner`.
  bool OnOk(const std::map<int, std::string>& fields, WindowId owner);

  // WindowPresenter: the controls from the entries; OK (385, or Enter)
  // validates and closes only when every group was stored; Cancel (386, Esc,
  // the close box) closes, and what an earlier OK stored stays.
  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;

  const ViewerOptionsDialog& Dialog() const { return dialog_; }

 private:
  // What the person left in the controls, as OnOk takes it.
  std::map<int, std::string> FieldsOf(const WindowView& view) const;

  const ViewerOptionsDialog& dialog_;
  Settings& settings_;
  UiSeam& ui_;
  ProgramLocator locate_;
};

// Menu commands 404 to 406: the dialog, modal on its owner; programs are
// found along the run's PATH. Returns 385 (OK) or 386 (Cancel), which the
// menu does not use.
int RunViewerOptions(int menuCommand, Settings& settings, DosSystem& dos, UiSeam& ui, WindowId owner);

}  // namespace quarnex
