#pragma once
// The HyperSearch dialog flow of a browse window: asks for the search
// string, evaluates it, lets the user limit a large result, groups the
// matching references by disc file, drops files that are never listed, and
// hands the files and hit references to the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui_seam.hpp"

namespace quarnex {

class CatalogStore;

// Dialog controls.
inline constexpr int kHypSrchEdit = 391;
inline constexpr int kHypSrchOk = 394;
inline constexpr int kHypSrchCancel = 395;
inline constexpr int kHypSrchHelp = 396;
inline constexpr int kOverflowFirst50 = 361;
inline constexpr int kOverflowAll = 362;
inline constexpr int kOverflowCancel = 363;
inline constexpr int kLoadCurrentRecord = 381;
inline constexpr int kLoadTotalRecords = 382;
inline constexpr int kPrescanRecord = 371;
inline constexpr int kHyperSearchHelpContext = 8;

// More references than this are shown only after asking.
inline constexpr std::uint16_t kHyperDisplayLimit = 50;
// The edit field hands over at most this many characters.
inline constexpr std::size_t kHyperSearchTextLength = 254;

// One disc file of the result: its number and its matching references in
// ascending order (0 for the file itself, else the member's RefRecord).
struct HyperResultEntry {
  std::int32_t FileNo = 0;
  std::vector<std::int32_t> Refs;
};

// What the browse window receives; empty Files means nothing is to be
// listed (every message has been shown already).
struct HyperHandOver {
  std::vector<std::uint16_t> Files;  // low 16 bits of each file number, in result order
  std::vector<std::int32_t> Hits;    // every entry's Refs, concatenated in the same order
  std::string SearchText;            // as evaluated
};

// The dialog's text as the flow takes it: at most 254 characters, a to z
// upper-cased, leading and trailing blanks removed.
std::string NormalizeSearchText(std::string_view text);

// How a seam without a user (the command line, the shelf's search, tests and
// benchmarks) answers the flow's two dialogs: HYPSRCH with the given text,
// SRCHOVR with "First 50" or "All". Nothing for any other dialog.
std::optional<DialogResponse> AnswerHyperSearchDialog(const DialogRequest& request, std::string_view typed,
                                                      bool first50);

// Runs the whole flow, starting with the HYPSRCH dialog, owned by window.
HyperHandOver HyperSearchFlow(CatalogStore& store, UiSeam& ui, WindowId window);

// The flow from the typed text on (what follows "OK" in HYPSRCH).
HyperHandOver HyperSearchFromText(CatalogStore& store, UiSeam& ui, WindowId window, std::string_view typed);

}  // namespace quarnex
