#include "shell/qt/logfont_qfont.hpp"

#include "settings/qt/code_page_text.hpp"

namespace quarnex::qt {

QString DecodeForFont(std::string_view bytes, const LogFont& font) {
  return FromCharSet(bytes, font.CharSet);
}

}  // namespace quarnex::qt
