#pragma once
// quarnex-cli hyper QUERY --refs: the reference numbers a HyperSearch finds.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "hypersearch/query_evaluation.hpp"

namespace quarnex {
class CatalogStore;
}

namespace quarnex::cli {

// Takes QUERY as the HyperSearch dialog's text is taken (upper-cased a-z,
// leading and trailing blanks removed), prints each matching reference
// number on its own line and returns 0; on an error prints the message the
// dialog flow would show on err and returns 1.
// When the 2048-number caps cut the result, a notice follows on err.
int RunHyperRefs(CatalogStore& store, const std::string& query, std::ostream& out, std::ostream& err);

// The notice of what the caps left out of a result of which kept references
// were kept; "" when nothing was left out.
std::string HyperLimitNotice(const HyperQueryLimits& limits, std::size_t kept);

}  // namespace quarnex::cli
