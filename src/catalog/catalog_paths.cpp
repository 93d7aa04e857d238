#include "catalog/catalog_store.hpp"
#include "common/index_files.hpp"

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

bool IsListable(const FileRecord& file) {
  for (const char* hidden : {"COMICFR.", "HBARREL.", "JEOPARDY."}) {
    if (file.Name.find(hidden) != std::string::npos) return false;
  }
  return true;
}

}  // namespace quarnex
