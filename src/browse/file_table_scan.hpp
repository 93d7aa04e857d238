#pragma once
// The scan behind File Find and Description Search: the whole file table,
// in blocks of 256 records, in record order, with a progress display; at
// most 512 hits are kept but every record is read.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_list.hpp"
#include "browse/browse_window_state.hpp"
#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

inline constexpr std::size_t kScanBlockRecords = 256;
inline constexpr std::size_t kMaxScanHits = 512;
// The scan buffer and the result list must fit in the largest free block.
inline constexpr std::int64_t kScanMemoryNeeded = 26368;
inline constexpr std::size_t kMaxPatternLength = 255;

struct ScanDialog {
  ResourceId resource;
  const char* caption;
  const char* text;
  int searchedControl;  // "References Searched:"
  int foundControl;     // "References Found:"
};

inline constexpr ScanDialog kFileFindDialog{ResourceId::FileFind, "File Find", "Searching File Names...", 273, 274};
inline constexpr ScanDialog kDescSearchDialog{ResourceId::DescSrch, "Description Search", "Searching File Descriptions...", 271,
                                              272};

// Scans the file table at its catalog path. A record is a hit when isHit
// says so and its name is listable. isHit is asked while fewer than 512
// hits are kept, unless allHits is given: then it is asked for every
// record, and allHits receives
// how many hits the whole table holds (what the 512-hit limit left out is
// counted in the same pass). Returns the record numbers of the kept hits in
// record order. A table that is cut short or grows while it is read, or
// vanishes before, is a read error: the catalog changed under the scan.
// beforeBlock, when given, runs before the records of each block are tested.
using RecordTest = std::function<bool(const FileRecordView&)>;
std::vector<std::uint16_t> ScanFileTable(CatalogStore& store, UiSeam& ui, WindowId owner, const ScanDialog& dialog,
                                         const RecordTest& isHit, std::size_t* allHits = nullptr,
                                         const std::function<void()>& beforeBlock = {});

// How a search command ended.
enum class SearchOutcome { Cancelled, LowMemory, NoHits, Listed };

// The shared steps of the two commands around the scan: the input line, the
// memory test, the scan, and either the "No files were located!" message or
// the result listed with the window marked as a search result.
struct SearchCommand {
  const char* inputCaption;
  const char* inputPrompt;
  const char* errorCaption;
  const ScanDialog& dialog;
};

SearchOutcome RunSearchCommand(BrowseList& list, BrowseWindowState& window, const SearchCommand& command,
                               const std::function<std::vector<std::uint16_t>(const std::string& pattern)>& scan);

}  // namespace quarnex
