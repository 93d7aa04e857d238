#include "catalog/catalog_store.hpp"
#include "common/text.hpp"
#include "platform/dos_files.hpp"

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

void ApplyLocalCopies(CatalogPaths& paths, const std::string& currentDirectory) {
  const struct {
    const char* name;
    std::string* path;
  } copies[] = {
      {"0CDINDEX.DAT", &paths.FileTable},   {"0CDDIR.DAT", &paths.DirectoryTable},
      {"0CDSORT.DAT", &paths.SortIndex},    {"0HYPERIN.DEX", &paths.HyperIndex},
      {"HYPCACHE.DAT", &paths.HyperCache}, {"0HYPCACH.DAT", &paths.HyperCache},
      {"0CDDIR.GRP", &paths.GroupFile},
  };
  for (const auto& copy : copies) {
    if (FileExists(copy.name)) *copy.path = copy.name;
  }
  const std::string descriptions = currentDirectory + "\\0CDDESC.DAT";
  if (FileExists(descriptions)) paths.Descriptions = CutText(descriptions, CatalogPaths::kMaxLength);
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

bool IsListable(const FileRecord& file) {
  for (const char* hidden : {"COMICFR.", "HBARREL.", "JEOPARDY."}) {
    if (file.Name.find(hidden) != std::string::npos) return false;
  }
  return true;
}

}  // namespace quarnex
