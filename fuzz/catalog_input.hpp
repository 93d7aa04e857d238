#pragma once
// The input of fuzz_catalog: the seven index files of one disc in one byte
// string. It starts with seven uint16 lengths (little-endian), one per file
// in kCatalogFiles order, and the files' bytes follow back to back. A length
// of 0xFFFF leaves the file out of the disc; a file cut short by the end of
// the input keeps what is there. What follows the seventh file is the text
// the person types into the search dialogs.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "writer/disc_description.hpp"

namespace quarnex::fuzz {

inline constexpr std::array<const char*, 7> kCatalogFiles = {
    kDirTableName,   kSortIndexName, kFileTableName,    kHyperIndexName,
    kHyperCacheName, kGroupFileName, kDescriptionsName,
};
inline constexpr std::size_t kLengthFieldSize = 2;
inline constexpr std::size_t kInputHeaderSize = kCatalogFiles.size() * kLengthFieldSize;
inline constexpr std::uint16_t kAbsentFile = 0xFFFF;

struct CatalogInput {
  std::array<std::optional<std::string>, kCatalogFiles.size()> files;
  std::string typed;
};

inline CatalogInput SplitCatalogInput(const std::uint8_t* data, std::size_t size) {
  CatalogInput input;
  auto& files = input.files;
  std::size_t at = kInputHeaderSize;
  for (std::size_t i = 0; i < kCatalogFiles.size(); ++i) {
    const std::size_t field = i * kLengthFieldSize;
    const std::uint16_t length =
        field + 1 < size ? static_cast<std::uint16_t>(data[field] | (data[field + 1] << 8)) : kAbsentFile;
    if (length == kAbsentFile) continue;
    const std::size_t take = at < size ? std::min<std::size_t>(length, size - at) : 0;
    files[i] = std::string(reinterpret_cast<const char*>(data) + (at < size ? at : size), take);
    at += take;
  }
  if (at < size) input.typed.assign(reinterpret_cast<const char*>(data) + at, size - at);
  return input;
}

// The input for a disc's files by name (what BuildIndexFiles hands back)
// and a search text;
// false when a file does not fit a length field.
inline bool JoinCatalogInput(const std::map<std::string, std::string>& byName, const std::string& typed,
                             std::string& out) {
  std::string header, body;
  for (const char* name : kCatalogFiles) {
    const auto it = byName.find(name);
    std::uint16_t length = kAbsentFile;
    if (it != byName.end()) {
      if (it->second.size() >= kAbsentFile) return false;
      length = static_cast<std::uint16_t>(it->second.size());
      body += it->second;
    }
    header += static_cast<char>(length & 0xFF);
    header += static_cast<char>(length >> 8);
  }
  out = header + body + typed;
  return true;
}

}  // namespace quarnex::fuzz
