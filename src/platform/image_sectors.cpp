#include "platform/image_sectors.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "common/text.hpp"
#include "platform/host_read.hpp"
#include "platform/image_track_files.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kUserData = 2048;

// Raw sectors are copied out one at a time, each too short for the memory
// to keep ahead of the copy: the data of the sectors this far ahead is asked
// for while one is copied, which halves the time of a long read.
constexpr std::uint64_t kPrefetchSectors = 4;
constexpr std::uint64_t kCacheLine = 64;

}  // namespace

bool HasDiscImageExtension(const fs::path& file) {
  const std::string ext = file.extension().string();
  for (const char* known : {".iso", ".cue", ".bin", ".nrg"}) {
    if (EqualsNoCase(ext, known)) return true;
  }
  return false;
}

ImageSectors::ImageSectors(int fd, const SectorLayout& layout) : fd_(fd), layout_(layout) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size <= 0 ||
      static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::size_t>::max()) {
    return;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_, 0);
  if (at == MAP_FAILED) return;
  mapped_ = static_cast<const std::uint8_t*>(at);
  mappedSize_ = size;
}

ImageSectors::~ImageSectors() {
  if (mapped_ != nullptr) ::munmap(const_cast<std::uint8_t*>(mapped_), static_cast<std::size_t>(mappedSize_));
  if (fd_ >= 0) ::close(fd_);
}

DosResult<std::unique_ptr<ImageSectors>> ImageSectors::Open(const fs::path& file) {
  const DosResult<TrackFile> track = FindDataTrack(file);
  if (!track) return track.Error();
  return std::unique_ptr<ImageSectors>(new ImageSectors(track->fd, track->layout));
}

std::int64_t ImageSectors::Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (offset >= layout_.dataSize) return 0;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), layout_.dataSize - offset));
  const std::span<std::uint8_t> part = out.first(want);
  if (want == 0 || CopyFromMapping(offset, part)) return static_cast<std::int64_t>(want);
  return ReadFromFile(offset, part);
}

bool ImageSectors::CopyFromMapping(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (mapped_ == nullptr) return false;
  // The byte of the file that holds the last byte asked for.
  const std::uint64_t last = offset + out.size() - 1;
  const std::uint64_t lastAt = layout_.start + last / kUserData * layout_.stride + layout_.dataOffset + last % kUserData;
  if (lastAt < layout_.start || lastAt >= mappedSize_) return false;
  // A page of a mapping that the file no longer reaches cannot be read: a
  // file cut shorter since is read by calls, which see where it ends now.
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < mappedSize_) return false;
  if (!Raw()) {
    std::memcpy(out.data(), mapped_ + layout_.start + offset, out.size());
    return true;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    const std::uint64_t within = at % kUserData;
    const std::uint64_t data = layout_.start + at / kUserData * layout_.stride + layout_.dataOffset;
    const std::uint64_t ahead = data + kPrefetchSectors * layout_.stride;
    if (ahead + kUserData <= mappedSize_) {
      for (std::uint64_t line = 0; line < kUserData; line += kCacheLine) __builtin_prefetch(mapped_ + ahead + line);
    }
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kUserData - within, out.size() - done));
    std::memcpy(out.data() + done, mapped_ + data + within, n);
    done += n;
  }
  return true;
}

std::int64_t ImageSectors::ReadFromFile(std::uint64_t offset, std::span<std::uint8_t> out) const {
  const std::uint64_t want = out.size();
  if (!Raw()) return ReadHostBytes(fd_, layout_.start + offset, out);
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
