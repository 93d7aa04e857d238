#include "platform/image_sectors.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/text.hpp"
#include "platform/host_read.hpp"
#include "platform/image_track_files.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kUserData = 2048;

}  // namespace

bool HasDiscImageExtension(const fs::path& file) {
  const std::string ext = file.extension().string();
  for (const char* known : {".iso", ".cue", ".bin", ".nrg"}) {
    if (EqualsNoCase(ext, known)) return true;
  }
  return false;
}

ImageSectors::~ImageSectors() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ImageSectors> ImageSectors::OverDescriptor(int fd, const SectorLayout& layout) {
  return std::unique_ptr<ImageSectors>(new ImageSectors(fd, layout));
}

DosResult<std::unique_ptr<ImageSectors>> ImageSectors::Open(const fs::path& file) {
  const DosResult<TrackFile> track = FindDataTrack(file);
  if (!track) return track.Error();
  return std::unique_ptr<ImageSectors>(new ImageSectors(track->fd, track->layout));
}

std::int64_t ImageSectors::Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (offset >= layout_.dataSize) return 0;
  const std::uint64_t want = std::min<std::uint64_t>(out.size(), layout_.dataSize - offset);
  if (!Raw()) return ReadHostBytes(fd_, layout_.start + offset, out.first(static_cast<std::size_t>(want)));
  // Raw sectors: whole sectors are read in blocks, and their data parts copied out.
  constexpr std::uint64_t kSectorsPerRead = 32;
  thread_local std::vector<std::uint8_t> raw;
  std::uint64_t done = 0;
  while (done < want) {
    const std::uint64_t at = offset + done;
    const std::uint64_t sector = at / kUserData;
    const std::uint64_t within = at % kUserData;
    const std::uint64_t sectors = std::min<std::uint64_t>(kSectorsPerRead, (within + want - done + kUserData - 1) / kUserData);
    raw.resize(static_cast<std::size_t>(sectors * layout_.stride));
    const std::uint64_t first = layout_.start + sector * layout_.stride;
    // The last sector of the data may be cut; read what the file holds of it.
    const std::int64_t read = ReadHostBytes(fd_, first, raw);
    if (read < 0) return -1;
    const auto got = static_cast<std::size_t>(read);
    bool progressed = false;
    for (std::uint64_t s = 0; s < sectors && done < want; ++s) {
      const std::uint64_t from = s * layout_.stride + layout_.dataOffset + (s == 0 ? within : 0);
      const std::uint64_t end = s * layout_.stride + layout_.dataOffset + kUserData;
      const std::uint64_t have = std::min<std::uint64_t>(end, got);
      if (have <= from) return static_cast<std::int64_t>(done);
      const std::uint64_t n = std::min(have - from, want - done);
      std::memcpy(out.data() + done, raw.data() + from, static_cast<std::size_t>(n));
      done += n;
      progressed = true;
      if (have < end) return static_cast<std::int64_t>(done);
    }
    if (!progressed) break;
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace quarnex
