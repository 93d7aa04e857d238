#include "shell/qt/qt_text.hpp"

namespace quarnex::qt {

QString MessageText(std::string_view bytes) {
  QString text = FromCp437(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar(u'\r'), QChar(u'\n'));
  return text;
}

}  // namespace quarnex::qt
