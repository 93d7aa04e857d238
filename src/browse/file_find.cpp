#include "browse/file_find.hpp"

#include "browse/wildcard_match.hpp"

namespace quarnex {

std::vector<std::uint16_t> FindFiles(CatalogStore& store, UiSeam& ui, WindowId owner, std::string_view pattern) {
  return ScanFileTable(store, ui, owner, kFileFindDialog,
                       [pattern](const FileRecord& rec) { return WildcardMatch(rec.Name, pattern); });
}

SearchOutcome FileFind(BrowseList& list, BrowseWindowState& window) {
  static constexpr SearchCommand kCommand{"File Find", "Wildcard Specifier", "File Find Error", kFileFindDialog};
  return RunSearchCommand(list, window, kCommand, [&](const std::string& pattern) {
    return FindFiles(list.Store(), list.Ui(), window.Window, pattern);
  });
}

}  // namespace quarnex
