#pragma once
// A host file mapped read-only into memory: reads of the catalog's large
// files become memory reads without a copy or a system call. Every read is
// checked against the length mapped; what lies outside is no byte of it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace quarnex {

class DosFile;

class MappedFile {
 public:
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // The open file's bytes as they were when it was mapped; nothing for a
  // file on a disc image, an empty file, or when the host refuses.
  static std::unique_ptr<const MappedFile> Map(const DosFile& file);

  std::size_t Size() const { return size_; }
  // The size bytes at offset, or an empty span when any of them lies past
  // the end (or size is 0).
  std::span<const std::uint8_t> At(std::uint64_t offset, std::size_t size) const {
    if (size == 0 || offset > size_ || size > size_ - offset) return {};
    return {bytes_ + offset, size};
  }

 private:
  MappedFile(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  const std::uint8_t* bytes_;
  std::size_t size_;
};

}  // namespace quarnex
