/*
 * Joins the parts unchanged, so the directory's Path must already end in a backslash.
 */
#include "actions/catalog_file_path.hpp"

namespace quarnex {

std::string CatalogFilePath(const CatalogStore& store, char driveLetter, const FileRecord& file) {
  return std::string(1, driveLetter) + ":" + store.Directory(file.DirNo).Path + file.Name;
}

}  // namespace quarnex
