#pragma once
// The Qt boundary of the core's texts: catalog and message texts are CP437
// bytes (an ANSI font decodes them as Windows-1252), host texts are UTF-8.
#include <QString>
#include <string_view>

#include "settings/qt/code_page_text.hpp"

namespace quarnex::qt {

// A message text for a QLabel: DOS line ends (CR LF, or a CR alone) become
// line breaks.
QString MessageText(std::string_view bytes);

}  // namespace quarnex::qt
