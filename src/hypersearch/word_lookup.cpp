#include "hypersearch/word_lookup.hpp"

#include <algorithm>

#include "catalog/catalog_store.hpp"
#include "common/text.hpp"

namespace quarnex {
namespace {

// The largest run of WordEntries read at once (84 KB); a wider bracket, from
// a damaged or sparse HyperCache, is searched on the disc.
constexpr std::int64_t kMaxRunEntries = 4096;

// The word of a stored WordEntry or HyperCacheEntry (both begin with it),
// compared where it lies: an entry is decoded only once it is the one.
std::string_view StoredWord(std::span<const std::uint8_t> entry) {
  const std::size_t length = std::min<std::size_t>(entry[0], kWordLength);
  return {reinterpret_cast<const char*>(entry.data() + 1), length};
}

}  // namespace

int CompareIndexWords(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned bytes.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::int32_t LookupWord(CatalogStore& store, std::string_view word, WordEntry& entry) {
  const std::string w = CutText(word, kWordLength);
  const std::int64_t wordCount = store.Header().WordCount;
  std::int64_t lo = 1;
  std::int64_t hi = wordCount;

  if (store.HasHyperCache()) {
    constexpr int kLast = static_cast<int>(kHyperCacheEntries);
    int cacheLo = 1;
    int cacheHi = kLast;
    int mid = 0;
    int order = 0;
    bool found = false;
    const std::span<const std::uint8_t> samples = store.HyperCacheBytes();
    while (cacheLo <= cacheHi && !found) {
      mid = (cacheLo + cacheHi) / 2;
      order = CompareIndexWords(w, StoredWord(samples.subspan(kHyperCacheEntrySize * static_cast<std::size_t>(mid - 1),
                                                               kHyperCacheEntrySize)));
      if (order < 0) {
        cacheHi = mid - 1;
      } else if (order > 0) {
        cacheLo = mid + 1;
      } else {
        found = true;
      }
    }
    const HyperCacheEntry sample = store.ReadHyperCacheEntry(mid);
    if (found) {
      // The sample comes from the disc: its entry number is used only when
      // that WordEntry really holds the word, else the whole table is searched.
      const std::int32_t k = sample.EntryNo;
      if (k >= 1 && k <= wordCount) {
        WordEntry candidate;
        store.ReadWordEntry(k, candidate);
        if (candidate.Word == w) {
          entry = std::move(candidate);
          return k;
        }
      }
    } else if (order < 0) {
      lo = mid == 1 ? 1 : store.ReadHyperCacheEntry(mid - 1).EntryNo;
      hi = sample.EntryNo;
    } else {
      lo = sample.EntryNo;
      hi = mid == kLast ? wordCount : store.ReadHyperCacheEntry(mid + 1).EntryNo;
    }
  }

  // A damaged sample may name entries outside the table; stay inside it.
  lo = std::max<std::int64_t>(lo, 1);
  hi = std::min(hi, wordCount);
  // The entries between two neighbouring samples are read in one piece and
  // searched in memory, probing the same entries as a search on the disc.
  if (store.HasHyperCache() && lo <= hi && hi - lo < kMaxRunEntries) {
    const auto first = static_cast<std::int32_t>(lo);
    const std::span<const std::uint8_t> run = store.ReadWordEntryRun(first, static_cast<std::int32_t>(hi - lo + 1));
    while (lo <= hi) {
      const auto mid = static_cast<std::int32_t>((lo + hi) / 2);
      const auto stored = run.subspan(static_cast<std::size_t>(mid - first) * kWordEntrySize).first<kWordEntrySize>();
      const int order = CompareIndexWords(w, StoredWord(stored));
      if (order < 0) {
        hi = mid - 1;
      } else if (order > 0) {
        lo = mid + 1;
      } else {
        entry = DecodeWordEntry(stored);
        return mid;
      }
    }
    return -1;
  }
  while (lo <= hi) {
    const auto mid = static_cast<std::int32_t>((lo + hi) / 2);
    WordEntry candidate;
    store.ReadWordEntry(mid, candidate);
    const int order = CompareIndexWords(w, candidate.Word);
    if (order < 0) {
      hi = mid - 1;
    } else if (order > 0) {
      lo = mid + 1;
    } else {
      entry = std::move(candidate);
      return mid;
    }
  }
  return -1;
}

}  // namespace quarnex
