#pragma once
// Writing a file in place of another without ever leaving it half written:
// the new content goes to a fresh file beside the target, which takes the
// target's name only once it is complete. Until then, and on any failure,
// the target stays as it was.
#include <filesystem>
#include <optional>

namespace quarnex {

// True when both host paths name one existing file, links followed: the same
// device and inode, whatever the names (hard links and symbolic links alike).
bool IsSameHostFile(const std::filesystem::path& a, const std::filesystem::path& b);

class FileReplacement {
 public:
  // Creates the fresh file (empty) in the target's folder. A symbolic link as
  // target is followed, so the file it names is replaced and the link stays.
  // Nothing when the folder takes no new file, or when the target exists and
  // is not a regular file (a folder, a device).
  static std::optional<FileReplacement> Begin(const std::filesystem::path& target);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Removes the fresh file unless it was committed.
  ~FileReplacement();

  // Where to write the new content.
  const std::filesystem::path& TempPath() const { return temp_; }
  // The file that is replaced (the target with its links followed).
  const std::filesystem::path& Target() const { return target_; }

  // Renames the fresh file over the target, forcing it onto the disk first
  // when it replaces a file;
  // false, with the fresh file removed and the target untouched, on failure.
  bool Commit();
  // Removes the fresh file; the target stays as it was.
  void Discard();

 private:
  FileReplacement() = default;

  std::filesystem::path temp_;
  std::filesystem::path target_;
  int fd_ = -1;
  bool replacesFile_ = false;
};

}  // namespace quarnex
