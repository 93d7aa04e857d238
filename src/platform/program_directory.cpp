#include "platform/program_directory.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/host_environment.hpp"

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
  return Absolute(XdgBaseFolder("XDG_CONFIG_HOME", ".config") / "quarnex");
}

DosStatus EnsureProgramDirectory(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return DosError{kIoPathNotFound, ec.message()};
  return {};
}

}  // namespace quarnex
