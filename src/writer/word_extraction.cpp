/*
 * Cuts texts into index words and picks evenly spaced entries of the sorted word table for the
 * cache.
 */
#include "writer/word_extraction.hpp"
#include "common/text.hpp"

namespace quarnex {

namespace {
bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }
}  // namespace

std::vector<std::string> ExtractWords(std::string_view text) {
  std::vector<std::string> words;
  std::string run;
  auto flush = [&] {
    if (run.size() >= 4) words.push_back(run.substr(0, kWordLength));
    run.clear();
  };
  for (char c : text) {
    // IsWordChar accepts only capitals, so this must come first.
    c = UpperChar(c);
    if (IsWordChar(c)) {
      run.push_back(c);
    } else {
      flush();
    }
  }
  // Stores a word that runs up to the end of the text.
  flush();
  return words;
}

std::vector<HyperCacheEntry> SampleHyperCache(const std::vector<std::string>& words) {
  std::vector<HyperCacheEntry> cache;
  if (words.empty()) return cache;
  // With n = 2045, entry 2 gets 1 + 2044/1022 = 3 and the last entry gets 2045; with n = 1 all are
  // 1.
  const std::size_t n = words.size();
  cache.reserve(kHyperCacheEntries);
  for (std::size_t j = 1; j <= kHyperCacheEntries; ++j) {
    // 64-bit: (j-1)*(n-1) exceeds 32 bits for large tables.
    const std::uint64_t k = 1 + static_cast<std::uint64_t>(j - 1) * (n - 1) / (kHyperCacheEntries - 1);
    cache.push_back(HyperCacheEntry{words[k - 1], static_cast<std::int32_t>(k)});
  }
  return cache;
}

}  // namespace quarnex
