/*
 * Finds the sample format and the position of the samples in a WAV file without loading the sound.
 * ReadWavHeader reads the beginning of the file and its full size; ParseWavHeader then walks the
 * chunks until it reaches the data. IsPlainPcm tells whether the result is one of the plain sample
 * layouts.
 */
#include "viewers/wav_file.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace quarnex {
namespace {

// Little-endian; the caller has to make sure that four bytes exist at that position.
std::uint32_t U32(std::span<const std::uint8_t> b, std::uint64_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::uint64_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool Tag(std::span<const std::uint8_t> b, std::uint64_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

// The header of the data chunk has to lie within this many bytes, otherwise the file is refused.
constexpr std::size_t kHeadBytes = 64 * 1024;

}  // namespace

// 16-bit stereo needs a blockAlign of 2 * (16 / 8) = 4. Integer samples of 24 bits are refused.
bool WavInfo::IsPlainPcm() const {
  if (channels == 0 || sampleRate == 0 || blockAlign != channels * (bitsPerSample / 8)) return false;
  if (formatTag == kWavePcm) return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 32;
  return formatTag == kWaveIeeeFloat && bitsPerSample == 32;
}

std::optional<WavInfo> ParseWavHeader(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
  if (head.size() < 12 || !Tag(head, 0, "RIFF") || !Tag(head, 8, "WAVE")) return std::nullopt;
  WavInfo info;
  bool haveFormat = false;
  std::uint64_t at = 12;
  while (at + 8 <= head.size()) {
    const std::uint64_t size = U32(head, at + 4);
    const std::uint64_t body = at + 8;
    if (Tag(head, at, "fmt ")) {
      if (size < 16 || body + 16 > head.size()) return std::nullopt;
      info.formatTag = U16(head, body);
      info.channels = U16(head, body + 2);
      info.sampleRate = U32(head, body + 4);
      info.blockAlign = U16(head, body + 12);
      info.bitsPerSample = U16(head, body + 14);
      // A missing block size is computed with the bits rounded up to whole bytes: 2 channels of 12
      // bits give 2 * 2 = 4.
      if (info.blockAlign == 0) info.blockAlign = static_cast<std::uint16_t>(info.channels * ((info.bitsPerSample + 7) / 8));
      haveFormat = true;
    } else if (Tag(head, at, "data")) {
      if (!haveFormat) return std::nullopt;
      info.dataOffset = body;
      const std::uint64_t inFile = fileSize > body ? fileSize - body : 0;
      // A chunk may claim more than the file holds, so the smaller size counts.
      info.dataBytes = std::min(size, inFile);
      // Drops an incomplete last block: 1003 bytes with a blockAlign of 4 become 1000.
      if (info.blockAlign > 0) info.dataBytes -= info.dataBytes % info.blockAlign;
      return info;
    }
    // A size of 5 advances by 6. The sum is 64 bits wide, so even the largest 32-bit size cannot
    // wrap and send the loop backwards.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  return std::nullopt;
}

std::optional<WavInfo> ReadWavHeader(const std::filesystem::path& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> head(kHeadBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // Cuts the buffer to what was read, so a short file is not parsed with trailing zeros.
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::error_code ec;
  const auto size = std::filesystem::file_size(hostPath, ec);
  if (ec) return std::nullopt;
  return ParseWavHeader(head, size);
}

}  // namespace quarnex
