#include "pictconv/bmp_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/bytes.hpp"
#include "platform/host_resources.hpp"

namespace quarnex::pictconv {
namespace {

constexpr std::size_t kMaxCacheRows = 64;
constexpr std::size_t kMaxCacheBytes = 49152;

}  // namespace

std::vector<std::uint8_t> BuildBmpHeader(std::uint16_t width, std::uint16_t height, const GifPalette& rgb) {
  std::vector<std::uint8_t> h(kPixelOffset, 0);
  const std::uint32_t imageSize = BmpStride(width) * height;
  h[0] = 'B';
  h[1] = 'M';
  PutU32(h, 2, kPixelOffset + imageSize);
  PutU32(h, 10, kPixelOffset);
  PutU32(h, 14, 40);
  PutU32(h, 18, width);
  PutU32(h, 22, height);
  PutU16(h, 26, 1);
  PutU16(h, 28, 8);
  PutU32(h, 34, imageSize);
  PutU32(h, 46, 256);
  PutU32(h, 50, 256);
  for (std::size_t i = 0; i < 256; ++i) {
    h[54 + 4 * i] = rgb[3 * i + 2];
    h[54 + 4 * i + 1] = rgb[3 * i + 1];
    h[54 + 4 * i + 2] = rgb[3 * i];
  }
  return h;
}

std::unique_ptr<BmpOutput> BmpOutput::Create(const std::string& hostPath, const MemoryBudget& budget) {
  // The path is the fresh file beside the real output: a link put there is not written through.
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::unique_ptr<BmpOutput> out(new BmpOutput(fd, budget));
  // The placeholder: size fields stay zero until the end.
  auto header = BuildBmpHeader(0, 0, GifPalette{});
  std::fill(header.begin() + 2, header.begin() + 6, std::uint8_t{0});
  out->WriteAt(0, header.data(), header.size());
  return out;
}

BmpOutput::~BmpOutput() {
  if (fd_ >= 0) ::close(fd_);
}

void BmpOutput::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
  ++writeCalls_;
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failed_) writeError_ = n < 0 ? errno : ENOSPC;  // a write that takes nothing: no room
      failed_ = true;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
}

void BmpOutput::SetSize(std::uint16_t width, std::uint16_t height) {
  width_ = width;
  height_ = height;
  stride_ = BmpStride(width);
  // Extending the file gives zero bytes without writing them one by one.
  const auto size = static_cast<off_t>(kPixelOffset + std::uint64_t{stride_} * height_);
  if (::ftruncate(fd_, size) != 0) {
    // Fall back to writing zeros (a file system without sparse extension).
    std::vector<std::uint8_t> zeros(std::max<std::uint32_t>(stride_, 1), 0);
    for (std::uint32_t line = 0; line < height_; ++line)
      WriteAt(kPixelOffset + std::uint64_t{line} * stride_, zeros.data(), stride_);
  }
}

void BmpOutput::PutLine(std::uint32_t line, std::span<const std::uint8_t> pixels) {
  if (line >= height_ || stride_ == 0) return;
  if (tags_.empty()) {
    // Half the largest free block, at most 64 rows and 48 KB; always one row.
    const std::int64_t largest = budget_.largestBlock;
    std::size_t rows = largest > 0 ? static_cast<std::size_t>(largest / 2) / stride_ : 0;
    rows = std::min({rows, kMaxCacheRows, kMaxCacheBytes / stride_});
    rows = std::max<std::size_t>(rows, 1);
    cache_.assign(rows * stride_, 0);
    tags_.assign(rows, -1);
  }
  std::size_t slot = tags_.size();
  for (std::size_t i = tags_.size(); i-- > 0;) {
    if (tags_[i] < 0) {
      slot = i;
      break;
    }
  }
  if (slot == tags_.size()) {
    Flush();
    slot = tags_.size() - 1;
  }
  const std::size_t n = std::min<std::size_t>(pixels.size(), width_);
  std::uint8_t* row = cache_.data() + slot * stride_;
  std::memcpy(row, pixels.data(), n);
  std::memset(row + n, 0, stride_ - n);
  tags_[slot] = line;
}

void BmpOutput::Flush() {
  std::size_t firstUsed = tags_.size();
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    if (tags_[i] >= 0) {
      firstUsed = i;
      break;
    }
  }
  if (firstUsed == tags_.size()) return;
  // Rows of a picture stored top-down sit in consecutive lines: one write.
  bool consecutive = true;
  for (std::size_t i = firstUsed + 1; i < tags_.size() && consecutive; ++i)
    consecutive = tags_[i] == tags_[i - 1] + 1;
  if (consecutive) {
    WriteAt(kPixelOffset + static_cast<std::uint64_t>(tags_[firstUsed]) * stride_,
            cache_.data() + firstUsed * stride_, (tags_.size() - firstUsed) * stride_);
  } else {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < tags_.size(); ++i)
      if (tags_[i] >= 0) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return tags_[a] < tags_[b]; });
    for (const std::size_t i : order)
      WriteAt(kPixelOffset + static_cast<std::uint64_t>(tags_[i]) * stride_, cache_.data() + i * stride_, stride_);
  }
  std::fill(tags_.begin(), tags_.end(), -1);
}

bool BmpOutput::Finish() {
  if (fd_ < 0) return false;
  Flush();
  cache_.clear();
  tags_.clear();
  const auto header = BuildBmpHeader(width_, height_, palette_);
  WriteAt(0, header.data(), header.size());
  if (::close(fd_) != 0) {
    if (!failed_) writeError_ = errno;
    failed_ = true;
  }
  fd_ = -1;
  return !failed_;
}

}  // namespace quarnex::pictconv
