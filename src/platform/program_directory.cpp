#include "platform/program_directory.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace quarnex {
namespace fs = std::filesystem;
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  fs::path absolute = fs::absolute(p, ec);
  return (ec ? p : absolute).lexically_normal();
}

}  // namespace

fs::path ProgramDirectory() {
  if (const std::string home = Env("QUARNEX_HOME"); !home.empty()) return Absolute(home);
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (const std::string config = Env("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/') {
    return Absolute(fs::path(config) / "quarnex");
  }
  std::string home = Env("HOME");
  if (home.empty()) home = fs::temp_directory_path().string();
  return Absolute(fs::path(home) / ".config" / "quarnex");
}

DosStatus EnsureProgramDirectory(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return DosError{kIoPathNotFound, ec.message()};
  return {};
}

}  // namespace quarnex
