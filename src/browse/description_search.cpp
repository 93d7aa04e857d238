#include "browse/description_search.hpp"
#include "common/text.hpp"

#include <array>

namespace quarnex {
namespace {

// The pattern is upper case already; each line is compared as UpperCase
// would leave it (a to z only), upper-cased once into a buffer of the line
// width, so that the plain find does the search.
bool LinesHold(CatalogStore& store, std::string_view pattern) {
  std::array<char, kDescSearchLineWidth> upper;
  for (std::string_view line = store.NextDescriptionLineView(kDescSearchLineWidth); !line.empty();
       line = store.NextDescriptionLineView(kDescSearchLineWidth)) {
    for (std::size_t i = 0; i < line.size(); ++i) upper[i] = UpperChar(line[i]);
    if (std::string_view(upper.data(), line.size()).find(pattern) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

bool DescriptionMatches(CatalogStore& store, const FileRecord& rec, std::string_view pattern) {
  if (rec.Name.find(pattern) != std::string::npos) return true;
  store.LoadDescription(rec);
  return LinesHold(store, pattern);
}

bool DescriptionMatches(CatalogStore& store, const FileRecord& rec, std::string_view pattern,
                        DescriptionBlock& block) {
  if (rec.Name.find(pattern) != std::string::npos) return true;
  store.LoadDescription(rec, block);
  return LinesHold(store, pattern);
}

std::vector<std::uint16_t> SearchDescriptions(CatalogStore& store, UiSeam& ui, WindowId owner,
                                              std::string_view pattern) {
  DescriptionBlock block;  // this scan's own: read anew for every search
  return ScanFileTable(store, ui, owner, kDescSearchDialog, [&store, pattern, &block](const FileRecord& rec) {
    return DescriptionMatches(store, rec, pattern, block);
  });
}

SearchOutcome DescriptionSearch(BrowseList& list, BrowseWindowState& window) {
  static constexpr SearchCommand kCommand{"Search File Descriptions", "Search Specifier", "Text Search Error",
                                          kDescSearchDialog};
  return RunSearchCommand(list, window, kCommand, [&](const std::string& pattern) {
    return SearchDescriptions(list.Store(), list.Ui(), window.Window, pattern);
  });
}

}  // namespace quarnex
