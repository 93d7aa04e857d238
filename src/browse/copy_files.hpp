#pragma once
// Copying files of the disc into the copy path of the settings: the free
// space check of the whole copy, the "Copying Files" progress display, and
// the copy of one file in blocks.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"
#include "settings/settings.hpp"

namespace quarnex {

// How CopyOneFile ended.
enum class CopyResult {
  Done,
  SourceOpenFailed,
  TargetCreateFailed,
  ReadError,
  WriteError,
  LowMemory,
  // The Name from the disc is no plain file name (a path separator, "..", a
  // colon, a control character): copying it could write outside the copy path.
  UnsafeName,
  // The person pressed Cancel: the part copied is removed.
  Cancelled,
};

inline constexpr const char* kCopyErrorCaption = "Copy Error";
inline constexpr const char* kCopyPathMessage = "Cannot access copy path - Please see Options:Preferences";
inline constexpr const char* kDiskSpaceMessage = "Insufficient disk space on hard drive to copy files";
inline constexpr const char* kCopyFailedMessage = "Error While Copying";
// After Cancel: how many files are complete in the copy path, of how many.
std::string CopyCancelledMessage(std::size_t copied, std::size_t of);

// The DOCOPY display and its fields.
inline constexpr ResourceId kCopyProgressResource = ResourceId::DoCopy;
inline constexpr const char* kCopyProgressCaption = "Copying Files";
inline constexpr const char* kCopyProgressText = "Standby, Copying Files...";
inline constexpr int kCopyFileNameField = 296;
inline constexpr int kCopyFileBytesField = 297;
inline constexpr int kCopyTotalBytesField = 298;

// Below this largest free block no file is copied.
inline constexpr std::int64_t kCopyMemoryFloor = 3000;
inline constexpr std::int64_t kCopyBufferMax = 16384;
// The buffer when the largest block less 4096 leaves nothing.
inline constexpr std::int64_t kCopyBufferFallback = 1024;

// A Name that may become a file of the copy path as it is.
bool IsPlainFileName(std::string_view name);

// The directory a file is read from: the DirRecord's Path on the CD-ROM
// drive (a drive in the path is replaced by it), with a closing backslash.
std::string CopySourceDirectory(std::string_view dirPath, char driveLetter);

// 16384 bytes, or the largest free block less 4096 when that is smaller;
// a block of 4096 bytes or less leaves no such size, and 1024 is used then.
std::int64_t CopyBufferSize(std::int64_t largestBlock);

// The size a FileRecord gives for the totals; a negative Size of a damaged
// record counts as 0, so it cannot shrink the space the copy asks for.
std::int64_t RecordedSize(const FileRecord& file);

// Copies FileRecord recNo from the CD-ROM drive its catalog was opened on
// into the settings' copy path, showing its progress in the DOCOPY display
// progress, whose Cancel it heeds after each block.
CopyResult CopyOneFile(CatalogStore& store, const Settings& settings, UiSeam& ui, ProgressId progress,
                       std::int32_t recNo, std::int64_t copiedBefore, std::int64_t totalBytes);

// Copies every file of the list; messages are owned by the main window.
// A failed file does not stop the others; one message then reports it.
// Cancel stops the copy: the files complete stay, the one under way goes,
// and a message says how many were copied.
void CopyFiles(CatalogStore& store, const Settings& settings, UiSeam& ui, std::span<const std::int32_t> list);

}  // namespace quarnex
