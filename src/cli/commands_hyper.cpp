#include "cli/commands_hyper.hpp"

#include <ostream>

#include "catalog/catalog_store.hpp"
#include "browse/hyper_search_flow.hpp"
#include "hypersearch/query_evaluation.hpp"

namespace quarnex::cli {

int RunHyperRefs(CatalogStore& store, const std::string& query, std::ostream& out, std::ostream& err) {
  if (!store.Features().HyperSearch) {
    err << "Hypersearch is not available on this CD-ROM.\n";
    return 1;
  }
  std::string search = NormalizeSearchText(query);
  if (search.empty()) {
    err << "Search Specifier is blank!\n";
    return 1;
  }
  HyperRefBuffer refs{};
  const HyperQueryResult run = RunHyperQuery(store, search, refs);
  const std::uint16_t n = run.Count;
  if (n == 0) {
    // A query that could not run names its fault; one that found nothing is shown itself.
    err << run.Error.value_or(search) << '\n';
    return 1;
  }
  for (std::size_t i = 0; i < n; ++i) out << refs[i] << '\n';
  return 0;
}

}  // namespace quarnex::cli
