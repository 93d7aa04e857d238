/*
 * Presents the archive windows on top of the catalog store and hands the real work on a member to
 * FileActions. Opening the contents window builds the listing once; later selections and button
 * presses look up lines and record numbers in that stored listing by list box index. The
 * information window instead reads its file record when it opens and sums the direct members
 * through a MemberChain. Closing a window only marks its presenter as closed, and FileActions
 * discards it at a later Prune.
 */
#include "actions/archive_dialogs.hpp"

#include "actions/action_table.hpp"
#include "actions/file_actions.hpp"
#include "actions/member_chain.hpp"
#include "common/dos_datetime.hpp"
#include "common/text.hpp"

namespace quarnex {

// A plain substring test, with no blank appended and no change of case: "MARJORIE.TXT" matches
// through "ARJ".
bool IsUndisplayableMember(std::string_view name) {
  for (const std::string_view ext : UndisplayableMemberExtensions) {
    if (name.find(ext) != std::string_view::npos) return true;
  }
  return false;
}

// The whole list line goes in, not just the name; the columns after the name supply the blank that
// whole-extension rules look for.
std::string ArchiveActCaption(std::string_view lineText) {
  return CutText(ActionName(lineText, false), kArchiveActCaptionLength);
}

// The hits are copied, so the caller's span need not outlive the constructor.
ArchiveContentsPresenter::ArchiveContentsPresenter(FileActions& actions, CatalogStore& store, UiSeam& ui,
                                                   std::int32_t rootRef, std::span<const std::int32_t> hits)
    : actions_(actions), store_(store), ui_(ui), rootRef_(rootRef), hits_(hits.begin(), hits.end()) {}

void ArchiveContentsPresenter::OnOpen(WindowView& view) {
  view_ = &view;
  window_ = view.Id();
  RefRecord root;
  store_.ReadRefRecord(rootRef_, root);
  view.SetCaption(std::string(kArchiveContentsCaption) + root.Name);
  listing_ = ListArchive(store_, rootRef_, hits_);
  view.SetItems(kArchiveList, listing_.Lines);
  // Selected without a notification: the button keeps "<None>" until the
  // person picks a line.
  view.SetSelection(kArchiveList, 0);
  view.SetText(kArchiveAct, std::string(kArchiveActStart));
}

void ArchiveContentsPresenter::OnControl(WindowView& view, int control, ControlEvent event) {
  if (control != kArchiveList || event != ControlEvent::SelectionChanged) return;
  const int sel = view.Selection(kArchiveList);
  const std::string line =
      sel >= 0 && static_cast<std::size_t>(sel) < listing_.Lines.size() ? listing_.Lines[static_cast<std::size_t>(sel)]
                                                                         : std::string();
  view.SetText(kArchiveAct, ArchiveActCaption(line));
}

void ArchiveContentsPresenter::OnCommand(WindowView& view, int id) {
  if (id == kArchiveExit || id == kIdCancel) {
    view.Close(id);
    return;
  }
  if (id == kArchiveAct) Act(view);
}

void ArchiveContentsPresenter::Act(WindowView& view) {
  const int sel = view.Selection(kArchiveList);
  if (sel < 0) {
    ShowMessage(ui_, std::string(kNothingSelected), std::string(kNothingSelectedCaption), MessageIcon::None,
                MessageButtons::Ok, window_);
    return;
  }
  // Header, rule, blank and no-files lines carry record 0, so selecting one ends in the message
  // below.
  const std::int32_t ref = listing_.RefOfLine(static_cast<std::size_t>(sel));
  if (ref == 0) {
    ShowMessage(ui_, std::string(kInvalidFileName), std::string(kProblemCaption), MessageIcon::None,
                MessageButtons::Ok, window_);
    return;
  }
  RefRecord member;
  store_.ReadRefRecord(ref, member);
  if (IsUndisplayableMember(member.Name)) {
    ShowMessage(ui_, std::string(kBinaryMember), std::string(kProblemCaption), MessageIcon::None, MessageButtons::Ok,
                window_);
    return;
  }
  // The view may go while the action runs (Exit during the wait); this
  // presenter stays until the action has ended.
  ++busy_;
  // Only the window id is passed on, and view must not be used after this call. While the count is
  // above zero, Prune keeps this presenter even if its window has closed.
  actions_.ActOnMember(window_, ref);
  --busy_;
}

void ArchiveContentsPresenter::OnClosed(int) {
  view_ = nullptr;
  closed_ = true;
}

// Counts one level only: a nested archive adds one member and its own Size, not its contents.
MemberTotals CountDirectMembers(CatalogStore& store, std::uint16_t recNo, const FileRecord& rec) {
  MemberTotals totals;
  if (rec.RefNo < 1) return totals;
  RefRecord top;
  store.ReadRefRecord(rec.RefNo, top);
  // The pair must name each other, else the file has no tree.
  if (top.FileNo != recNo || top.ParentRef != 0) return totals;
  // Starting with the root in the set stops a chain that leads back to it.
  RefSet passed{rec.RefNo};
  MemberChain chain(store, top.FirstChildRef, passed);
  std::int32_t ref = 0;
  RefRecord member;
  while (chain.Next(ref, member)) {
    ++totals.count;
    totals.total += member.Size;
  }
  return totals;
}

// Three members of 1500 bytes each give "3/4500".
std::string MembersText(const MemberTotals& totals) {
  if (totals.count == 0) return "n/a";
  return std::to_string(totals.count) + "/" + std::to_string(totals.total);
}

void ArchiveInfoPresenter::OnOpen(WindowView& view) {
  open_ = true;
  FileRecord rec;
  store_.ReadFileRecord(recNo_, rec);
  const MemberTotals totals = CountDirectMembers(store_, recNo_, rec);
  const DosDateTime dt = UnpackDosDateTime(rec.DateTime);
  view.SetText(kInfoName, rec.Name);
  view.SetText(kInfoSize, std::to_string(rec.Size));
  view.SetText(kInfoDate, FormatDate(dt.year, dt.month, dt.day));
  view.SetText(kInfoPath, store_.Directory(rec.DirNo).Path);
  view.SetText(kInfoShortDesc, rec.ShortDesc);
  view.SetText(kInfoMembers, MembersText(totals));
}

void ArchiveInfoPresenter::OnCommand(WindowView& view, int id) {
  if (id == kInfoDone || id == kIdCancel || id == kIdOk) view.Close(id);
}

void ArchiveInfoPresenter::OnClosed(int) {
  open_ = false;
  closed_ = true;
}

// A sixteenth name is refused with false and the list stays as it was; UnzipWithProgram clears it
// after each run.
bool ExtractionList::Append(std::string name) {
  if (names_.size() >= kCapacity) return false;
  names_.push_back(std::move(name));
  return true;
}

}  // namespace quarnex
