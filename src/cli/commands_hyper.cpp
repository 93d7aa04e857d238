#include "cli/commands_hyper.hpp"

#include <ostream>

#include "catalog/catalog_store.hpp"
#include "common/text.hpp"
#include "hypersearch/query_evaluation.hpp"

namespace quarnex::cli {
namespace {

// The dialog's edit field hands over at most this many characters.
constexpr std::size_t kDialogTextLength = 254;

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

int RunHyperRefs(CatalogStore& store, const std::string& query, std::ostream& out, std::ostream& err) {
  if (!store.Features().HyperSearch) {
    err << "Hypersearch is not available on this CD-ROM.\n";
    return 1;
  }
  std::string search = TrimBlanks(UpperCase(CutText(query, kDialogTextLength)));
  if (search.empty()) {
    err << "Search Specifier is blank!\n";
    return 1;
  }
  HyperRefBuffer refs{};
  const std::uint16_t n = RunHyperQuery(store, search, refs);
  if (n == 0) {
    // After a failure search holds the message; after no match, the search itself.
    err << search << '\n';
    return 1;
  }
  for (std::size_t i = 0; i < n; ++i) out << refs[i] << '\n';
  return 0;
}

}  // namespace quarnex::cli
