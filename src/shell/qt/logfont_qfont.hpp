#pragma once
// The settings' fonts on Qt, and catalog text decoded as such a font reads it.
#include <QString>
#include <string_view>

#include "settings/qt/logfont_qfont.hpp"

namespace quarnex::qt {

// Catalog bytes as the font's character set reads them: CP437 for the OEM
// set (255), Windows-1252 for every other.
QString DecodeForFont(std::string_view bytes, const LogFont& font);

}  // namespace quarnex::qt
