#pragma once
// The private folder of one run for temporary files (a GIF's BMP, a VOC's
// WAV): made with mode 0700 under the host's temporary directory when first
// asked for, removed with everything in it when the run ends. Names inside
// it cannot collide with a user's files or with another viewer's.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarnex {

class RunTempFolder {
 public:
  // parent: where the folder goes; empty means $TMPDIR when it is absolute, else /tmp.
  explicit RunTempFolder(std::filesystem::path parent = {});
  ~RunTempFolder();
  RunTempFolder(const RunTempFolder&) = delete;
  RunTempFolder& operator=(const RunTempFolder&) = delete;

  // The folder, made on the first call; nothing when it cannot be made.
  std::optional<std::filesystem::path> Folder();

  // A name for a new file in the folder that no file holds yet: the base
  // name's stem (letters and digits, at most 8), a number, and the extension
  // ("CAT-3.BMP"). The file itself is not created.
  std::optional<std::filesystem::path> NewFileName(std::string_view baseName, std::string_view extension);

 private:
  std::filesystem::path parent_;
  std::filesystem::path folder_;
  std::uint64_t counter_ = 0;
};

// Removes a file when it goes out of scope, whatever way the scope is left.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::filesystem::path path) : path_(std::move(path)) {}
  ~TempFileGuard();
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quarnex
