#pragma once
// The header of a RIFF WAVE file as the player needs it: the format chunk and
// where the sample data lie, so the sound's exact length in samples is known
// before it plays.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace quarnex {

inline constexpr std::uint16_t kWavePcm = 1;
inline constexpr std::uint16_t kWaveIeeeFloat = 3;

struct WavInfo {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t blockAlign = 0;  // bytes per sample frame (computed when the file says 0)
  std::uint16_t bitsPerSample = 0;
  std::uint64_t dataOffset = 0;  // of the first sample byte
  std::uint64_t dataBytes = 0;   // whole frames only, cut to what the file holds

  std::uint64_t LengthSamples() const { return blockAlign == 0 ? 0 : dataBytes / blockAlign; }
  // 8-bit unsigned, 16- or 32-bit signed, or 32-bit float samples.
  bool IsPlainPcm() const;
};

// Reads the chunks of a RIFF WAVE file. `fileSize` is the whole file's size
// and `head` its first bytes (the chunks up to "data" must lie in them).
std::optional<WavInfo> ParseWavHeader(std::span<const std::uint8_t> head, std::uint64_t fileSize);
std::optional<WavInfo> ReadWavHeader(const std::filesystem::path& hostPath);

}  // namespace quarnex
