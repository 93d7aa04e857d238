#pragma once
// Taking DESKLINK out of WIN.INI's LOAD= line, through which the
// installation started it once.
#include <filesystem>
#include <string>

namespace quarnex::desklink {

// The line with the DESKLINK entry of a LOAD= line removed (the separator
// before it stays, the one after it goes); any other line unchanged.
std::string CleanLoadLine(const std::string& line);

// Rewrites WIN.INI in the Windows directory (under whatever case of its name
// the folder holds it, which it keeps) through WIN$TEMP.INI. False, with
// WIN.INI untouched, when WIN.INI cannot be read or the new file cannot be
// created or written.
bool CleanWinIni(const std::filesystem::path& windowsDir);

// The same over the text of a whole file (lines keep their own line ends).
std::string CleanWinIniText(const std::string& text);

}  // namespace quarnex::desklink
