#include "catalog/catalog_store.hpp"
#include "common/index_files.hpp"
#include "common/text.hpp"
#include "platform/dos_files.hpp"

namespace quarnex {

void CatalogPaths::BuildFor(char letter) {
  const std::string root = std::string(1, letter) + ":\\" + kIndexFolderName + "\\";
  DirectoryTable = root + kDirTableName;
  SortIndex = root + kSortIndexName;
  FileTable = root + kFileTableName;
  HyperIndex = root + kHyperIndexName;
  HyperCache = root + kHyperCacheName;
  GroupFile = root + kGroupFileName;
  Descriptions = root + kDescriptionsName;
  BuiltFor = letter;
}

void ApplyLocalCopies(const DosSystem& dos, CatalogPaths& paths, const std::string& currentDirectory) {
  const struct {
    const char* name;
    std::string* path;
  } copies[] = {
      {kFileTableName, &paths.FileTable},         {kDirTableName, &paths.DirectoryTable},
      {kSortIndexName, &paths.SortIndex},         {kHyperIndexName, &paths.HyperIndex},
      {kLocalHyperCacheName, &paths.HyperCache}, {kHyperCacheName, &paths.HyperCache},
      {kGroupFileName, &paths.GroupFile},
  };
  for (const auto& copy : copies) {
    if (FileExists(dos, copy.name)) *copy.path = copy.name;
  }
  const std::string descriptions = currentDirectory + "\\" + kDescriptionsName;
  if (FileExists(dos, descriptions)) paths.Descriptions = CutText(descriptions, CatalogPaths::kMaxLength);
}

std::vector<std::string> LocalCopyPaths(const CatalogPaths& paths) {
  CatalogPaths disc;
  disc.BuildFor(paths.BuiltFor);
  std::vector<std::string> local;
  const std::pair<const std::string*, const std::string*> fields[] = {
      {&paths.DirectoryTable, &disc.DirectoryTable}, {&paths.SortIndex, &disc.SortIndex},
      {&paths.FileTable, &disc.FileTable},           {&paths.HyperIndex, &disc.HyperIndex},
      {&paths.HyperCache, &disc.HyperCache},         {&paths.GroupFile, &disc.GroupFile},
      {&paths.Descriptions, &disc.Descriptions},
  };
  for (const auto& [path, discForm] : fields) {
    if (*path != *discForm) local.push_back(*path);
  }
  return local;
}

bool IsListableName(std::string_view name) {
  // Each hidden text ends in the dot, so only the text before a dot can hold one.
  // Names are short: a plain loop beats a library search here.
  for (std::size_t dot = 1; dot < name.size(); ++dot) {
    // The cheap test first: every hidden text ends in "R.", "L." or "Y.".
    if (name[dot] != '.') continue;
    const char before = name[dot - 1];
    if (before != 'R' && before != 'L' && before != 'Y') continue;
    const std::string_view head = name.substr(0, dot + 1);
    for (std::string_view hidden : {"COMICFR.", "HBARREL.", "JEOPARDY."}) {
      if (head.ends_with(hidden)) return false;
    }
  }
  return true;
}

bool IsListable(const FileRecord& file) { return IsListableName(file.Name); }

}  // namespace quarnex
