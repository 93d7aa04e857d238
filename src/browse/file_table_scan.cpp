#include "browse/file_table_scan.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/fatal_io.hpp"
#include "platform/host_resources.hpp"
#include "platform/mapped_file.hpp"

namespace quarnex {

std::vector<std::uint16_t> ScanFileTable(CatalogStore& store, UiSeam& ui, WindowId owner, const ScanDialog& dialog,
                                         const RecordTest& isHit, std::size_t* allHits,
                                         const std::function<void()>& beforeBlock) {
  const ProgressId progress = ui.OpenProgress(dialog.resource, dialog.caption, dialog.text, owner);
  std::vector<std::uint16_t> result;
  result.reserve(kMaxScanHits);
  std::size_t hits = 0;

  // The table was there when the catalog was opened: one that is gone now,
  // or changes its size while it is read, is the catalog changing under the
  // scan, a read error rather than a short answer.
  const std::string& path = store.Paths().FileTable;
  auto file = DosFile::Open(store.Machine().Dos, path, DosFile::Mode::Read);
  if (!file) {
    const bool gone = file.Code() == kIoFileNotFound || file.Code() == kIoPathNotFound;
    store.Machine().RaiseFatalIo(gone ? kIoDiskRead : file.Code(), path);
  }
  const std::int64_t size = file->Size();
  if (size < 0) store.Machine().RaiseFatalIo(kIoDiskRead, path);

  // A host file's table is scanned where the system keeps it, without a
  // copy into the scan buffer; a table on a disc image is read block by block.
  std::unique_ptr<const MappedFile> mapped = MappedFile::Map(*file);
  if (mapped != nullptr && static_cast<std::int64_t>(mapped->Size()) != size) mapped.reset();
  constexpr std::size_t kBlockBytes = kScanBlockRecords * kFileRecordSize;
  std::vector<std::uint8_t> buffer(mapped != nullptr ? 0 : kBlockBytes);
  std::int64_t base = -1;
  std::uint64_t offset = 0;
  std::size_t got = 0;
  do {
    // The counter shows 0, then 255, 511, ... before each block.
    ui.SetProgressText(progress, dialog.searchedControl, base == -1 ? "0" : std::to_string(base));
    ui.SetProgressText(progress, dialog.foundControl, std::to_string(result.size()));
    const std::uint64_t left = offset < static_cast<std::uint64_t>(size) ? static_cast<std::uint64_t>(size) - offset : 0;
    const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBlockBytes));
    std::span<const std::uint8_t> block;
    if (mapped != nullptr) {
      // The mapping holds the table as it was: one cut short or grown since
      // is the catalog changing under the scan (and a page that a cut took
      // away must not be touched).
      if (file->Size() != size) store.Machine().RaiseFatalIo(kIoDiskRead, path);
      block = mapped->At(offset, expected);
    } else {
      const std::int64_t bytes = file->ReadSome(offset, buffer);
      if (bytes < 0 || static_cast<std::uint64_t>(bytes) != expected) store.Machine().RaiseFatalIo(kIoDiskRead, path);
      block = std::span<const std::uint8_t>(buffer).first(expected);
    }
    if (beforeBlock) beforeBlock();
    // A partial record at the end of the table is no record.
    got = block.size() / kFileRecordSize;
    for (std::size_t k = 1; k <= got; ++k) {
      if (allHits == nullptr && result.size() >= kMaxScanHits) break;
      const FileRecordView rec(block.subspan((k - 1) * kFileRecordSize).first<kFileRecordSize>());
      // The hit test first: it turns most records away, and only a hit needs
      // the test for names that are never listed.
      if (!isHit(rec) || !IsListableName(rec.Name())) continue;
      ++hits;
      // File numbers are 16-bit; the writer never stores more than 65,536 records.
      if (result.size() < kMaxScanHits) result.push_back(static_cast<std::uint16_t>(base + static_cast<std::int64_t>(k)));
    }
    base += static_cast<std::int64_t>(kScanBlockRecords);
    offset += kBlockBytes;
  } while (got == kScanBlockRecords);

  file->Close();
  ui.CloseProgress(progress);
  if (allHits != nullptr) *allHits = hits;
  return result;
}

SearchOutcome RunSearchCommand(BrowseList& list, BrowseWindowState& window, const SearchCommand& command,
                               const std::function<std::vector<std::uint16_t>(const std::string& pattern)>& scan) {
  UiSeam& ui = list.Ui();
  const std::optional<std::string> typed = ui.InputLine(command.inputCaption, command.inputPrompt, "", window.Window);
  if (!typed || typed->empty()) return SearchOutcome::Cancelled;
  const std::string pattern = UpperCase(CutText(*typed, kMaxPatternLength));

  if (list.Run().Memory.largestBlock < kScanMemoryNeeded) {
    ShowMessage(ui, "Insufficient memory", command.errorCaption, MessageIcon::None, MessageButtons::Ok, window.Window);
    return SearchOutcome::LowMemory;
  }
  const std::vector<std::uint16_t> hits = scan(pattern);
  if (hits.empty()) {
    ShowMessage(ui, "No files were located!", command.errorCaption, MessageIcon::None, MessageButtons::Ok,
                window.Window);
    return SearchOutcome::NoHits;
  }
  list.LoadRecordSet(hits);
  window.CurrentDir = kSearchResultDir;
  // File Find titles its window the same way as Description Search.
  window.Title = "Browse: Desc-Search \"" + pattern + "\"";
  return SearchOutcome::Listed;
}

}  // namespace quarnex
