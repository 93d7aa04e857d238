#include "platform/image_track_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRawSector = 2352;

// Every raw CD sector starts with these twelve bytes.
constexpr std::uint8_t kSync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

int OpenReadOnly(const fs::path& file, std::string* problem) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *problem = file.string() + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *problem = file.string() + ": not a disc image file";
    ::close(fd);
    return -1;
  }
  return fd;
}

std::uint64_t FileSize(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// The user data that `fileSize` bytes from `start` hold in sectors of `stride`.
std::uint64_t DataSize(std::uint64_t fileSize, std::uint64_t start, std::uint32_t stride, std::uint32_t dataOffset) {
  if (fileSize <= start) return 0;
  const std::uint64_t bytes = fileSize - start;
  const std::uint64_t whole = bytes / stride;
  const std::uint64_t rest = bytes % stride;
  const std::uint64_t partial = rest > dataOffset ? std::min<std::uint64_t>(rest - dataOffset, 2048) : 0;
  return whole * 2048 + partial;
}

// A raw track from its first sector's header: MODE1 or MODE2 (form 1).
bool RawLayout(int fd, std::uint64_t start, std::uint64_t end, SectorLayout* layout) {
  std::uint8_t head[16];
  if (!ReadFileBytes(fd, start, head) || std::memcmp(head, kSync, sizeof kSync) != 0) return false;
  if (head[15] != 1 && head[15] != 2) return false;
  layout->start = start;
  layout->stride = kRawSector;
  layout->dataOffset = head[15] == 1 ? 16 : 24;
  layout->dataSize = DataSize(end, start, kRawSector, layout->dataOffset);
  return true;
}

}  // namespace

bool ReadFileBytes(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FindDataTrack(const fs::path& file, TrackFile* track, std::string* problem) {
  const int fd = OpenReadOnly(file, problem);
  if (fd < 0) return false;
  const std::uint64_t size = FileSize(fd);
  track->fd = fd;
  // A BIN without its CUE: raw sectors from the first byte.
  if (RawLayout(fd, 0, size, &track->layout)) return true;
  track->layout = SectorLayout{0, 2048, 0, size};
  return true;
}

}  // namespace quarnex
