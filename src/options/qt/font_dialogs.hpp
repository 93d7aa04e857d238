#pragma once
// The font commands on Qt: QFontDialog as the standard font dialog, and
// QFontDatabase as the source of FONTDLG's font table.
#include <QFontDialog>
#include <optional>

#include "options/font_dialog.hpp"
#include "options/font_table.hpp"

class QWidget;

namespace quarnex::qt {

inline constexpr const char* kStandardFontCaption = "Font";
// The size at which an outline font is reported, as a font list names it.
inline constexpr int kScalableReportSize = 12;

class QtUi;

// Runs through the seam's modal loop, owned by the window of its owner id.
class QtStandardFontDialog : public StandardFontDialog {
 public:
  explicit QtStandardFontDialog(QtUi& ui) : ui_(ui) {}
  std::optional<LogFont> ChooseFont(const LogFont& start, bool fixedPitchOnly, WindowId owner) override;

  // Shown with the options the command asks for; widget tests reach it here.
  static void Prepare(QFontDialog& dialog, const LogFont& start, bool fixedPitchOnly);

 private:
  QtUi& ui_;
};

// Every family of the font database that a LOGFONT can name (Latin-1, at
// most 31 characters), each style once: an outline style at one size, a
// bitmap style at each of its sizes.
class QtFontSource : public FontSource {
 public:
  std::vector<std::string> Faces() override;
  std::vector<ReportedFont> FontsOf(const std::string& face) override;
};

}  // namespace quarnex::qt
