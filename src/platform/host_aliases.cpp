#include "platform/host_aliases.hpp"

#include <dirent.h>

#include <algorithm>

#include "common/dos_alias.hpp"
#include "common/text.hpp"

namespace quarnex {

std::vector<std::pair<std::string, std::string>> HostFolderAliases(const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::string>> result;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return result;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::vector<std::pair<std::string, std::string>> keyed;  // upper case, name
  keyed.reserve(names.size());
  for (std::string& n : names) keyed.emplace_back(UpperCase(n), std::move(n));
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string_view> views;
  views.reserve(keyed.size());
  for (const auto& k : keyed) views.push_back(k.second);
  std::vector<std::string> aliases = FolderAliases(views);
  result.reserve(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) result.emplace_back(std::move(keyed[i].second), std::move(aliases[i]));
  return result;
}

}  // namespace quarnex
