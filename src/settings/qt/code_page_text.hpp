#pragma once
// The Qt edge of the discs' texts: bytes in a code page (or in a font's
// character set) become a QString, and a QString becomes bytes again.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/code_page.hpp"

namespace quarnex::qt {

QString FromCodePage(std::string_view bytes, CodePage page);
// As a font of that character set reads the bytes (see CharSetCodePage).
QString FromCharSet(std::string_view bytes, std::uint8_t charSet);
inline QString FromCp437(std::string_view bytes) { return FromCodePage(bytes, CodePage::Cp437); }
inline QString FromWindows1252(std::string_view bytes) { return FromCodePage(bytes, CodePage::Windows1252); }

// Characters the code page lacks become '?'.
std::string ToCodePage(const QString& text, CodePage page);
inline std::string ToCp437(const QString& text) { return ToCodePage(text, CodePage::Cp437); }

// A window title that shows "[*]" as it is: Qt reads one "[*]" as the
// modified-document placeholder and "[*][*]" as the literal text.
QString EscapeWindowTitle(const QString& title);

}  // namespace quarnex::qt
