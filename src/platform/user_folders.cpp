#include "platform/user_folders.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/text.hpp"

namespace quarnex {
namespace fs = std::filesystem;
std::optional<fs::path> HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return fs::path(home).lexically_normal();
}

std::optional<fs::path> UserFolderIn(std::string_view text, std::string_view name, const fs::path& home) {
  const std::string key = "XDG_" + std::string(name) + "_DIR";
  std::optional<fs::path> found;
  for (auto [lineKey, value] : KeyValueLines(text)) {
    if (lineKey != key) continue;
    // The file quotes each path, as a shell would read it; "\" escapes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    std::string path;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      path += value[i];
    }
    if (path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/')) {
      if (home.empty()) continue;
      path = home.string() + path.substr(5);
    }
    // The last line of the name wins, as when a shell sources the file.
    if (!path.empty() && path.front() == '/') found = fs::path(path).lexically_normal();
  }
  return found;
}

std::optional<fs::path> UserFolder(std::string_view name) {
  const auto home = HomeFolder();
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else if (home) {
    config = *home / ".config";
  } else {
    return std::nullopt;
  }
  std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return UserFolderIn(text.str(), name, home.value_or(fs::path()));
}

}  // namespace quarnex
