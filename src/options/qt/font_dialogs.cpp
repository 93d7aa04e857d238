#include "options/qt/font_dialogs.hpp"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

#include "ui/qt/logfont_qfont.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {
namespace {

// A family name that fits a LOGFONT's face field as it is.
bool FitsFaceName(const QString& family) {
  if (family.isEmpty() || family.size() >= static_cast<qsizetype>(kFaceNameSize)) return false;
  return std::all_of(family.begin(), family.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0xFF; });
}

}  // namespace

void QtStandardFontDialog::Prepare(QFontDialog& dialog, const LogFont& start, bool fixedPitchOnly) {
  dialog.setWindowTitle(CaptionText(kStandardFontCaption));
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  dialog.setOption(QFontDialog::ScalableFonts, true);
  dialog.setOption(QFontDialog::NonScalableFonts, true);
  dialog.setOption(QFontDialog::MonospacedFonts, fixedPitchOnly);
  dialog.setOption(QFontDialog::ProportionalFonts, !fixedPitchOnly);
  dialog.setCurrentFont(LogFontToQFont(start));
}

std::optional<LogFont> QtStandardFontDialog::ChooseFont(const LogFont& start, bool fixedPitchOnly, WindowId owner) {
  QWidget* parent = ui_.WidgetOf(owner);
  QFontDialog dialog(parent);
  Prepare(dialog, start, fixedPitchOnly);
  if (parent != nullptr) dialog.setWindowModality(Qt::WindowModal);
  if (ui_.Exec(dialog) != QDialog::Accepted) return std::nullopt;
  return QFontToLogFont(dialog.selectedFont(), start);
}

std::vector<std::string> QtFontSource::Faces() {
  std::vector<std::string> faces;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family) || !FitsFaceName(family)) continue;
    faces.push_back(family.toLatin1().toStdString());
  }
  return faces;
}

std::vector<ReportedFont> QtFontSource::FontsOf(const std::string& face) {
  const QString family = FaceNameText(face);
  const int dpi = ScreenDpi();
  std::vector<ReportedFont> fonts;
  for (const QString& style : QFontDatabase::styles(family)) {
    ReportedFont base;
    base.font.SetFaceName(face);
    base.font.Weight = static_cast<std::int16_t>(QFontDatabase::weight(family, style));
    // An oblique style is slanted too, which is what a LOGFONT's italic says.
    base.font.Italic = QFontDatabase::font(family, style, kScalableReportSize).style() != QFont::StyleNormal ? 1 : 0;
    const bool fixed = QFontDatabase::isFixedPitch(family, style);
    base.font.PitchAndFamily = static_cast<std::uint8_t>(fixed ? (0x30 | kFixedPitch) : kVariablePitch);
    base.font.CharSet = kAnsiCharSet;
    base.scalable = QFontDatabase::isSmoothlyScalable(family, style);
    QList<int> sizes;
    if (base.scalable) {
      sizes.append(kScalableReportSize);
    } else {
      sizes = QFontDatabase::pointSizes(family, style);
    }
    for (const int points : sizes) {
      ReportedFont f = base;
      f.pointSize = points;
      f.font.Height = static_cast<std::int16_t>(-std::lround(points * dpi / 72.0));
      fonts.push_back(f);
    }
  }
  return fonts;
}

}  // namespace quarnex::qt
