// The HyperCache sample must let the word lookup find every word of the
// table: the lookup below follows the reader's rule step by step (binary
// search over the 1023 cache entries, then over the word table between the
// neighbours' entry numbers) on the bytes the writer produced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "catalog/records.hpp"
#include "common/bytes.hpp"
#include "writer/catalog_writer.hpp"
#include "writer/word_extraction.hpp"
#include "support/status_assert.hpp"

namespace quarnex {
namespace {

using test::Succeeded;

template <std::size_t N>
std::span<const std::uint8_t, N> Span(const std::string& s, std::size_t at) {
  if (at + N > s.size()) throw std::out_of_range("read past the end");
  return std::span<const std::uint8_t, N>(reinterpret_cast<const std::uint8_t*>(s.data()) + at, N);
}

struct Lookup {
  const std::string& hyper;
  const std::string* cache;  // nullptr: no cache
  HyperIndexHeader header;
  int diskReads = 0;

  WordEntry ReadWord(std::int32_t k) {
    ++diskReads;
    EXPECT_GE(k, 1) << "read of WordEntry 0";
    EXPECT_LE(k, header.WordCount) << "read past the word table";
    return DecodeWordEntry(Span<kWordEntrySize>(hyper, static_cast<std::size_t>(header.WordTableBase + 21 * k)));
  }
  HyperCacheEntry CacheEntry(int j) const {
    return DecodeHyperCacheEntry(Span<kHyperCacheEntrySize>(*cache, static_cast<std::size_t>(17 * (j - 1))));
  }

  std::int32_t Find(const std::string& word) {
    std::int32_t lo = 1;
    std::int32_t hi = header.WordCount;
    if (cache != nullptr) {
      int clo = 1, chi = 1023, mid = 0;
      bool below = false;
      while (clo <= chi) {
        mid = (clo + chi) / 2;
        const HyperCacheEntry e = CacheEntry(mid);
        if (word < e.Word) {
          chi = mid - 1;
          below = true;
        } else if (word > e.Word) {
          clo = mid + 1;
          below = false;
        } else {
          ReadWord(e.EntryNo);
          return e.EntryNo;
        }
      }
      if (below) {
        lo = mid == 1 ? 1 : CacheEntry(mid - 1).EntryNo;
        hi = CacheEntry(mid).EntryNo;
      } else {
        lo = CacheEntry(mid).EntryNo;
        hi = mid == 1023 ? header.WordCount : CacheEntry(mid + 1).EntryNo;
      }
    }
    while (lo <= hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      const WordEntry e = ReadWord(mid);
      if (word < e.Word) {
        hi = mid - 1;
      } else if (word > e.Word) {
        lo = mid + 1;
      } else {
        return mid;
      }
    }
    return -1;
  }
};

// n distinct words, with prefixes of one another among them.
std::vector<std::string> MakeWords(std::size_t n) {
  std::vector<std::string> words;
  for (std::size_t i = 0; words.size() < n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "W%05zu", i);
    words.emplace_back(buf);
    if (words.size() < n && i % 3 == 0) words.push_back(std::string(buf) + "X");
  }
  return words;
}

class HyperCacheSampling : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HyperCacheSampling, EveryWordIsFoundAndOthersAreNot) {
  const std::size_t n = GetParam();
  DiscDescription disc;
  disc.AddDirectory("\\");
  disc.AddFile(0, "A.TXT");
  disc.ExtractWords = false;
  const auto words = MakeWords(n);
  // Given in reverse: the writer must sort.
  for (auto it = words.rbegin(); it != words.rend(); ++it) disc.RawWords.push_back(RawWordSpec{*it, {1}, {}});

  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  const std::string& hyper = built.Files.at(kHyperIndexName);
  const std::string& cache = built.Files.at(kHyperCacheName);
  ASSERT_EQ(cache.size(), 17391u);

  Lookup lookup{hyper, &cache, DecodeHyperIndexHeader(Span<kHyperIndexHeaderSize>(hyper, 0))};
  ASSERT_EQ(lookup.header.WordCount, static_cast<std::int32_t>(n));

  // Sorted, each entry names its word, first and last word sampled.
  for (int j = 1; j <= 1023; ++j) {
    const auto e = lookup.CacheEntry(j);
    ASSERT_GE(e.EntryNo, 1);
    ASSERT_LE(e.EntryNo, lookup.header.WordCount);
    EXPECT_EQ(e.Word, words[static_cast<std::size_t>(e.EntryNo - 1)]);
    if (j > 1) {
      const auto prev = lookup.CacheEntry(j - 1);
      if (n >= 1023) {
        EXPECT_LT(prev.Word, e.Word) << "entry " << j;
      } else {
        EXPECT_LE(prev.Word, e.Word) << "entry " << j;
      }
    }
  }
  EXPECT_EQ(lookup.CacheEntry(1).EntryNo, 1);
  EXPECT_EQ(lookup.CacheEntry(1023).EntryNo, static_cast<std::int32_t>(n));

  for (std::size_t i = 0; i < n; ++i) {
    lookup.diskReads = 0;
    ASSERT_EQ(lookup.Find(words[i]), static_cast<std::int32_t>(i + 1)) << words[i];
    if (n <= 1023) {
      EXPECT_EQ(lookup.diskReads, 1) << "every word is in the cache: " << words[i];
    }
  }
  // Below the first, above the last, between two words, a prefix of the first.
  for (const std::string w : {"A", "W", "W00000A", "W00000XX", "ZZZZ", "W00001Y", "\xFF"}) {
    if (std::find(words.begin(), words.end(), w) != words.end()) continue;
    EXPECT_EQ(lookup.Find(w), -1) << w;
  }
  // Without the cache, the same answers.
  Lookup plain{hyper, nullptr, lookup.header};
  for (std::size_t i = 0; i < n; i += 97) EXPECT_EQ(plain.Find(words[i]), static_cast<std::int32_t>(i + 1));
}

INSTANTIATE_TEST_SUITE_P(WordCounts, HyperCacheSampling,
                         ::testing::Values(1u, 2u, 3u, 500u, 1022u, 1023u, 1024u, 2046u, 5000u));

TEST(HyperCacheSampling, EvenSampleFormula) {
  std::vector<std::string> words;
  for (int i = 0; i < 10230; ++i) words.push_back(std::to_string(100000 + i));
  const auto cache = SampleHyperCache(words);
  ASSERT_EQ(cache.size(), 1023u);
  // 1 + (j-1)*10229/1022: entry 2 is word 11, entry 512 word 5115.
  EXPECT_EQ(cache[0].EntryNo, 1);
  EXPECT_EQ(cache[1].EntryNo, 11);
  EXPECT_EQ(cache[511].EntryNo, 5115);
  EXPECT_EQ(cache[1022].EntryNo, 10230);
  EXPECT_EQ(cache[1].Word, "100010");
}

TEST(HyperCacheSampling, NoWordsNoCache) {
  DiscDescription disc;
  disc.AddDirectory("\\");
  disc.AddFile(0, "A.B");  // no word of four characters
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(disc, built)));
  EXPECT_EQ(built.Header.WordCount, 0);
  EXPECT_EQ(built.Files.count(kHyperCacheName), 0u);
}

}  // namespace
}  // namespace quarnex
