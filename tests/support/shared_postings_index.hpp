#pragma once
// A small crafted 0HYPERIN.DEX whose words all share one postings list of
// references past the end of the file: some 92 KB that name millions of bad
// postings, the worst case for a checker that reports each one it meets.
#include <cstdint>
#include <cstdio>
#include <string>

#include "catalog/records.hpp"
#include "common/bytes.hpp"

namespace quarnex::test {

struct SharedPostingsIndex {
  std::string Bytes;
  std::int32_t FirstBadRef = 100000;  // the postings are FirstBadRef, FirstBadRef + 1, ...
};

inline SharedPostingsIndex MakeSharedPostingsIndex(int words = 4000, int postings = 2048) {
  SharedPostingsIndex made;
  // The header at 0, WordEntry k at 21 * k, then the one postings list.
  const std::size_t postingsAt = kWordEntrySize * static_cast<std::size_t>(words + 1);
  std::string& b = made.Bytes;
  b.assign(postingsAt + 4 * static_cast<std::size_t>(postings), '\0');
  auto span = [&b](std::size_t at, std::size_t n) {
    return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(b.data()) + at, n);
  };
  HyperIndexHeader header;
  header.WordCount = words;
  EncodeHyperIndexHeader(header, span(0, kHyperIndexHeaderSize).first<kHyperIndexHeaderSize>());
  for (int k = 1; k <= words; ++k) {
    char word[16];
    std::snprintf(word, sizeof word, "W%05d", k);
    WordEntry entry{word, static_cast<std::int32_t>(postingsAt), postings};
    EncodeWordEntry(entry, span(kWordEntrySize * static_cast<std::size_t>(k), kWordEntrySize).first<kWordEntrySize>());
  }
  for (int j = 0; j < postings; ++j) PutI32(span(postingsAt, 4 * static_cast<std::size_t>(postings)), 4 * static_cast<std::size_t>(j), made.FirstBadRef + j);
  return made;
}

}  // namespace quarnex::test
