#pragma once
// A host file for a DOS path, for handing a disc file to another program
// (pictconv, an external viewer, DOSBox): on a folder drive the file itself;
// on a drive mapped to a disc image a copy in a fresh private temporary
// folder, under the file's own name, removed with the object.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/dos_result.hpp"

namespace quarnex {

class DosSystem;

inline constexpr std::string_view kHostCopyStopped = "stopped";

class HostCopy {
 public:
  // Told how far a copy out of an image has come, after every block; false
  // stops it. A file on a folder drive is no copy and tells nothing.
  using Progress = std::function<bool(std::uint64_t done, std::uint64_t size)>;

  // Fails when the file does not exist or cannot be copied, with the
  // run-time library's code (file not found, disk read or write error), or
  // when the progress stopped it (message kHostCopyStopped); a copy that
  // fails or stops leaves nothing behind.
  static DosResult<HostCopy> Make(const DosSystem& dos, std::string_view dosPath, const Progress& progress = {});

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
