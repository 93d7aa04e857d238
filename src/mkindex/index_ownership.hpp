#pragma once
// Which index folders mkindex may replace: only one it wrote itself, holding
// its files as it wrote them and nothing else. Each index it writes carries
// a list of its files with their sizes and checksums; a folder without that
// list, with a file it does not name, or with one of them changed, belongs
// to someone else and is never replaced or removed.
#include <filesystem>
#include <map>
#include <string>

#include "common/status.hpp"

namespace quarnex {

// The list of the index's own files, written last into the index folder.
inline constexpr const char* kIndexListName = "MKINDEX.LST";

// The text of the list for these files (name -> bytes).
std::string IndexListText(const std::map<std::string, std::string>& files);

// Done when nothing but an index of mkindex's (or nothing at all, or an
// empty folder) stands at discRoot's 00INDEX in any letter case; otherwise
// the message names what is in the way.
Status CheckIndexPlace(const std::filesystem::path& discRoot);

// Removes an index folder of mkindex's: the files its list names (or, with
// no list, the index file names), the list, then the folder when that left
// it empty. Nothing else in it is touched.
void RemoveOwnIndexFolder(const std::filesystem::path& folder);

}  // namespace quarnex
