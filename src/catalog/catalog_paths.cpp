#include "catalog/catalog_store.hpp"

namespace quarnex {

void CatalogPaths::BuildFor(char letter) {
  const std::string root = std::string(1, letter) + ":\\00INDEX\\";
  DirectoryTable = root + "0CDDIR.DAT";
  SortIndex = root + "0CDSORT.DAT";
  FileTable = root + "0CDINDEX.DAT";
  HyperIndex = root + "0HYPERIN.DEX";
  HyperCache = root + "0HYPCACH.DAT";
  GroupFile = root + "0CDDIR.GRP";
  Descriptions = root + "0CDDESC.DAT";
  BuiltFor = letter;
}

bool IsListable(const FileRecord& file) {
  for (const char* hidden : {"COMICFR.", "HBARREL.", "JEOPARDY."}) {
    if (file.Name.find(hidden) != std::string::npos) return false;
  }
  return true;
}

}  // namespace quarnex
