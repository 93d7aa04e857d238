#pragma once
// Little-endian field access and length-prefixed texts, the two ways every
// stored record keeps its data. Records are decoded field by field from these
// helpers, never by casting file bytes onto a struct.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace quarnex {

inline std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t GetU24(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16);
}
inline std::int32_t GetI32(std::span<const std::uint8_t> b, std::size_t at) {
  const std::uint32_t v = static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                          (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                          (static_cast<std::uint32_t>(b[at + 3]) << 24);
  return static_cast<std::int32_t>(v);
}

inline void PutU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}
inline void PutI32(std::span<std::uint8_t> b, std::size_t at, std::int32_t value) {
  PutU32(b, at, static_cast<std::uint32_t>(value));
}
// Appends the low 16 or all 32 bits of v to a byte text, low byte first.
inline void AppendU16(std::string& b, std::uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void AppendU32(std::string& b, std::uint32_t v) {
  AppendU16(b, v & 0xFFFF);
  AppendU16(b, v >> 16);
}

// A string[n] field: a length byte, then n character bytes of which the first
// length-many are the text. A length byte above n is clamped to n so that a
// damaged record never yields more than its field holds.
inline std::string GetPascalString(std::span<const std::uint8_t> b, std::size_t at, std::size_t capacity) {
  std::size_t len = b[at];
  if (len > capacity) len = capacity;
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), len);
}

// Writes text into a string[n] field; the text is cut to n characters and the
// unused bytes behind it are zero.
inline void PutPascalString(std::span<std::uint8_t> b, std::size_t at, std::size_t capacity, std::string_view text) {
  const std::size_t len = text.size() < capacity ? text.size() : capacity;
  b[at] = static_cast<std::uint8_t>(len);
  std::memset(b.data() + at + 1, 0, capacity);
  if (len > 0) std::memcpy(b.data() + at + 1, text.data(), len);
}

}  // namespace quarnex
