#include "settings/qt/code_page_text.hpp"

#include "settings/settings_font.hpp"

namespace quarnex::qt {

QString FromCodePage(std::string_view bytes, CodePage page) {
  const std::u16string decoded = DecodeCodePage(bytes, page);
  return QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size()));
}

QString FromCharSet(std::string_view bytes, std::uint8_t charSet) { return FromCodePage(bytes, CharSetCodePage(charSet)); }

std::string ToCodePage(const QString& text, CodePage page) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar ch : text) bytes.push_back(static_cast<char>(EncodeCodePageChar(ch.unicode(), page).value_or('?')));
  return bytes;
}

QString EscapeWindowTitle(const QString& title) {
  QString escaped = title;
  escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return escaped;
}

}  // namespace quarnex::qt
