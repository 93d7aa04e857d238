#pragma once
// Byte surgery on an ISO 9660 image held in a string, for tests that damage
// or craft directory records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quarnex::test {

inline constexpr std::size_t kIsoSector = 2048;
inline constexpr std::size_t kRootRecord = 16 * kIsoSector + 156;  // in the primary volume descriptor

inline std::uint32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Both-endian 32-bit field, as directory records hold their extent and size.
inline void Put733(std::string& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) {
    b[at + i] = static_cast<char>(v >> (8 * i));
    b[at + 7 - i] = static_cast<char>(v >> (8 * i));
  }
}

// The byte offset of the record with ISO name `name` in the directory whose
// record is at `dirRecord`.
inline std::size_t FindRecord(const std::string& b, std::size_t dirRecord, const std::string& name) {
  const std::size_t start = Le32(b, dirRecord + 2) * kIsoSector;
  const std::size_t size = Le32(b, dirRecord + 10);
  for (std::size_t pos = start; pos < start + size;) {
    const auto len = static_cast<unsigned char>(b[pos]);
    if (len == 0) {
      pos = (pos / kIsoSector + 1) * kIsoSector;
      continue;
    }
    const auto nameLen = static_cast<unsigned char>(b[pos + 32]);
    if (b.compare(pos + 33, nameLen, name) == 0) return pos;
    pos += len;
  }
  ADD_FAILURE() << "no record " << name;
  return 0;
}

// The first record after "." and ".." in the directory whose record is at `dirRecord`.
inline std::size_t FirstEntry(const std::string& b, std::size_t dirRecord) {
  std::size_t pos = Le32(b, dirRecord + 2) * kIsoSector;
  pos += static_cast<unsigned char>(b[pos]);
  pos += static_cast<unsigned char>(b[pos]);
  return pos;
}

}  // namespace quarnex::test
