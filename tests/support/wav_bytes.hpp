#pragma once
// A mono 8-bit PCM WAV in memory: the 44-byte header and the given samples.
#include <cstdint>
#include <string>

namespace quarnex::test {

inline std::string Pcm8WavBytes(const std::string& samples, std::uint32_t rate) {
  std::string w = "RIFF";
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](std::uint16_t v) {
    w += static_cast<char>(v & 0xFF);
    w += static_cast<char>(v >> 8);
  };
  const auto size = static_cast<std::uint32_t>(samples.size());
  u32(36 + size);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate);  // bytes a second
  u16(1);
  u16(8);
  w += "data";
  u32(size);
  w += samples;
  return w;
}

}  // namespace quarnex::test
