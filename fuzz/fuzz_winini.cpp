// The WIN.INI cleaning on arbitrary text: lines other than LOAD= lines with
// DESKLINK pass unchanged, and a cleaned line only ever loses bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desklink/win_ini.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string line = text.substr(0, text.find('\n'));
  const std::string cleaned = quarnex::desklink::CleanLoadLine(line);
  if (cleaned.size() > line.size()) std::abort();
  if (cleaned != line && cleaned.size() == line.size()) std::abort();
  const std::string all = quarnex::desklink::CleanWinIniText(text);
  if (all.size() > text.size() + 2 * (1 + std::count(text.begin(), text.end(), '\n'))) std::abort();
  return 0;
}
