#pragma once
// The 8.3 aliases of a host folder's entries, as DOS programs see them: the
// names of all its entries in the order of a DOS listing (upper case, then
// bytes), each with its alias ("" for a name that is an 8.3 name already).
// The drive map resolves an alias through this, and the listings show it.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quarnex {

std::vector<std::pair<std::string, std::string>> HostFolderAliases(const std::filesystem::path& folder);

}  // namespace quarnex
