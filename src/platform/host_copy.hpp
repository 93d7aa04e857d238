#pragma once
// A host file for a DOS path, for handing a disc file to another program
// (pictconv, an external viewer, DOSBox): on a folder drive the file itself;
// on a drive mapped to a disc image a copy in a fresh private temporary
// folder, under the file's own name, removed with the object.
#include <filesystem>
#include <optional>
#include <string_view>

namespace quarnex {

class DosSystem;

class HostCopy {
 public:
  // Nothing when the file does not exist or cannot be copied; *errorCode
  // then holds the run-time library's code (file not found, disk read or
  // write error).
  static std::optional<HostCopy> Make(const DosSystem& dos, std::string_view dosPath, int* errorCode = nullptr);

  HostCopy(HostCopy&& other) noexcept;
  HostCopy& operator=(HostCopy&& other) noexcept;
  HostCopy(const HostCopy&) = delete;
  HostCopy& operator=(const HostCopy&) = delete;
  ~HostCopy();

  const std::filesystem::path& Path() const { return path_; }
  // True when Path() is a copy that goes away with this object.
  bool IsTemporary() const { return !folder_.empty(); }

 private:
  HostCopy() = default;
  void Remove();

  std::filesystem::path path_;
  std::filesystem::path folder_;  // the private folder of a copy
};

}  // namespace quarnex
