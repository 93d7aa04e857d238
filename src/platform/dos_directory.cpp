#include "platform/dos_directory.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "common/dos_alias.hpp"
#include "platform/drive_map.hpp"
#include "platform/host_aliases.hpp"

namespace quarnex {

namespace {

std::string Key(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

}  // namespace

std::optional<std::vector<DosDirEntry>> ListDosDirectory(const DosSystem& dos, std::string_view dosPath) {
  std::vector<DosDirEntry> entries;
  if (const auto onImage = dos.ResolveOnImage(dosPath)) {
    if (onImage->node == nullptr || !onImage->node->isDirectory) return std::nullopt;
    for (const IsoNode& child : onImage->image->Children(*onImage->node)) {
      entries.push_back({child.name, child.alias, child.isDirectory, static_cast<std::int64_t>(child.size)});
    }
    return entries;  // already in key order
  }
  const auto host = dos.ResolveExisting(dosPath);
  if (!host) return std::nullopt;
  DIR* dir = ::opendir(host->c_str());
  if (dir == nullptr) return std::nullopt;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::stat((*host / name).c_str(), &st) != 0) continue;  // broken links are not entries
    // Links are listed only where they stay inside the drive's folder.
    const std::string child = (dosPath.empty() || dosPath.back() == '\\' ? std::string(dosPath) : std::string(dosPath) + "\\") + name;
    if (!dos.ResolveExisting(child)) continue;
    entries.push_back({name, "", S_ISDIR(st.st_mode), S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size)});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const DosDirEntry& a, const DosDirEntry& b) {
    const std::string ka = Key(a.name), kb = Key(b.name);
    return ka != kb ? ka < kb : a.name < b.name;
  });
  // Aliases count every entry of the folder, as the drive map resolves them.
  if (std::any_of(entries.begin(), entries.end(), [](const DosDirEntry& e) { return !IsShortName(e.name); })) {
    std::unordered_map<std::string, std::string> aliasOf;
    for (auto& [name, alias] : HostFolderAliases(*host)) aliasOf.emplace(std::move(name), std::move(alias));
    for (auto& e : entries) e.alias = aliasOf[e.name];
  }
  return entries;
}

}  // namespace quarnex
