#pragma once
// DOS file services on top of the drive map: the existence tests, drive and
// directory changes and an open file addressed by byte.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarnex {

// True when the file can be opened for reading (it is closed again at once).
bool FileExists(std::string_view dosPath);

// True when the directory can be made current; one trailing backslash is
// ignored. Afterwards the tested drive's current directory is its root, and
// the current drive and its directory are what they were before.
bool DirExists(std::string_view dosPath);

// With a colon in the path, makes the root of that drive its current
// directory; errors are ignored.
void SelectDriveOf(std::string_view dosPath);

// Erases the file; false when it could not be erased.
bool DeleteFile(std::string_view dosPath);

// An open host file named by its DOS path. Reads are positioned (pread), so
// every read says where it reads and no seek state is shared.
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
  static std::optional<DosFile> Open(std::string_view dosPath, Mode mode, int* errorCode = nullptr);
  // The same for a host file that the caller has found already (a fresh file
  // of a FileReplacement); a link there is not followed. Path() is its DOS form.
  static std::optional<DosFile> OpenHost(const std::filesystem::path& hostPath, Mode mode, int* errorCode = nullptr);

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return dosPath_; }
  std::int64_t Size() const;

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

 private:
  static std::optional<DosFile> OpenAt(const std::filesystem::path& host, Mode mode, int* errorCode, int moreFlags);

  int fd_ = -1;
  std::string dosPath_;
};

}  // namespace quarnex
