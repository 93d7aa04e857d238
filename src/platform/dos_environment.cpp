#include "platform/dos_environment.hpp"

#include <cstdlib>

#include "platform/drive_map.hpp"

namespace quarnex {
namespace {

std::string HostEnv(std::string_view name) {
  const std::string key(name);
  const char* value = std::getenv(key.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string DosGetEnv(const DosSystem& dos, std::string_view name) {
  const std::string value = HostEnv(name);
  if (name == "PATH") {
    std::string out;
    std::size_t start = 0;
    while (start <= value.size()) {
      std::size_t end = value.find(':', start);
      if (end == std::string::npos) end = value.size();
      const std::string entry = value.substr(start, end - start);
      if (!entry.empty() && entry.front() == '/') {
        if (!out.empty()) out.push_back(';');
        out += dos.ToDosPath(entry);
      }
      start = end + 1;
    }
    return out;
  }
  if (name == "COMSPEC" && !value.empty() && value.front() == '/') return dos.ToDosPath(value);
  return value;
}

}  // namespace quarnex
