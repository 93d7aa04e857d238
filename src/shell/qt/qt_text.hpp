#pragma once
// The Qt boundary of the core's texts: catalog and message texts are CP437
// bytes (an ANSI font decodes them as Windows-1252), host texts are UTF-8.
#include <QString>
#include <string>
#include <string_view>

namespace quarnex::qt {

QString FromCp437(std::string_view bytes);
// Characters CP437 lacks become '?'.
std::string ToCp437(const QString& text);
QString FromWindows1252(std::string_view bytes);

// A message text for a QLabel: DOS line ends (CR LF, or a CR alone) become
// line breaks.
QString MessageText(std::string_view bytes);

// A window title that shows "[*]" as it is: Qt reads one "[*]" as the
// modified-document placeholder and "[*][*]" as the literal text.
QString EscapeWindowTitle(const QString& title);

}  // namespace quarnex::qt
