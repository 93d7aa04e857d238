#include "browse/export_copy.hpp"

#include "browse/copy_files.hpp"
#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/fatal_io.hpp"

namespace quarnex {

std::string ExportNameTooLong(const std::string& path) {
  return "The path " + path + " is longer than " + std::to_string(kExportNameLength) +
         " characters. Please choose a shorter one.";
}

std::optional<std::string> ChooseExportName(UiSeam& ui, const DosSystem& dos, WindowId owner) {
  std::string offered = kExportDefaultName;
  for (;;) {
    auto chosen = ui.SaveFileName(kSaveAsCaption, offered, dos, owner);
    if (!chosen || chosen->empty()) return std::nullopt;
    if (chosen->size() <= kExportNameLength) return chosen;
    ShowMessage(ui, ExportNameTooLong(*chosen), kSaveAsCaption, MessageIcon::Exclamation, MessageButtons::Ok, owner);
    offered = std::move(*chosen);
  }
}

void ExportMarked(BrowseList& list) {
  UiSeam& ui = list.Ui();
  const WindowId owner = list.Owner();
  bool anyMarked = false;
  for (int i = 1; i <= list.LineCount() && !anyMarked; ++i) anyMarked = list.Mark(i) != 0;
  if (!anyMarked) {
    ShowMessage(ui, kNothingMarkedMessage, kExportErrorCaption, MessageIcon::None, MessageButtons::Ok, owner);
    return;
  }
  // Named in the DOS view of the list's own disc, where the listing is written.
  const auto chosen = ChooseExportName(ui, list.Run().Dos, owner);
  if (!chosen) return;
  const std::string& name = *chosen;

  // An existing listing is appended to, a missing one created. Opening for
  // appending does both, and never empties a file that exists but cannot be
  // read (which a test for a readable file would take for a missing one).
  auto file = DosFile::Open(list.Run().Dos, name, DosFile::Mode::Append);
  if (!file) {
    ShowMessage(ui, kExportOpenMessage, kExportErrorCaption, MessageIcon::None, MessageButtons::Ok, owner);
    return;
  }
  FileRecord rec;
  for (int i = 1; i <= list.LineCount(); ++i) {
    if (list.Mark(i) == 0) continue;
    const std::string line = list.FormatLine(i, rec, true, true) + "\r\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    if (!file->Write(std::span<const std::uint8_t>(bytes, line.size()))) list.Run().RaiseFatalIo(kIoDiskWrite, file->Path());
  }
  if (!file->Close()) list.Run().RaiseFatalIo(kIoDiskWrite, name);
  ShowMessage(ui, kExportDoneMessage, kExportDoneCaption, MessageIcon::None, MessageButtons::Ok, owner);
}

CopySelection MarkedFiles(BrowseList& list) {
  CopySelection selection;
  FileRecord rec;
  for (int i = 1; i <= list.LineCount(); ++i) {
    if (!list.IsFileLine(i) || list.Mark(i) == 0) continue;
    selection.RecNos.push_back(list.RecNo(i));
    list.Store().ReadFileRecord(list.RecNo(i), rec);
    selection.TotalBytes += RecordedSize(rec);
  }
  return selection;
}

void CopyMarked(BrowseList& list) {
  CopySelection selection = MarkedFiles(list);
  const bool ofMarked = !selection.RecNos.empty();
  const int selected = list.Selection();
  if (!ofMarked) {
    // Nothing marked and nothing selected (an empty listing): nothing to copy.
    if (selected < 0 || selected >= list.LineCount()) return;
    const std::uint16_t recNo = list.RecNo(selected + 1);
    FileRecord rec;
    list.Store().ReadFileRecord(recNo, rec);
    selection.RecNos.push_back(recNo);
    selection.TotalBytes = RecordedSize(rec);
  }

  DialogRequest confirm{kConfirmCopyResource, list.Owner(), {}};
  confirm.fields[kConfirmFileCountField] = std::to_string(selection.RecNos.size());
  confirm.fields[kConfirmByteCountField] = std::to_string(selection.TotalBytes);
  if (list.Ui().RunDialog(confirm).result != kConfirmCopyOk) return;

  CopyFiles(list.Store(), list.Run().Settings, list.Ui(), selection.RecNos);
  if (ofMarked) {
    list.ClearMarks();
    list.RebuildLines();
    list.SetSelection(selected);
  }
}

}  // namespace quarnex
