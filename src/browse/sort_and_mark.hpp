#pragma once
// Changing a directory listing's order, and marking files for export and copy.
#include "browse/browse_list.hpp"
#include "browse/browse_window_state.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

// RWSETSORT's controls.
inline constexpr int kSortAlphabetical = 241;
inline constexpr int kSortFileSize = 242;
inline constexpr int kSortFileDate = 243;
inline constexpr int kSortAscendingButton = 245;
inline constexpr int kSortDescendingButton = 246;
inline constexpr int kSortOk = 247;
inline constexpr int kSortCancel = 248;

// The sort dialog's result: tens the method, units 1 for descending; 100 cancelled.
inline constexpr int kSortCancelled = 100;

// The code the dialog ends with: from the radio buttons after "Ok" (control
// 247, or IDOK from the Enter key), 100 after anything else.
int SortDialogCode(const DialogResponse& response);

// Menu command 312: asks for method and direction and reloads the directory
// when either changed. Refused for a search result.
void SetSortOptions(BrowseList& list, BrowseWindowState& window);

// The Mark button: toggles the mark of the selected file (the first file
// with no selection). Nothing happens on an empty listing.
void ToggleMark(BrowseList& list);

// Menu command 313: marks every file, or unmarks all when all were marked.
// Nothing happens on an empty listing.
void MarkAll(BrowseList& list);

}  // namespace quarnex
