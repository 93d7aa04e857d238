#pragma once
// The names of a disc's index folder and its seven index files, for the
// reader and the writer alike.
namespace quarnex {

inline constexpr const char* kIndexFolderName = "00INDEX";
inline constexpr const char* kDirTableName = "0CDDIR.DAT";
inline constexpr const char* kSortIndexName = "0CDSORT.DAT";
inline constexpr const char* kFileTableName = "0CDINDEX.DAT";
inline constexpr const char* kHyperIndexName = "0HYPERIN.DEX";
inline constexpr const char* kHyperCacheName = "0HYPCACH.DAT";
inline constexpr const char* kGroupFileName = "0CDDIR.GRP";
inline constexpr const char* kDescriptionsName = "0CDDESC.DAT";
// A local copy of the HyperCache may also have this older name.
inline constexpr const char* kLocalHyperCacheName = "HYPCACHE.DAT";

}  // namespace quarnex
