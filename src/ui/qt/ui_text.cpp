/*
 * Turns bytes into Qt text by way of UTF-16 and turns them back one UTF-16 unit at a time; the
 * catalog, program, message and caption helpers all rest on this pair.
 */
#include "ui/qt/ui_text.hpp"

#include "settings/settings_font.hpp"

namespace quarnex::qt {

QString FromCodePage(std::string_view bytes, CodePage page) {
  const std::u16string decoded = DecodeCodePage(bytes, page);
  return QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size()));
}

std::string ToCodePage(const QString& text, CodePage page) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // Each UTF-16 unit gives exactly one byte, so a character stored as a surrogate pair gives two.
  for (const QChar ch : text) bytes.push_back(static_cast<char>(EncodeCodePageChar(ch.unicode(), page).value_or('?')));
  return bytes;
}

QString CatalogText(std::string_view bytes, std::uint8_t charSet) { return FromCodePage(bytes, CharSetCodePage(charSet)); }

QString ProgramText(std::string_view bytes) { return FromCodePage(bytes, CodePage::Cp437); }

QString MessageText(std::string_view bytes) {
  QString text = ProgramText(bytes);
  // Pairs go first: with the steps swapped, "a\r\nb" would end up with two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar(u'\r'), QChar(u'\n'));
  return text;
}

QString EscapeWindowTitle(const QString& title) {
  QString escaped = title;
  escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return escaped;
}

QString CaptionText(std::string_view bytes) { return EscapeWindowTitle(ProgramText(bytes)); }

std::string ProgramBytes(const QString& text) { return ToCodePage(text, CodePage::Cp437); }

}  // namespace quarnex::qt
