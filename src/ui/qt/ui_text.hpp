#pragma once
// The one place where bytes become Qt text and back. Two kinds of text
// reach the screen: catalog text (descriptions, names, archive listings),
// read as the font it is shown in reads it (CP437 for an OEM font,
// Windows-1252 for an ANSI font), and the program's own texts (captions,
// messages, labels, menus, texts typed into dialogs), which are CP437 as on
// the disc they talk about. Host texts (paths, the shelf file) are UTF-8
// and go through QString::fromStdString.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/code_page.hpp"

namespace quarnex::qt {

// Catalog text as a font of that character set reads it (see CharSetCodePage).
QString CatalogText(std::string_view bytes, std::uint8_t charSet);

// The program's own text; "&" stays a mnemonic marker for menus and buttons.
QString ProgramText(std::string_view bytes);
// A program text for a label: DOS line ends (CR LF, or a CR alone) become
// line breaks.
QString MessageText(std::string_view bytes);
// A window caption from a program text; "[*]" in it stays visible instead of
// being taken as Qt's modified-marker placeholder.
QString CaptionText(std::string_view bytes);
// The same for a caption already in Qt text.
QString EscapeWindowTitle(const QString& title);

// Text typed into a dialog, as the program's bytes again; characters CP437
// lacks become '?'.
std::string ProgramBytes(const QString& text);

// Bytes in a named code page (the text reader's and the exports' choice).
QString FromCodePage(std::string_view bytes, CodePage page);
std::string ToCodePage(const QString& text, CodePage page);

}  // namespace quarnex::qt
