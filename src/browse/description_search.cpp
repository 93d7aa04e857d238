#include "browse/description_search.hpp"

#include <algorithm>

namespace quarnex {
namespace {

// The pattern is upper case already; the line is compared as UpperCase
// would leave it (a to z only), without building the upper-cased copy.
bool ContainsUpperCased(std::string_view line, std::string_view pattern) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
  return std::search(line.begin(), line.end(), pattern.begin(), pattern.end(),
                     [&](char a, char b) { return upper(a) == b; }) != line.end() || pattern.empty();
}

}  // namespace

bool DescriptionMatches(CatalogStore& store, const FileRecord& rec, std::string_view pattern) {
  if (rec.Name.find(pattern) != std::string::npos) return true;
  store.LoadDescription(rec);
  for (std::string line = store.NextDescriptionLine(kDescSearchLineWidth); !line.empty();
       line = store.NextDescriptionLine(kDescSearchLineWidth)) {
    if (ContainsUpperCased(line, pattern)) return true;
  }
  return false;
}

std::vector<std::uint16_t> SearchDescriptions(CatalogStore& store, UiSeam& ui, WindowId owner,
                                              std::string_view pattern) {
  return ScanFileTable(store, ui, owner, kDescSearchDialog,
                       [&store, pattern](const FileRecord& rec) { return DescriptionMatches(store, rec, pattern); });
}

SearchOutcome DescriptionSearch(BrowseList& list, BrowseWindowState& window) {
  static constexpr SearchCommand kCommand{"Search File Descriptions", "Search Specifier", "Text Search Error",
                                          kDescSearchDialog};
  return RunSearchCommand(list, window, kCommand, [&](const std::string& pattern) {
    return SearchDescriptions(list.Store(), list.Ui(), window.Window, pattern);
  });
}

}  // namespace quarnex
