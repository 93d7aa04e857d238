/*
 * Finds the folder that holds the index files, whatever the letter case of its name, and lays it
 * over a mapped drive under kIndexFolderName. UseIndexFolder leaves the choice to FindIndexFolder
 * and looks at the folder again just to pick the error to report.
 */
#include "platform/index_folder.hpp"

#include <system_error>

#include "common/index_files.hpp"
#include "common/text.hpp"
#include "platform/drive_map.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> EntryNoCase(const fs::path& folder, const char* name) {
  std::error_code ec;
  // An error sets ec and ends the walk, so an unreadable folder looks like one without the entry.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsNoCase(it->path().filename().string(), name)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> FindIndexFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  // An inner index folder wins over index files lying beside it.
  if (const auto inner = EntryNoCase(folder, kIndexFolderName); inner && fs::is_directory(*inner, ec)) return inner;
  fs::path named = folder.lexically_normal();
  // A trailing slash leaves an empty last name: "/a/b/" becomes "/a/b".
  if (named.filename().empty()) named = named.parent_path();
  if (EqualsNoCase(named.filename().string(), kIndexFolderName)) return folder;
  // One of these files is enough.
  for (const char* file : {kDirTableName, kFileTableName, kHyperIndexName, kSortIndexName, kGroupFileName}) {
    if (EntryNoCase(folder, file)) return folder;
  }
  return std::nullopt;
}

DosStatus UseIndexFolder(DosSystem& dos, char letter, const fs::path& folder) {
  std::error_code ec;
  const auto found = FindIndexFolder(folder);
  if (!found) {
    if (!fs::exists(folder, ec)) return DosError{kIoPathNotFound, "no such folder"};
    if (!fs::is_directory(folder, ec)) return DosError{kIoPathNotFound, "is not a folder"};
    return DosError{kIoFileNotFound, "holds no index (no 00INDEX folder and no index files)"};
  }
  if (!dos.OverlayFolder(letter, kIndexFolderName, *found)) {
    return DosError{kIoPathNotFound, std::string("drive ") + letter + ": is not mapped"};
  }
  return {};
}

}  // namespace quarnex
