#include "browse/copy_files.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"
#include "platform/host_resources.hpp"
#include "shell/settings.hpp"

namespace quarnex {
namespace {

std::string Fraction(std::int64_t part, std::int64_t whole) { return std::to_string(part) + "/" + std::to_string(whole); }

// Copying a file onto itself (a copy path inside the disc folder) would
// truncate it before it is read.
bool SameFile(std::string_view a, std::string_view b) {
  const auto hostA = Dos().ResolveExisting(a);
  const auto hostB = Dos().ResolveExisting(b);
  if (!hostA || !hostB) return false;
  std::error_code ec;
  return std::filesystem::equivalent(*hostA, *hostB, ec);
}

void CloseCopied(DosFile& target) {
  if (!target.Close()) RaiseFatalIo(kIoDiskWrite, target.Path());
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

std::int64_t RecordedSize(const FileRecord& file) { return std::max<std::int64_t>(file.Size, 0); }

int CopyOneFile(CatalogStore& store, UiSeam& ui, ProgressId progress, std::int32_t recNo, std::int64_t copiedBefore,
                std::int64_t totalBytes) {
  FileRecord file;
  store.ReadFileRecord(recNo, file);
  const std::int64_t largestBlock = CurrentMemoryBudget().largestBlock;
  if (largestBlock < kCopyMemoryFloor) return kCopyLowMemory;
  if (!IsPlainFileName(file.Name)) return kCopyUnsafeName;

  const Settings& settings = CurrentSettings();
  const std::string sourcePath =
      CopySourceDirectory(store.Directory(file.DirNo).Path, DriveLetterOf(settings.DriveIndex)) + file.Name;
  auto source = DosFile::Open(sourcePath, DosFile::Mode::Read);
  if (!source) return kCopySourceOpenFailed;
  const std::int64_t size = source->Size();

  const std::string targetPath = AddBackslash(settings.CopyPath.Text()) + file.Name;
  if (SameFile(sourcePath, targetPath)) return kCopyTargetCreateFailed;
  auto target = DosFile::Open(targetPath, DosFile::Mode::CreateTruncate);
  if (!target) return kCopyTargetCreateFailed;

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
      return kCopyReadError;
    }
    if (got > 0 && !target->Write(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)))) {
      target->Close();
      return kCopyWriteError;
    }
    done += got;
    if (got < static_cast<std::int64_t>(buffer.size())) break;
  }
  CloseCopied(*target);
  return kCopyDone;
}

void CopyFiles(CatalogStore& store, UiSeam& ui, std::span<const std::int32_t> list) {
  std::int64_t total = 0;
  FileRecord file;
  for (const std::int32_t recNo : list) {
    store.ReadFileRecord(recNo, file);
    total += RecordedSize(file);
  }

  // The free space is that of the file system the copy path lies on; the
  // directory changes made to look at it are undone at once.
  std::string copyDir = CurrentSettings().CopyPath.Text();
  if (!copyDir.empty() && copyDir.back() == '\\') copyDir.pop_back();
  DosSystem& dos = Dos();
  const std::string savedDir = dos.CurrentDirectory();
  const auto copyAbsolute = dos.Absolute(copyDir);
  const std::string savedCopyDriveDir = copyAbsolute ? dos.CurrentDirectoryOf(copyAbsolute->drive) : "";
  if (copyDir.empty() || !dos.ChangeDirectory(copyDir)) {
    ShowMessage(ui, kCopyPathMessage, kCopyErrorCaption);
    return;
  }
  const std::int64_t free = FreeDiskSpace(copyDir);
  dos.ChangeDirectory(savedCopyDriveDir, false);
  dos.ChangeDirectory(savedDir);

  // 5 % to spare; a file system that cannot tell its free space (-1) is not
  // held against the copy, whose writes then report a full disk themselves.
  if (free >= 0 && free * 100 < total * 105) {
    ShowMessage(ui, kDiskSpaceMessage, kCopyErrorCaption);
    return;
  }

  const ProgressId progress = ui.OpenProgress(kCopyProgressResource, kCopyProgressCaption, kCopyProgressText, kMainWindow);
  std::int64_t copied = 0;
  bool failed = false;
  for (const std::int32_t recNo : list) {
    if (CopyOneFile(store, ui, progress, recNo, copied, total) != kCopyDone) failed = true;
    store.ReadFileRecord(recNo, file);
    copied += RecordedSize(file);
  }
  ui.CloseProgress(progress);
  if (failed) ShowMessage(ui, kCopyFailedMessage, kCopyErrorCaption);
}

}  // namespace quarnex
