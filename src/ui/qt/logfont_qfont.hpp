#pragma once
// The 50-byte font of the settings on Qt: a LOGFONT becomes the QFont it
// names on this screen, and a chosen QFont becomes a LOGFONT again. What a
// QFont cannot hold (the character set, precisions, quality, escapement) is
// kept from the LOGFONT it started from, so a font taken to Qt and back
// unchanged is the same 50 bytes.
#include <QFont>
#include <QString>
#include <string_view>

#include "settings/settings.hpp"

namespace quarnex::qt {

// A font's face name as the settings keep it (Latin-1 bytes) in Qt text.
QString FaceNameText(std::string_view face);

// The screen's logical dots per inch (96 without a screen).
int ScreenDpi();

// Height < 0 is the character height in pixels, > 0 the cell's height, 0 the
// default size; an empty face is a fixed-pitch font of this machine for
// fixed pitch (the desktop's fixed font, else fontconfig's monospace, else
// any fixed-pitch family) and the application's font otherwise.
QFont LogFontToQFont(const LogFont& font);

// Every field that `font` holds differently from LogFontToQFont(base)
// replaces base's: face, height (in pixels, at dpi), width 0, weight, italic,
// underline, strike-out, pitch. The character set byte is base's.
LogFont QFontToLogFont(const QFont& font, const LogFont& base, int dpi = ScreenDpi());

// The fonts of browse lists (and the archive contents list) and of the text reader.
QFont ListFontToQFont(const Settings& settings);
QFont TextReaderFontToQFont(const Settings& settings);


}  // namespace quarnex::qt
