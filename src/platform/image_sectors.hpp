#pragma once
// The 2048-byte user data of a disc image's data track, addressed as one run
// of bytes from the track's first sector (as an .iso file holds them). A raw
// track (2352-byte sectors of a BIN/CUE or NRG image) keeps each sector's
// data behind its sync and header: 16 bytes in MODE1, 24 in MODE2 form 1.
// The image file is mapped into memory while it is open, so a read is a copy
// out of the system's cache rather than a call that copies each sector; reads
// go to the file instead when it has been cut shorter since it was mapped.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/dos_result.hpp"

namespace quarnex {

// The name patterns of disc image files, for file choosers, and the test
// a chooser makes of a chosen file's name.
inline constexpr const char* kDiscImagePatterns = "*.iso *.ISO *.cue *.CUE *.bin *.BIN *.nrg *.NRG";
bool HasDiscImageExtension(const std::filesystem::path& file);

struct SectorLayout {
  std::uint64_t start = 0;        // byte of the track's first sector in the file
  std::uint32_t stride = 2048;    // bytes from one sector to the next
  std::uint32_t dataOffset = 0;   // of the user data within a sector
  std::uint64_t dataSize = 0;     // bytes of user data the file holds (a cut last sector counts in part)
};

class ImageSectors {
 public:
  ImageSectors(const ImageSectors&) = delete;
  ImageSectors& operator=(const ImageSectors&) = delete;
  ~ImageSectors();

  // Opens `file` as an .iso, a BIN (with or without its CUE), a CUE naming
  // its BIN, or an NRG image. A failure's message is a line naming the file
  // and the cause.
  static DosResult<std::unique_ptr<ImageSectors>> Open(const std::filesystem::path& file);

  // Bytes of user data in the track.
  std::uint64_t Size() const { return layout_.dataSize; }
  bool Raw() const { return layout_.stride != 2048 || layout_.dataOffset != 0; }

  // Reads up to out.size() bytes of user data at offset; the count (short at
  // the end of the data), or -1 on a read error. Safe from several threads.
  std::int64_t Read(std::uint64_t offset, std::span<std::uint8_t> out) const;
  // Reads exactly out.size() bytes; false on any shortfall.
  bool ReadExactly(std::uint64_t offset, std::span<std::uint8_t> out) const {
    return Read(offset, out) == static_cast<std::int64_t>(out.size());
  }

  int Descriptor() const { return fd_; }

 private:
  ImageSectors(int fd, const SectorLayout& layout);

  // The user data from the file's mapping: for a read that lies wholly in
  // it, while the file is still as long as it was mapped; else false.
  bool CopyFromMapping(std::uint64_t offset, std::span<std::uint8_t> out) const;
  std::int64_t ReadFromFile(std::uint64_t offset, std::span<std::uint8_t> out) const;

  int fd_ = -1;
  SectorLayout layout_;
  // The whole file mapped read-only, or null when the host refused.
  const std::uint8_t* mapped_ = nullptr;
  std::uint64_t mappedSize_ = 0;
};

}  // namespace quarnex
