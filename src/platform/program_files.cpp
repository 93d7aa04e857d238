#include "platform/program_files.hpp"

#include <unistd.h>

#include <system_error>

namespace quarnex {
namespace fs = std::filesystem;

namespace {

bool IsProgram(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

}  // namespace

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

std::optional<fs::path> FindCompanionProgram(std::string_view name, const fs::path& exeFolder) {
  const fs::path candidates[] = {
      exeFolder.empty() ? fs::path() : exeFolder / name,
      exeFolder.empty() ? fs::path() : exeFolder / ".." / QUARNEX_INSTALL_LIBEXECDIR / "quarnex" / name,
      fs::path(QUARNEX_INSTALL_PREFIX) / QUARNEX_INSTALL_LIBEXECDIR / "quarnex" / name,
  };
  for (const fs::path& c : candidates) {
    if (!c.empty() && IsProgram(c)) return c.lexically_normal();
  }
  return std::nullopt;
}

std::optional<fs::path> FindSharedData(std::string_view name, const fs::path& exeFolder) {
  const fs::path candidates[] = {
      exeFolder.empty() ? fs::path() : exeFolder / ".." / QUARNEX_INSTALL_DATADIR / "quarnex" / name,
      fs::path(QUARNEX_INSTALL_PREFIX) / QUARNEX_INSTALL_DATADIR / "quarnex" / name,
  };
  for (const fs::path& c : candidates) {
    if (!c.empty() && Exists(c)) return c.lexically_normal();
  }
  return std::nullopt;
}

}  // namespace quarnex
