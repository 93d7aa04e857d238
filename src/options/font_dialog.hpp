#pragma once
// The two font commands of the main window and the program's own "Select
// Font" dialog (FONTDLG). 407 "&Browse Font" offers the front end's standard
// font dialog on BrowseFont with fixed-pitch fonts only; 408 "&Text Reader
// Font" offers it on TextReaderFont with every font and then, whatever the
// person did there, FONTDLG on the same font.
#include <optional>
#include <string>
#include <vector>

#include "common/ui_seam.hpp"
#include "options/font_table.hpp"
#include "settings/settings.hpp"

namespace quarnex {

inline constexpr ResourceId kFontDialogResource = ResourceId::FontDlg;
inline constexpr int kFontFaceList = 501;
inline constexpr int kFontSizeList = 502;
inline constexpr int kFontOk = 1;
inline constexpr int kFontCancel = 2;
// List 502 shows the sizes 1 to 80 of the selected entry.
inline constexpr int kFontListedSizeLimit = 80;

// The platform's standard font dialog: screen fonts, starting from `start`,
// with the effects (underline, strike-out); nothing when cancelled.
class StandardFontDialog {
 public:
  virtual ~StandardFontDialog() = default;
  virtual std::optional<LogFont> ChooseFont(const LogFont& start, bool fixedPitchOnly, WindowId owner) = 0;
};

// FONTDLG on a target font: OK overwrites it, Cancel leaves it.
class FontDialogPresenter : public WindowPresenter {
 public:
  FontDialogPresenter(const FontTable& table, LogFont& target, bool fixedPitchOnly)
      : table_(table), target_(target), fixedOnly_(fixedPitchOnly) {}

  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnControl(WindowView& view, int control, ControlEvent event) override;

  // Table numbers (from 1) of list 501's lines, and the sizes of list 502's.
  const std::vector<int>& ListedEntries() const { return listed_; }
  const std::vector<int>& ListedSizes() const { return sizes_; }

 private:
  void FillSizes(WindowView& view);
  void Accept(WindowView& view);

  const FontTable& table_;
  LogFont& target_;
  bool fixedOnly_;
  std::vector<int> listed_;
  std::vector<int> sizes_;
};

// Runs FONTDLG modally; true when OK changed the target.
bool RunFontDialog(UiSeam& ui, const FontTable& table, LogFont& target, bool fixedPitchOnly, WindowId owner);

// Menu commands 407 and 408. The font table is built the first time FONTDLG
// opens and kept for the rest of the run.
class FontCommands {
 public:
  FontCommands(Settings& settings, UiSeam& ui, StandardFontDialog& standard, FontSource& source)
      : settings_(settings), ui_(ui), standard_(standard), source_(source) {}

  void ChooseBrowseFont(WindowId owner);      // 407
  void ChooseTextReaderFont(WindowId owner);  // 408

  const FontTable& Table() const { return table_; }

 private:
  Settings& settings_;
  UiSeam& ui_;
  StandardFontDialog& standard_;
  FontSource& source_;
  FontTable table_;
};

}  // namespace quarnex
