#pragma once
// The 8-bit BMP that the converter writes: the 1078-byte headers first with
// placeholder values, rows through a small row cache at their bitmap lines,
// and the final headers rewritten at the end.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pictconv/gif_decoder.hpp"

#include "platform/host_resources.hpp"

namespace quarnex::pictconv {

inline constexpr std::uint32_t kPixelOffset = 1078;

// The width rounded up to a multiple of 4 bytes.
inline std::uint32_t BmpStride(std::uint32_t width) { return (width + 3u) & ~3u; }

// The 1078 header bytes: file header, 40-byte info header, 256-entry palette
// (blue, green, red, 0). width = height = 0 gives the placeholder header.
std::vector<std::uint8_t> BuildBmpHeader(std::uint16_t width, std::uint16_t height, const GifPalette& rgb);

class BmpOutput {
 public:
  // Creates (or replaces) the file and writes the placeholder header; nothing
  // when it cannot be created or is a symbolic link. The row cache is sized
  // from the budget's largest block.
  static std::unique_ptr<BmpOutput> Create(const std::string& hostPath, const MemoryBudget& budget = {});
  ~BmpOutput();
  BmpOutput(const BmpOutput&) = delete;
  BmpOutput& operator=(const BmpOutput&) = delete;

  // Fixes the bitmap's size and fills its pixel area with zero bytes.
  void SetSize(std::uint16_t width, std::uint16_t height);
  void SetPalette(const GifPalette& rgb) { palette_ = rgb; }
  // Stores a row (width bytes at least) under bitmap line `line` (0 = bottom).
  void PutLine(std::uint32_t line, std::span<const std::uint8_t> pixels);
  // Writes out the cache and the final headers and closes the file; false
  // when any write failed (a full disk), so that the file is not to be used.
  bool Finish();

  // The host's error number of the first write that failed (ENOSPC on a
  // full disk), 0 when none did or the host gave none.
  int WriteError() const { return writeError_; }

  // How many row buffers the cache took (0 before the first row); for tests.
  std::size_t CacheRows() const { return tags_.size(); }
  std::size_t WriteCalls() const { return writeCalls_; }

 private:
  BmpOutput(int fd, const MemoryBudget& budget) : fd_(fd), budget_(budget) {}
  void Flush();
  void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size);

  int fd_ = -1;
  MemoryBudget budget_;
  std::uint16_t width_ = 0;
  std::uint16_t height_ = 0;
  std::uint32_t stride_ = 0;
  GifPalette palette_{};
  std::vector<std::uint8_t> cache_;  // buffers back to back, stride bytes each
  std::vector<std::int64_t> tags_;   // bitmap line per buffer, -1 = free
  std::size_t writeCalls_ = 0;
  bool failed_ = false;
  int writeError_ = 0;
};

}  // namespace quarnex::pictconv
