/*
 * Gives a run its own folder for temporary files and cleans up after runs that could not.
 * NewFileName asks Folder for the directory, which is created on first use and remembered in
 * folder_; just before that, leftovers of dead processes are removed. The destructor deletes the
 * folder with its contents, while TempFileGuard removes a single file earlier.
 */
#include "viewers/temp_folder.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/host_environment.hpp"

namespace quarnex {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "quarnex-run-";

// Folders of earlier runs that were killed before they could clean up:
// "quarnex-run-<pid>-XXXXXX" of this user whose process is gone.
void RemoveAbandonedFolders(const fs::path& parent) {
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    // "quarnex-run-4321-Ab12Cd" leaves "4321-Ab12Cd" here, with the dash at 4 and the pid 4321.
    const std::string rest = name.substr(kPrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    const std::string pidText = rest.substr(0, dash);
    char* endp = nullptr;
    const long pid = std::strtol(pidText.c_str(), &endp, 10);
    if (endp == nullptr || *endp != '\0' || pid <= 0 || pid == static_cast<long>(::getpid())) continue;
    struct stat st {};
    // lstat does not follow links, so a symbolic link with a matching name is skipped, as is
    // another user's folder.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    // Signal 0 only tests whether the process exists. Just ESRCH proves it gone; EPERM, for one,
    // means it runs under another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    // A separate error code, because a failed removal stored in ec would end the loop.
    std::error_code rmEc;
    fs::remove_all(it->path(), rmEc);
  }
}

// "C:\PICS\My Cat.v2.GIF" becomes "MyCat": the path goes, the first dot ends the stem and the
// blank is dropped. ".GIF" has nothing left and becomes "TEMP".
std::string Stem(std::string_view baseName) {
  const auto slash = baseName.find_last_of("\\/:");
  if (slash != std::string_view::npos) baseName.remove_prefix(slash + 1);
  std::string stem;
  for (const char c : baseName) {
    if (c == '.') break;
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (plain && stem.size() < 8) stem += c;
  }
  return stem.empty() ? "TEMP" : stem;
}

}  // namespace

RunTempFolder::RunTempFolder(fs::path parent) : parent_(std::move(parent)) {
  if (parent_.empty()) parent_ = HostTempRoot();
}

RunTempFolder::~RunTempFolder() {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

std::optional<fs::path> RunTempFolder::Folder() {
  if (!folder_.empty()) return folder_;
  RemoveAbandonedFolders(parent_);
  std::string pattern = (parent_ / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  // mkdtemp writes the final name into pattern. On failure folder_ stays empty, so the next call
  // tries again.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;  // mkdtemp makes it 0700
  folder_ = pattern;
  return folder_;
}

std::optional<fs::path> RunTempFolder::NewFileName(std::string_view baseName, std::string_view extension) {
  const auto folder = Folder();
  if (!folder) return std::nullopt;
  const std::string stem = Stem(baseName);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // counter_ runs on across calls, so two names requested before either file exists still
    // differ.
    const fs::path candidate = *folder / (stem + "-" + std::to_string(++counter_) + "." + std::string(extension));
    std::error_code ec;
    // symlink_status counts a dangling link as a taken name.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
  return std::nullopt;
}

TempFileGuard::~TempFileGuard() {
  std::error_code ec;
  fs::remove(path_, ec);
}

}  // namespace quarnex
