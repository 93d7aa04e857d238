#pragma once
// Puts a built index in place as discRoot/00INDEX without ever leaving a
// half-written one there: the files go to a hidden folder beside it first,
// which then takes the old folder's place in one rename.
#include <filesystem>
#include <string>

#include "common/status.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex {

// The folder that holds the index: an existing "00INDEX" in any case (a disc
// copied with lower-case names has "00index"), otherwise discRoot/00INDEX.
std::filesystem::path IndexFolderOf(const std::filesystem::path& discRoot);

// Replaces only an index that mkindex wrote (see index_ownership.hpp); on
// failure, or when something else stands in the way, nothing is changed.
Status PublishIndex(const BuiltIndex& built, const std::filesystem::path& discRoot);

}  // namespace quarnex
