/*
 * Turns a DOS path into a host path and asks statvfs about the file system there.
 */
#include "platform/host_resources.hpp"

#include <sys/statvfs.h>

#include <filesystem>

#include "platform/drive_map.hpp"

namespace quarnex {

std::int64_t HostFreeSpace(const DosSystem& dos, std::string_view dosPath) {
  auto host = dos.ResolveExisting(dosPath);
  if (!host) host = dos.ResolveForCreate(dosPath);
  if (!host) return -1;
  std::filesystem::path probe = *host;
  std::error_code ec;
  while (!probe.empty() && !std::filesystem::exists(probe, ec)) probe = probe.parent_path();
  return probe.empty() ? -1 : HostFolderFreeSpace(probe);
}

std::int64_t HostFolderFreeSpace(const std::filesystem::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return -1;
  // Blocks are counted in f_frsize units: 1000 of 4096 give 4096000 bytes.
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

}  // namespace quarnex
