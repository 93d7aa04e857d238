#pragma once
// The members of an archive on the disc, as the RefRecord tree lists them:
// every format the archive readers take (ZIP, LZH/LHA, RAR, 7-Zip, CAB, TAR,
// gzip, ARJ, ARC), nested archives of any of them included. One set of rules
// for all: a member is listed by the last part of its stored name in upper
// case when that has 1 to 12 characters, no control characters and is not
// "." or ".."; nesting, unpacking in memory and the member count are bounded.
#include <string>
#include <vector>

#include "mkindex/tree_indexer.hpp"
#include "platform/archive_reader.hpp"
#include "writer/disc_description.hpp"

namespace quarnex {

// A name mkindex looks into (by its extension).
bool IsListedArchiveName(const std::string& upperName);

// Lists the archive file host (catalog name upperName, shown in messages as
// shown) into members; what cannot be listed goes to report.Warnings with
// the file and the cause. An archive that cannot be read at all leaves
// members empty: the file is indexed as a plain file.
void ListArchiveMembers(const std::string& host, const std::string& upperName, const std::string& shown,
                        const TreeIndexOptions& options, std::vector<MemberSpec>& members, TreeIndexReport& report);
// The same for an archive read through a source (a file on a disc image, in place).
void ListArchiveMembers(ArchiveByteSource source, const std::string& upperName, const std::string& shown,
                        const TreeIndexOptions& options, std::vector<MemberSpec>& members, TreeIndexReport& report);

}  // namespace quarnex
