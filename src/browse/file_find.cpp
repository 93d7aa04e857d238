#include "browse/file_find.hpp"

#include "browse/wildcard_match.hpp"

namespace quarnex {

std::vector<std::uint16_t> FindFiles(CatalogStore& store, UiSeam& ui, WindowId owner, std::string_view pattern,
                                     std::size_t* allHits) {
  const WildcardPattern wildcard(pattern);
  return ScanFileTable(
      store, ui, owner, kFileFindDialog, [&wildcard](const FileRecordView& rec) { return wildcard.Matches(rec.Name()); },
      allHits);
}

SearchOutcome FileFind(BrowseList& list, BrowseWindowState& window, std::size_t* allHits) {
  static constexpr SearchCommand kCommand{"File Find", "Wildcard Specifier", "File Find Error", kFileFindDialog};
  return RunSearchCommand(list, window, kCommand, [&](const std::string& pattern) {
    return FindFiles(list.Store(), list.Ui(), window.Window, pattern, allHits);
  });
}

}  // namespace quarnex
