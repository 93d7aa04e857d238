#pragma once
// PREFS, "Preferences": how new browse windows sort and what their lines
// show, and the copy path. OK proves the copy path exists and takes a file
// before anything is stored; a failed test keeps the dialog open.
#include <string>
#include <string_view>

#include "common/ui_seam.hpp"
#include "platform/drive_map.hpp"
#include "settings/settings.hpp"

namespace quarnex {

inline constexpr ResourceId kPrefsResource = ResourceId::Prefs;
inline constexpr int kPrefsSortName = 351;
inline constexpr int kPrefsSortSize = 352;
inline constexpr int kPrefsSortDate = 353;
inline constexpr int kPrefsAscending = 354;
inline constexpr int kPrefsDescending = 355;
inline constexpr int kPrefsShowSize = 356;
inline constexpr int kPrefsShowDate = 357;
inline constexpr int kPrefsShowPath = 358;
inline constexpr int kPrefsCopyPath = 359;
inline constexpr int kPrefsBrowse = 360;  // fills 359 from a folder chooser
inline constexpr int kPrefsOk = 341;
inline constexpr int kPrefsCancel = 342;

// The edit field holds 127 characters, so that with the backslash OK adds
// the tested path is the stored one (the field stores 128).
inline constexpr std::size_t kPrefsCopyPathField = kCopyPathLength - 1;

inline constexpr std::string_view kPrefsErrorCaption = "Error!";
inline constexpr std::string_view kCopyPathMissing = "Specified copy path does not exist!";
inline constexpr std::string_view kCopyPathWriteProtected = "Specified copy path is write protected!";

// How the copy path's test came out.
enum class CopyPathCheck { Usable, Missing, WriteProtected };

// The copy path test: the directory (a DOS path, relative ones to the DOS
// current directory, one final backslash) must exist and take the file
// QRNSCOUT.TST, which is created and removed by its full path. No current
// directory of the DOS layer or the process changes.
CopyPathCheck CheckCopyPath(const DosSystem& dos, std::string_view directory);

// The copy path as OK stores it: the field's text (at most 127 characters),
// "." for an empty one, with a backslash appended unless it ends with one.
std::string CopyPathFromField(std::string_view fieldText);

class PreferencesPresenter : public WindowPresenter {
 public:
  PreferencesPresenter(Settings& settings, const DosSystem& dos, UiSeam& ui)
      : settings_(settings), dos_(dos), ui_(ui) {}

  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;

 private:
  void Accept(WindowView& view);
  void BrowseForFolder(WindowView& view);

  Settings& settings_;
  const DosSystem& dos_;
  UiSeam& ui_;
};

// Menu command 401: the dialog, modal on its owner. The result is not used.
void RunPreferences(Settings& settings, const DosSystem& dos, UiSeam& ui, WindowId owner);

}  // namespace quarnex
