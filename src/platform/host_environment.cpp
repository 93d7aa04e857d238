/*
 * Looks the variables up again on each call and copies what it finds into strings or paths, so a
 * result outlives a later change of the environment. The one-argument FindOnHostPath feeds
 * HostPathList into the search, which splits the list with HostPathFolders and probes the folders
 * in order.
 */
#include "platform/host_environment.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quarnex {
namespace fs = std::filesystem;

std::string HostPathList() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? std::string(path) : std::string("/usr/bin:/bin");
}

std::vector<fs::path> HostPathFolders(std::string_view pathList) {
  std::vector<fs::path> folders;
  // A trailing colon gives one last empty entry, dropped below; end + 1 then passes the size and
  // stops the loop.
  for (std::size_t start = 0; start <= pathList.size();) {
    std::size_t end = pathList.find(':', start);
    if (end == std::string_view::npos) end = pathList.size();
    const std::string_view folder = pathList.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(std::string(folder));
    start = end + 1;
  }
  return folders;
}

std::optional<fs::path> FindOnHostPath(std::string_view name, std::string_view pathList) {
  // An absolute name joined with / would replace the folder altogether.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  for (const fs::path& folder : HostPathFolders(pathList)) {
    const fs::path candidate = folder / std::string(name);
    struct stat st {};
    // Folders can pass X_OK too, hence the test for a regular file; stat follows symbolic links.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<fs::path> FindOnHostPath(std::string_view name) { return FindOnHostPath(name, HostPathList()); }

fs::path XdgBaseFolder(const char* variable, std::string_view underHome) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return fs::path(value);
  const char* home = std::getenv("HOME");
  // An empty HOME would make the result relative, so it counts as unset.
  const fs::path base = home != nullptr && home[0] != '\0' ? fs::path(home) : fs::temp_directory_path();
  return base / std::string(underHome);
}

fs::path HostTempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp == '/' ? fs::path(tmp) : fs::path("/tmp");
}

}  // namespace quarnex
