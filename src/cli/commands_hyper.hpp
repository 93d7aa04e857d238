#pragma once
// quarnex-cli hyper QUERY --refs: the reference numbers a HyperSearch finds.
#include <iosfwd>
#include <string>

namespace quarnex {
class CatalogStore;
}

namespace quarnex::cli {

// Takes QUERY as the HyperSearch dialog's text is taken (upper-cased a-z,
// leading and trailing blanks removed), prints each matching reference
// number on its own line and returns 0; on an error prints the message the
// dialog flow would show on err and returns 1.
int RunHyperRefs(CatalogStore& store, const std::string& query, std::ostream& out, std::ostream& err);

}  // namespace quarnex::cli
