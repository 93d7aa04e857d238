#include "platform/program_directory.hpp"

#include <cstdlib>

namespace quarnex {
namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::filesystem::path ProgramDirectory() {
  if (const char* home = Variable("QUARNEX_HOME")) return home;
  if (const char* config = Variable("XDG_CONFIG_HOME")) return std::filesystem::path(config) / "quarnex";
  const char* home = Variable("HOME");
  return (home != nullptr ? std::filesystem::path(home) : std::filesystem::path()) / ".config" / "quarnex";
}

}  // namespace quarnex
