#include "desklink/win_ini.hpp"
#include "common/text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace quarnex::desklink {
namespace fs = std::filesystem;

std::string CleanLoadLine(const std::string& line) {
  const std::string upper = UpperCase(line);
  if (upper.find("LOAD=") == std::string::npos) return line;
  const std::size_t p = upper.find("DESKLINK");
  if (p == std::string::npos) return line;
  std::size_t start = 0;
  for (std::size_t i = p; i-- > 0;) {
    if (line[i] == ' ' || line[i] == ',' || line[i] == '=') {
      start = i + 1;
      break;
    }
  }
  std::size_t end = line.size();
  for (std::size_t i = p; i + 1 < line.size(); ++i) {
    if (line[i] == ' ' || line[i] == ',') {
      end = i + 1;
      break;
    }
  }
  return line.substr(0, start) + line.substr(end);
}

std::string CleanWinIniText(const std::string& text) {
  const bool crlf = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos;
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    std::string ending;
    std::string line;
    if (nl == std::string::npos) {
      line = text.substr(at);
      at = text.size();
      ending = crlf ? "\r\n" : "\n";  // every line is written with a line end
    } else {
      line = text.substr(at, nl - at);
      at = nl + 1;
      ending = "\n";
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        ending = "\r\n";
      }
    }
    out += CleanLoadLine(line);
    out += ending;
  }
  return out;
}

namespace {

// WIN.INI under whatever case the folder holds it ("Win.INI" when none).
std::optional<fs::path> FindWinIni(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_regular_file(dir / "Win.INI", ec)) return dir / "Win.INI";
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = UpperCase(e.path().filename().string());
    if (name == "WIN.INI" && e.is_regular_file(ec)) return e.path();
  }
  return std::nullopt;
}

}  // namespace

bool CleanWinIni(const fs::path& windowsDir) {
  const auto winIni = FindWinIni(windowsDir);
  if (!winIni) return false;
  std::ifstream in(*winIni, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  in.close();

  const fs::path temp = windowsDir / "WIN$TEMP.INI";
  const std::string cleaned = CleanWinIniText(text);
  {
    // A new file of its own: an old WIN$TEMP.INI that links elsewhere must not
    // be written through.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = true;
    for (std::size_t done = 0; written && done < cleaned.size();) {
      const ssize_t n = ::write(fd, cleaned.data() + done, cleaned.size() - done);
      if (n < 0 && errno == EINTR) continue;
      written = n > 0;
      if (written) done += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      // A half-written copy must not replace WIN.INI.
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  // The new file takes the old one's place under the old one's name: a
  // folder of lower-case names keeps its win.ini.
  std::error_code ec;
  fs::rename(temp, *winIni, ec);  // replaces the old file in one step
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace quarnex::desklink
