#pragma once
// A positioned read of a host file descriptor that goes on until the buffer
// is full or the file ends, across short reads and interrupted calls.
#include <cstdint>
#include <span>

namespace quarnex {

// Reads up to out.size() bytes at offset; the count read (less only at the
// file's end), or -1 on a read error.
std::int64_t ReadHostBytes(int fd, std::uint64_t offset, std::span<std::uint8_t> out);

}  // namespace quarnex
