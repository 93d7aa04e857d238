#pragma once
// The browse window's HyperSearch command: runs the dialog flow and lists
// the disc files it hands over.
#include "browse/browse_list.hpp"
#include "browse/browse_window_state.hpp"
#include "browse/hyper_search_flow.hpp"

namespace quarnex {

// Lists a hand-over in the window: the files as a record set, the title,
// the search-result mark, and the hit list given to the list. Nothing for
// an empty hand-over. Returns whether the listing was replaced.
bool ListHyperResult(BrowseList& list, BrowseWindowState& window, HyperHandOver handOver);

// Menu command 301. Refused when the disc has no HyperSearch.
bool StartHyperSearch(BrowseList& list, BrowseWindowState& window);

}  // namespace quarnex
