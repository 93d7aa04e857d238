#include "mkindex/cache_index.hpp"

#include <system_error>

#include "mkindex/index_ownership.hpp"
#include "mkindex/index_publish.hpp"
#include "platform/disc_index_cache.hpp"
#include "platform/iso_image.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;

// Thrown from the progress callback to end the indexing at once.
struct IndexingCancelled {};

}  // namespace

CacheIndexResult IndexIntoCache(const fs::path& disc, const std::atomic<bool>& cancel, CacheIndexProgress& progress,
                                TreeIndexOptions options) {
  CacheIndexResult result;
  const auto folder = DiscCacheFolder(disc);
  if (!folder) {
    result.message = folder.Message();
    return result;
  }
  result.cacheFolder = *folder;
  std::error_code ec;
  fs::create_directories(*folder, ec);
  if (ec) {
    result.message = folder->string() + ": the cache folder cannot be made (" + ec.message() + ")";
    return result;
  }
  if (Status s = CheckIndexPlace(*folder); !s.Ok()) {
    result.message = s.Message();
    return result;
  }
  options.OutputRoot = *folder;
  options.Progress = [&](std::size_t done, std::size_t total) {
    progress.files = done;
    progress.totalFiles = total;
    progress.archives = result.report.Archives;
    if (cancel) throw IndexingCancelled{};
  };

  DiscDescription description;
  Status status = Status::Done();
  try {
    if (cancel) throw IndexingCancelled{};
    std::error_code dirEc;
    if (fs::is_directory(disc, dirEc)) {
      status = IndexTree(disc, options, description, result.report);
    } else {
      const auto image = IsoImage::Open(disc);
      if (!image) {
        result.message = image.Message();
        return result;
      }
      status = IndexImage(**image, options, description, result.report);
    }
  } catch (const IndexingCancelled&) {
    // Nothing was written yet: the index goes to the cache only at the end.
    fs::remove(*folder, ec);  // the disc's folder, when it is still empty
    result.outcome = CacheIndexOutcome::Cancelled;
    return result;
  }
  progress.archives = result.report.Archives;
  BuiltIndex built;
  if (status.Ok()) status = BuildIndexFiles(description, built);
  if (status.Ok()) status = PublishIndex(built, *folder);
  if (!status.Ok()) {
    fs::remove(*folder, ec);
    result.message = status.Message();
    return result;
  }
  result.outcome = CacheIndexOutcome::Indexed;
  return result;
}

}  // namespace quarnex
