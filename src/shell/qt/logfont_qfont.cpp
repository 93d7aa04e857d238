#include "shell/qt/logfont_qfont.hpp"

#include "shell/qt/qt_text.hpp"

namespace quarnex::qt {

QString DecodeForFont(std::string_view bytes, const LogFont& font) {
  return font.CharSet == kOemCharSet ? FromCp437(bytes) : FromWindows1252(bytes);
}

}  // namespace quarnex::qt
