#include "ui/qt/logfont_qfont.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>


namespace quarnex::qt {

QString FaceNameText(std::string_view face) { return QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size())); }

namespace {

constexpr int kFamilyMask = 0xF0;
constexpr int kPitchMask = 0x03;
constexpr int kFamilySwiss = 0x20;
constexpr int kFamilyModern = 0x30;

bool IsFixed(const LogFont& f) { return (f.PitchAndFamily & kPitchMask) == kFixedPitch; }

QString FaceOf(const LogFont& f) { return FaceNameText(f.FaceNameText()); }

bool SameSize(const QFont& a, const QFont& b) { return a.pixelSize() == b.pixelSize() && a.pointSizeF() == b.pointSizeF(); }

bool ChosenFixed(const QFont& font) {
  return font.fixedPitch() || QFontDatabase::isFixedPitch(font.family(), font.styleName()) || QFontInfo(font).fixedPitch();
}

// A fixed-pitch font on this machine's fonts, for a LOGFONT that asks for
// fixed pitch and names no face: listings are aligned in columns. The
// desktop's fixed font when it is one; else fontconfig's "monospace"; else
// the first fixed-pitch family the font database holds. A desktop without
// a theme hands out its ordinary font as the fixed one, and "monospace"
// falls back to any font when the aliases name none that is installed.
QFont FixedPitchFont() {
  QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  system.setFixedPitch(true);
  if (QFontInfo(system).fixedPitch()) return system;
  QFont monospace(QStringLiteral("monospace"));
  monospace.setStyleHint(QFont::TypeWriter);
  monospace.setFixedPitch(true);
  if (QFontInfo(monospace).fixedPitch()) return monospace;
  QString bitmapFallback;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isFixedPitch(family)) continue;
    QFont candidate(family);
    candidate.setFixedPitch(true);
    if (!QFontInfo(candidate).fixedPitch()) continue;  // an alias that resolves to another font
    if (QFontDatabase::isSmoothlyScalable(family)) return candidate;
    if (bitmapFallback.isEmpty()) bitmapFallback = family;
  }
  if (!bitmapFallback.isEmpty()) {
    QFont bitmap(bitmapFallback);
    bitmap.setFixedPitch(true);
    return bitmap;
  }
  return system;  // no fixed-pitch font at all
}

}  // namespace

int ScreenDpi() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    if (dpi > 0) return dpi;
  }
  return 96;
}

QFont LogFontToQFont(const LogFont& f) {
  QFont font;
  const QString face = FaceOf(f);
  if (!face.isEmpty()) {
    font.setFamily(face);
  } else if (IsFixed(f)) {
    font = FixedPitchFont();
  }
  const int family = f.PitchAndFamily & kFamilyMask;
  if (IsFixed(f)) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
  } else if (family == kFamilyRoman) {
    font.setStyleHint(QFont::Serif);
  } else if (family == kFamilySwiss) {
    font.setStyleHint(QFont::SansSerif);
  }
  // A cell height holds the internal leading too: about a fifth of it.
  if (f.Height < 0) font.setPixelSize(std::max(1, -static_cast<int>(f.Height)));
  if (f.Height > 0) font.setPixelSize(std::max(1, f.Height * 4 / 5));
  if (f.Weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(f.Weight, 1, 1000)));
  font.setItalic(f.Italic != 0);
  font.setUnderline(f.Underline != 0);
  font.setStrikeOut(f.StrikeOut != 0);
  return font;
}

LogFont QFontToLogFont(const QFont& font, const LogFont& base, int dpi) {
  const QFont made = LogFontToQFont(base);
  LogFont out = base;
  const bool newFace = font.family() != made.family();
  if (newFace) out.SetFaceName(font.family().toLatin1().toStdString());
  if (!SameSize(font, made)) {
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    out.Height = static_cast<std::int16_t>(-std::clamp<long>(std::lround(pixels), 1, 32767));
    out.Width = 0;
  }
  if (font.weight() != made.weight()) out.Weight = static_cast<std::int16_t>(font.weight());
  if (font.italic() != made.italic()) out.Italic = font.italic() ? 1 : 0;
  if (font.underline() != made.underline()) out.Underline = font.underline() ? 1 : 0;
  if (font.strikeOut() != made.strikeOut()) out.StrikeOut = font.strikeOut() ? 1 : 0;
  if (newFace || font.fixedPitch() != made.fixedPitch()) {
    const bool fixed = ChosenFixed(font);
    if (fixed != IsFixed(base)) {
      const int family = fixed ? kFamilyModern : ((base.PitchAndFamily & kFamilyMask) == kFamilyModern ? 0 : base.PitchAndFamily & kFamilyMask);
      out.PitchAndFamily = static_cast<std::uint8_t>(family | (fixed ? kFixedPitch : kVariablePitch));
    }
  }
  return out;
}

QFont ListFontToQFont(const Settings& settings) { return LogFontToQFont(settings.BrowseFont); }

QFont TextReaderFontToQFont(const Settings& settings) { return LogFontToQFont(settings.TextReaderFont); }

}  // namespace quarnex::qt
