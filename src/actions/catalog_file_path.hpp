#pragma once
#include <string>

#include "catalog/catalog_store.hpp"

namespace quarnex {

// The full path of a file on the disc: drive letter, ":", the directory's
// Path and the file's Name ("D:\GAMES\PLAY.ZIP").
std::string CatalogFilePath(const CatalogStore& store, char driveLetter, const FileRecord& file);

}  // namespace quarnex
