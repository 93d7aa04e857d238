#pragma once
// The 2048-byte user data of a disc image's data track, addressed as one run
// of bytes from the track's first sector (as an .iso file holds them). A raw
// track (2352-byte sectors of a BIN/CUE or NRG image) keeps each sector's
// data behind its sync and header: 16 bytes in MODE1, 24 in MODE2 form 1.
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
  // The same over bytes already laid out in an open descriptor (taken over).
  static std::unique_ptr<ImageSectors> OverDescriptor(int fd, const SectorLayout& layout);

  // Bytes of user data in the track.
  std::uint64_t Size() const { return layout_.dataSize; }
  bool Raw() const { return layout_.stride != 2048 || layout_.dataOffset != 0; }

  // Reads up to out.size() bytes of user data at offset; the count (short at
  // the end of the data), or -1 on a read error.
  std::int64_t Read(std::uint64_t offset, std::span<std::uint8_t> out) const;
  // Reads exactly out.size() bytes; false on any shortfall.
  bool ReadExactly(std::uint64_t offset, std::span<std::uint8_t> out) const {
    return Read(offset, out) == static_cast<std::int64_t>(out.size());
  }

  int Descriptor() const { return fd_; }

 private:
  ImageSectors(int fd, const SectorLayout& layout) : fd_(fd), layout_(layout) {}

  int fd_ = -1;
  SectorLayout layout_;
};

}  // namespace quarnex
