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
  if (const std::string notice = HyperLimitNotice(run.Limits, n); !notice.empty()) err << notice << '\n';
  return 0;
}

std::string HyperLimitNotice(const HyperQueryLimits& limits, std::size_t kept) {
  if (!limits.Cut) return "";
  const std::string cap = std::to_string(kMaxListLength);
  if (limits.Total > static_cast<std::int64_t>(kept)) {
    return "quarnex-cli: HyperSearch kept the first " + std::to_string(kept) + " of " + std::to_string(limits.Total) +
           " matching references (it keeps at most " + cap + ")";
  }
  return "quarnex-cli: HyperSearch keeps at most " + cap +
         " references for each word and for each AND and OR: references that match may be left out";
}

}  // namespace quarnex::cli
