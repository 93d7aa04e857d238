#include "browse/hyper_search_flow.hpp"

#include <algorithm>
#include <unordered_map>

#include "catalog/catalog_store.hpp"
#include "common/text.hpp"
#include "hypersearch/query_evaluation.hpp"

namespace quarnex {
namespace {

constexpr const char* kSearchErrorCaption = "Search Error!";

void SearchError(UiSeam& ui, WindowId window, const std::string& text) {
  ShowMessage(ui, text, kSearchErrorCaption, MessageIcon::Exclamation, MessageButtons::Ok, window);
}

// SRCHOVR: how many of the n references to take (0 = none).
std::uint16_t AskOverflow(UiSeam& ui, WindowId window, std::uint16_t n) {
  DialogRequest request{ResourceId::SrchOvr, window, {{kOverflowAll, "All-" + IntToStr(n)}}};
  const DialogResponse response = ui.RunDialog(request);
  if (response.result == kOverflowFirst50) return kHyperDisplayLimit;
  if (response.result == kOverflowAll) return n;
  // "Cancel", and closing the box by its system menu or Escape.
  return 0;
}

// Groups the first n references by disc file, in the order of each file's
// first reference.
std::vector<HyperResultEntry> GroupByFile(CatalogStore& store, UiSeam& ui, WindowId window,
                                          const HyperRefBuffer& refs, std::uint16_t n) {
  std::vector<HyperResultEntry> result;
  std::unordered_map<std::int32_t, std::size_t> entryOf;
  const ProgressId load = ui.OpenProgress(ResourceId::HypLoad, "Hyper Search", "Standby, Loading HyperSearch Data...", window);
  ui.SetProgressText(load, kLoadTotalRecords, IntToStr(n));
  RefRecord ref;
  for (std::uint16_t i = 1; i <= n; ++i) {
    if (i == 1 || i % 2 == 0) ui.SetProgressText(load, kLoadCurrentRecord, IntToStr(i));
    const std::int32_t r = refs[i - 1U];
    if (r == 0) continue;
    store.ReadRefRecord(r, ref);
    auto [it, added] = entryOf.try_emplace(ref.FileNo, result.size());
    if (added) result.push_back(HyperResultEntry{ref.FileNo, {}});
    result[it->second].Refs.push_back(ref.ParentRef == 0 ? 0 : r);
  }
  ui.CloseProgress(load);
  return result;
}

std::uint16_t Low16(std::int32_t fileNo) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(fileNo) & 0xFFFFU); }

// Drops the entries of files that are never listed. A reference naming a
// file the table does not hold (a damaged index) is dropped too, rather
// than listed and then read past the end of the table.
void Prescan(CatalogStore& store, UiSeam& ui, WindowId window, std::vector<HyperResultEntry>& result) {
  const std::int32_t fileCount = store.FileRecordCount();
  std::erase_if(result, [fileCount](const HyperResultEntry& e) { return e.FileNo < 0 || e.FileNo >= fileCount; });
  const ProgressId prescan = ui.OpenProgress(ResourceId::HPrescan, "Prescan", "Stand By, Pre-Scanning HyperSearch Records...", window);
  std::vector<std::uint16_t> files(result.size() + 1, 0);  // 1-based, as SortWords takes it
  for (std::size_t i = 0; i < result.size(); ++i) files[i + 1] = Low16(result[i].FileNo);
  const std::size_t count = result.size();
  SortWords(files, count);
  const std::string total = std::to_string(count);
  FileRecord rec;
  for (std::size_t i = 1; i <= count; ++i) {
    ui.SetProgressText(prescan, kPrescanRecord, std::to_string(i) + "/" + total);
    store.ReadFileRecord(files[i], rec);
    if (IsListable(rec)) continue;
    const std::uint16_t hidden = files[i];
    std::erase_if(result, [hidden](const HyperResultEntry& e) { return Low16(e.FileNo) == hidden; });
  }
  ui.CloseProgress(prescan);
}

}  // namespace

std::optional<DialogResponse> AnswerHyperSearchDialog(const DialogRequest& request, std::string_view typed,
                                                      bool first50) {
  if (request.resource == ResourceId::HypSrch) return DialogResponse{kHypSrchOk, {{kHypSrchEdit, std::string(typed)}}};
  if (request.resource == ResourceId::SrchOvr) return DialogResponse{first50 ? kOverflowFirst50 : kOverflowAll, {}};
  return std::nullopt;
}

std::string NormalizeSearchText(std::string_view text) {
  const std::string upper = UpperCase(CutText(text, kHyperSearchTextLength));
  const std::size_t first = upper.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = upper.find_last_not_of(' ');
  return upper.substr(first, last - first + 1);
}

HyperHandOver HyperSearchFromText(CatalogStore& store, UiSeam& ui, WindowId window, std::string_view typed) {
  HyperHandOver handOver;
  std::string search = NormalizeSearchText(typed);
  if (search.empty()) {
    SearchError(ui, window, "Search Specifier is blank!");
    return handOver;
  }
  HyperRefBuffer refs{};
  const HyperQueryResult run = RunHyperQuery(store, search, refs);
  std::uint16_t n = run.Count;
  if (n == 0) {
    // A query that could not run names its fault; one that found nothing is shown itself.
    SearchError(ui, window, run.Error.value_or(search));
    return handOver;
  }
  // Taking the first 50 keeps the 50 lowest, as the list is ascending.
  if (n > kHyperDisplayLimit) n = AskOverflow(ui, window, n);
  if (n == 0) return handOver;

  std::vector<HyperResultEntry> result = GroupByFile(store, ui, window, refs, n);
  if (result.empty()) return handOver;
  Prescan(store, ui, window, result);
  if (result.empty()) {
    SearchError(ui, window, "Nothing was found.");
    return handOver;
  }
  for (const HyperResultEntry& entry : result) {
    handOver.Files.push_back(Low16(entry.FileNo));
    handOver.Hits.insert(handOver.Hits.end(), entry.Refs.begin(), entry.Refs.end());
  }
  handOver.SearchText = std::move(search);
  return handOver;
}

HyperHandOver HyperSearchFlow(CatalogStore& store, UiSeam& ui, WindowId window) {
  DialogRequest request{ResourceId::HypSrch, window, {{kHypSrchEdit, ""}}};
  for (;;) {
    const DialogResponse response = ui.RunDialog(request);
    if (response.result == kHypSrchHelp) {
      // Help leaves the dialog open with what was typed.
      ui.ShowHelp(kHyperSearchHelpContext);
      request.SetText(kHypSrchEdit, response.Text(kHypSrchEdit).value_or(""));
      continue;
    }
    // "OK" is button 394; the Enter key ends the dialog with IDOK.
    if (response.result != kHypSrchOk && response.result != kIdOk) return {};
    return HyperSearchFromText(store, ui, window, response.Text(kHypSrchEdit).value_or(""));
  }
}

}  // namespace quarnex
