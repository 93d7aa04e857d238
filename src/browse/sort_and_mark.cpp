/*
 * Turns the sort dialog's answer into a reload of the listing, and changes file marks in a listing
 * already loaded. SetSortOptions runs the dialog, has SortDialogCode pack the answer into one
 * number, and unpacks that into the window state before loading. ToggleMark and MarkAll change
 * marks in the BrowseList, then renew the lines shown and set the selection again. RecNo, Mark and
 * SetMark number lines from 1, while Selection and the ListControl count from 0.
 */
#include "browse/sort_and_mark.hpp"

namespace quarnex {
namespace {

bool IsOn(const DialogResponse& response, int control) {
  const auto it = response.fields.find(control);
  return it != response.fields.end() && it->second == "1";
}

// A radio button's state as the dialog's fields carry it.
std::string Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

int SortDialogCode(const DialogResponse& response) {
  if (response.result != kSortOk && response.result != kIdOk) return kSortCancelled;
  // Without the alphabetical or size field set, the method is date. Size with descending gives 20
  // + 1 = 21, which SetSortOptions splits into method 2 and an odd unit.
  int code = IsOn(response, kSortAlphabetical) ? 10 : IsOn(response, kSortFileSize) ? 20 : 30;
  if (IsOn(response, kSortDescendingButton)) code += 1;
  return code;
}

void SetSortOptions(BrowseList& list, BrowseWindowState& window) {
  UiSeam& ui = list.Ui();
  if (window.CurrentDir == kSearchResultDir) {
    ShowMessage(ui, "Sort not available under this option!", "Sort Error", MessageIcon::None,
                MessageButtons::Ok, window.Window);
    return;
  }
  const DialogRequest request{ResourceId::RwSetSort,
                              window.Window,
                              {{kSortAlphabetical, Flag(window.SortMethod == 1)},
                               {kSortFileSize, Flag(window.SortMethod == 2)},
                               {kSortFileDate, Flag(window.SortMethod == 3)},
                               {kSortAscendingButton, Flag(window.SortAscending)},
                               {kSortDescendingButton, Flag(!window.SortAscending)}}};
  const int code = SortDialogCode(ui.RunDialog(request));
  if (code == kSortCancelled) return;

  const auto method = static_cast<std::int16_t>(code / 10);
  const bool ascending = code % 2 == 0;
  const bool changed = method != window.SortMethod || ascending != window.SortAscending;
  window.SortMethod = method;
  window.SortAscending = ascending;
  if (changed) list.LoadDirectory(method, window.CurrentDir, ascending);
}

void ToggleMark(BrowseList& list) {
  if (list.LineCount() == 0) return;
  const int sel = list.Selection();
  // Mark works on the selected line: with none selected it does nothing
  // (rather than marking the first file, which the person never chose).
  if (sel < 0 || sel >= list.LineCount()) return;
  // The file line of the selected file.
  int first = sel + 1;
  const std::uint16_t selected = list.RecNo(sel + 1);
  while (first > 0 && list.RecNo(first) == selected) --first;
  first += 1;
  list.SetMark(first, list.Mark(first) == 0 ? 1 : 0);

  ListControl& control = list.Control();
  FileRecord rec;
  control.SetRedraw(false);
  // One line is swapped for one, so sel still points at the same line afterwards.
  control.DeleteLine(first - 1);
  control.InsertLine(first - 1, list.FormatLine(first, rec, true, true));
  control.SetRedraw(true);
  list.SetSelection(sel);
}

void MarkAll(BrowseList& list) {
  if (list.LineCount() == 0) return;
  const int sel = list.Selection();
  bool anyNew = false;
  for (int i = 1; i <= list.LineCount(); ++i) {
    if (list.IsFileLine(i) && list.Mark(i) == 0) {
      list.SetMark(i, 1);
      anyNew = true;
    }
  }
  // Marks are cleared only when no file was unmarked: with two of three marked, this call marks
  // the third and the next clears all three.
  if (!anyNew) {
    for (int i = 1; i <= list.LineCount(); ++i) {
      if (list.IsFileLine(i)) list.SetMark(i, 0);
    }
  }
  list.RebuildLines();
  list.SetSelection(sel);
}

}  // namespace quarnex
