#pragma once
// DOS file services on top of the drive map: the existence tests, drive and
// directory changes and an open file addressed by byte.
#include <cstdint>
#include <ctime>
#include <memory>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarnex {

class DosSystem;
class IsoImage;
struct IsoNode;
struct ImageEntry;

// True when the file can be opened for reading (it is closed again at once).
bool FileExists(const DosSystem& dos, std::string_view dosPath);

// True when the directory exists, so it could be made current; one trailing
// backslash is ignored. A pure query: no current directory changes.
bool DirExists(const DosSystem& dos, std::string_view dosPath);

// The system's shared directory test: DirExists, after which the tested
// drive's current directory is its root (also when the test fails), unless
// it is the current drive, which keeps its directory.
bool TestDirectory(DosSystem& dos, std::string_view dosPath);

// With a colon in the path, makes the root of that drive its current
// directory; errors are ignored.
void SelectDriveOf(DosSystem& dos, std::string_view dosPath);

// Erases the file; false when it could not be erased.
bool DeleteFile(const DosSystem& dos, std::string_view dosPath);

// An open host file named by its DOS path. Reads are positioned (pread), so
// every read says where it reads and no seek state is shared. A file on a
// drive mapped to a disc image opens for reading only and reads from the
// image, never past the file's extent.
class DosFile {
 public:
  enum class Mode { Read, CreateTruncate, Append, ReadWrite };

  DosFile() = default;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  // Opens the file; on failure returns nothing and sets *errorCode to the
  // run-time library's code for it (file or path not found, access denied).
  static std::optional<DosFile> Open(const DosSystem& dos, std::string_view dosPath, Mode mode,
                                     int* errorCode = nullptr);
  // The same for a host file that the caller has found already (a fresh file
  // of a FileReplacement); a link there is not followed. Path() is its DOS form.
  static std::optional<DosFile> OpenHost(const DosSystem& dos, const std::filesystem::path& hostPath, Mode mode,
                                         int* errorCode = nullptr);

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return dosPath_; }
  std::int64_t Size() const;
  // The file's date and time of its last change (a disc image's entry has
  // its own); nothing when it cannot be told.
  std::optional<std::time_t> Modified() const;
  // Dates a host file opened for writing, as a DOS copy keeps its source's
  // date; false on a disc image or when the file system refuses.
  bool SetModified(std::time_t when);

  // Reads exactly out.size() bytes at offset; false on any shortfall.
  bool ReadExactly(std::uint64_t offset, std::span<std::uint8_t> out) const;
  // Reads up to out.size() bytes at offset; returns the count, or -1 on error.
  std::int64_t ReadSome(std::uint64_t offset, std::span<std::uint8_t> out) const;
  // Writes all of data at the current end (Append, CreateTruncate) or offset.
  bool Write(std::span<const std::uint8_t> data);
  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data);
  // Forces what was written onto the disk (before a rename replaces a file).
  bool Sync();
  bool Close();
  // The host's descriptor of a host file, for a read-only mapping of it;
  // -1 for a file on a disc image (its bytes lie inside the image).
  int HostDescriptor() const { return node_ != nullptr ? -1 : fd_; }

 private:
  static std::optional<DosFile> OpenAt(const std::filesystem::path& host, Mode mode, int* errorCode, int moreFlags);
  static std::optional<DosFile> OpenOnImage(const DosSystem& dos, std::string_view dosPath, ImageEntry entry, Mode mode,
                                            int* errorCode);

  int fd_ = -1;
  std::string dosPath_;
  std::shared_ptr<const IsoImage> image_;  // set for a file on a disc image
  const IsoNode* node_ = nullptr;
};

}  // namespace quarnex
