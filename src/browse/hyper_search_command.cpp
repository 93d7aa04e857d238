/*
 * Passes the hyper search's hand-over on to the browse list and the window; a refused, cancelled
 * or fruitless search returns false before the listing, title or directory is touched.
 */
#include "browse/hyper_search_command.hpp"

namespace quarnex {

bool ListHyperResult(BrowseList& list, BrowseWindowState& window, HyperHandOver handOver) {
  if (handOver.Files.empty()) return false;
  list.LoadRecordSet(handOver.Files);
  window.Title = "Hyper Search: " + handOver.SearchText;
  window.CurrentDir = kSearchResultDir;
  // handOver is this function's own value, so its hits can be moved out.
  list.SetHyperHits(std::move(handOver.Hits));
  return true;
}

bool StartHyperSearch(BrowseList& list, BrowseWindowState& window) {
  if (!list.Store().Features().HyperSearch) {
    ShowMessage(list.Ui(), "Hypersearch is not available on this CD-ROM.", "Hyper Error", MessageIcon::None,
                MessageButtons::Ok, window.Window);
    return false;
  }
  return ListHyperResult(list, window, HyperSearchFlow(list.Store(), list.Ui(), window.Window));
}

}  // namespace quarnex
