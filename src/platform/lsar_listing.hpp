#pragma once
// The listing `lsar -j` prints, read into entries. The text comes from an
// outside program reading an untrusted archive, so the reader takes only
// the fields it knows, of the types it expects, and refuses anything else:
// deep nesting, bad escapes, numbers out of range, names with NUL bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

struct LsarEntry {
  std::int64_t index = -1;             // XADIndex, what unar -i takes
  std::string name;                    // XADFileName, one byte per character (the listing is asked for in Latin-1)
  std::optional<std::uint64_t> size;   // XADFileSize
  std::optional<std::int64_t> mtime;   // XADLastModificationDate, seconds since 1970
  bool directory = false;              // XADIsDirectory
  bool link = false;                   // XADIsLink
  bool encrypted = false;              // XADIsEncrypted
  std::optional<std::uint32_t> crc32;  // ARJCRC32
  std::optional<std::uint16_t> crc16;  // ARCCRC16 (and LHACRC16)
};

// Fills entries in listing order; false with problem set when the text is
// not a listing (or lsar said lsarError).
bool ParseLsarListing(std::string_view json, std::vector<LsarEntry>& entries, std::string& problem);

// "2020-05-17 12:30:10 +0000" as seconds since 1970.
std::optional<std::int64_t> ParseLsarDate(std::string_view text);

}  // namespace quarnex
