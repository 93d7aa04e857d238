#include "browse/copy_files.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/file_replacement.hpp"

namespace quarnex {
namespace {

std::string Fraction(std::int64_t part, std::int64_t whole) { return std::to_string(part) + "/" + std::to_string(whole); }

// Copying a file onto itself (a copy path inside the disc folder) would
// truncate it before it is read.
bool SameFile(const DosSystem& dos, std::string_view a, std::string_view b) {
  const auto hostA = dos.ResolveExisting(a);
  const auto hostB = dos.ResolveExisting(b);
  if (!hostA || !hostB) return false;
  std::error_code ec;
  return std::filesystem::equivalent(*hostA, *hostB, ec);
}

void CloseCopied(const DosMachine& machine, DosFile& target) {
  if (!target.Close()) machine.RaiseFatalIo(kIoDiskWrite, target.Path());
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::string CopySourceDirectory(std::string_view dirPath, char driveLetter) {
  std::string dir(dirPath);
  const std::size_t colon = dir.find(':');
  if (colon == std::string::npos) {
    if (dir.empty() || dir.front() != '\\') dir.insert(dir.begin(), '\\');
    dir = std::string(1, driveLetter) + ":" + dir;
  } else if (colon == 0) {
    dir.insert(dir.begin(), driveLetter);  // no letter before the colon to replace
  } else {
    dir[colon - 1] = driveLetter;
  }
  return AddBackslash(dir);
}

std::int64_t CopyBufferSize(std::int64_t largestBlock) {
  const std::int64_t rest = largestBlock - 4096;
  if (rest <= 0) return kCopyBufferFallback;
  return std::min(rest, kCopyBufferMax);
}

std::string CopyCancelledMessage(std::size_t copied, std::size_t of) {
  return "Copying cancelled: " + std::to_string(copied) + " of " + std::to_string(of) + " files copied.";
}

std::int64_t RecordedSize(const FileRecord& file) { return std::max<std::int64_t>(file.Size, 0); }

CopyResult CopyOneFile(CatalogStore& store, const Settings& settings, UiSeam& ui, ProgressId progress,
                       std::int32_t recNo, std::int64_t copiedBefore, std::int64_t totalBytes) {
  const DosMachine& machine = store.Machine();
  FileRecord file;
  store.ReadFileRecord(recNo, file);
  const std::int64_t largestBlock = machine.Memory.largestBlock;
  if (largestBlock < kCopyMemoryFloor) return CopyResult::LowMemory;
  if (!IsPlainFileName(file.Name)) return CopyResult::UnsafeName;

  const std::string sourcePath =
      CopySourceDirectory(store.Directory(file.DirNo).Path, store.DiscLetter()) + file.Name;
  auto source = DosFile::Open(machine.Dos, sourcePath, DosFile::Mode::Read);
  if (!source) return CopyResult::SourceOpenFailed;
  const std::int64_t size = source->Size();

  const std::string targetPath = AddBackslash(settings.CopyPath.Text()) + file.Name;
  if (SameFile(machine.Dos, sourcePath, targetPath)) return CopyResult::TargetCreateFailed;
  // The copy is written beside the target and takes its name only when it is
  // complete: a cancelled or failed copy leaves a file of that name as it was.
  const std::optional<std::filesystem::path> targetHost = machine.Dos.ResolveForCreate(targetPath);
  if (!targetHost) return CopyResult::TargetCreateFailed;
  std::optional<FileReplacement> replacement = FileReplacement::Begin(*targetHost);
  if (!replacement) return CopyResult::TargetCreateFailed;
  auto target = DosFile::OpenHost(machine.Dos, replacement->TempPath(), DosFile::Mode::CreateTruncate);
  if (!target) return CopyResult::TargetCreateFailed;

  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(CopyBufferSize(largestBlock)));
  std::int64_t done = 0;
  for (;;) {
    // Shown before each block, so the display never shows a file's final count.
    ui.SetProgressText(progress, kCopyFileNameField, file.Name);
    ui.SetProgressText(progress, kCopyFileBytesField, Fraction(done, size));
    ui.SetProgressText(progress, kCopyTotalBytesField, Fraction(copiedBefore + done, totalBytes));
    const std::int64_t got = source->ReadSome(static_cast<std::uint64_t>(done), buffer);
    if (got < 0) {
      target->Close();
      return CopyResult::ReadError;
    }
    if (got > 0 && !target->Write(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)))) {
      target->Close();
      return CopyResult::WriteError;
    }
    done += got;
    if (got < static_cast<std::int64_t>(buffer.size())) break;
    if (ui.ProgressCancelled(progress)) {
      target->Close();
      return CopyResult::Cancelled;
    }
  }
  // The copy keeps the disc file's date, as a DOS copy does; a file system
  // that takes no dates still has the file.
  if (const auto modified = source->Modified()) (void)target->SetModified(*modified);
  CloseCopied(machine, *target);
  return replacement->Commit() ? CopyResult::Done : CopyResult::WriteError;
}

void CopyFiles(CatalogStore& store, const Settings& settings, UiSeam& ui, std::span<const std::int32_t> list) {
  std::int64_t total = 0;
  FileRecord file;
  for (const std::int32_t recNo : list) {
    store.ReadFileRecord(recNo, file);
    total += RecordedSize(file);
  }

  // The free space is that of the file system the copy path lies on.
  const DosMachine& machine = store.Machine();
  std::string copyDir = settings.CopyPath.Text();
  if (!copyDir.empty() && copyDir.back() == '\\') copyDir.pop_back();
  if (copyDir.empty() || !DirExists(machine.Dos, copyDir)) {
    ShowMessage(ui, kCopyPathMessage, kCopyErrorCaption);
    return;
  }
  const std::int64_t free = machine.FreeDiskSpace(copyDir);

  // 5 % to spare; a file system that cannot tell its free space (-1) is not
  // held against the copy, whose writes then report a full disk themselves.
  if (free >= 0 && free * 100 < total * 105) {
    ShowMessage(ui, kDiskSpaceMessage, kCopyErrorCaption);
    return;
  }

  const ProgressId progress = ui.OpenCancellableProgress(
      {kCopyProgressResource, kCopyProgressCaption, kCopyProgressText, kMainWindow, true});
  std::int64_t copied = 0;
  std::size_t complete = 0;
  bool failed = false;
  bool cancelled = false;
  for (const std::int32_t recNo : list) {
    // Between two files, and in CopyOneFile between two blocks of one.
    const CopyResult result = ui.ProgressCancelled(progress)
                                  ? CopyResult::Cancelled
                                  : CopyOneFile(store, settings, ui, progress, recNo, copied, total);
    if (result == CopyResult::Cancelled) {
      cancelled = true;
      break;
    }
    if (result == CopyResult::Done) {
      ++complete;
    } else {
      failed = true;
    }
    store.ReadFileRecord(recNo, file);
    copied += RecordedSize(file);
  }
  ui.CloseProgress(progress);
  if (cancelled) ShowMessage(ui, CopyCancelledMessage(complete, list.size()), kCopyProgressCaption);
  if (failed) ShowMessage(ui, kCopyFailedMessage, kCopyErrorCaption);
}

}  // namespace quarnex
