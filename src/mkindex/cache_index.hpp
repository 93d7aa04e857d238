#pragma once
// Indexing a disc that has no index of its own into the user's cache of
// indexes ($XDG_CACHE_HOME/quarnex/discs/<id>/00INDEX), for the desktop
// program's "Index it now?" and for mkindex on an image or a read-only
// disc. The index is moved into place only when complete: a cancelled or
// failed run leaves nothing in the cache.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>

#include "common/status.hpp"
#include "mkindex/tree_indexer.hpp"

namespace quarnex {

// What a running indexing has done so far; read from any thread.
struct CacheIndexProgress {
  std::atomic<std::size_t> files{0};
  std::atomic<std::size_t> totalFiles{0};
  std::atomic<std::size_t> archives{0};
};

enum class CacheIndexOutcome { Indexed, Cancelled, Failed };

struct CacheIndexResult {
  CacheIndexOutcome outcome = CacheIndexOutcome::Failed;
  std::string message;                // why it failed
  std::filesystem::path cacheFolder;  // the folder that holds the 00INDEX made
  TreeIndexReport report;
};

// Indexes the disc (a folder or an image) into its cache folder. cancel is
// looked at after every file; progress follows the work.
CacheIndexResult IndexIntoCache(const std::filesystem::path& disc, const std::atomic<bool>& cancel,
                                CacheIndexProgress& progress, TreeIndexOptions options = {});

}  // namespace quarnex
