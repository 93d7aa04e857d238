#pragma once
// The Export command and the Copy button of a browse window: the marked
// lines written to a text listing, and the marked (or else the selected)
// files copied into the copy path after the person confirms the totals.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browse/browse_list.hpp"

namespace quarnex {

inline constexpr const char* kExportErrorCaption = "Export Error";
inline constexpr const char* kNothingMarkedMessage = "No files marked for export listing!";
inline constexpr const char* kExportOpenMessage = "Error opening output file.";
inline constexpr const char* kExportDoneMessage = "eXport file created";
inline constexpr const char* kExportDoneCaption = "Export Completed";
inline constexpr const char* kExportDefaultName = "EXPORT.LST";
inline constexpr const char* kSaveAsCaption = "Save As";
inline constexpr std::size_t kExportNameLength = 128;

// The COPYOK dialog: its two numbers and the results of its buttons.
inline constexpr ResourceId kConfirmCopyResource = ResourceId::CopyOk;
inline constexpr int kConfirmFileCountField = 291;
inline constexpr int kConfirmByteCountField = 292;
inline constexpr int kConfirmCopyOk = 293;
inline constexpr int kConfirmCopyCancel = 294;

// The listing's name from Save As, a path of the DOS view dos, EXPORT.LST
// offered. A DOS path longer than 128 characters is refused with
// kExportNameTooLong and asked for again from that path: cut, it would name
// some other file. Nothing when the person cancels or leaves the name empty.
std::optional<std::string> ChooseExportName(UiSeam& ui, const DosSystem& dos, WindowId owner);
// "The path P is longer than 128 characters. Please choose a shorter one."
std::string ExportNameTooLong(const std::string& path);

// Appends every marked line, as the list shows it, to a file the person
// names (ChooseExportName), each line ended by CR LF.
void ExportMarked(BrowseList& list);

// The files a copy takes: the record numbers of the marked file lines and
// the sum of their recorded sizes.
struct CopySelection {
  std::vector<std::int32_t> RecNos;
  std::int64_t TotalBytes = 0;
};
CopySelection MarkedFiles(BrowseList& list);

// The Copy button: the marked files, or the selected one when none is
// marked; COPYOK confirms the totals; after a confirmed copy of marked
// files every mark is cleared, whatever became of the copy.
void CopyMarked(BrowseList& list);

}  // namespace quarnex
