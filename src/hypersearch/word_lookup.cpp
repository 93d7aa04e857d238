#include "hypersearch/word_lookup.hpp"

#include <algorithm>
#include <array>

#include "catalog/catalog_store.hpp"
#include "common/text.hpp"

namespace quarnex {
namespace {

// The largest run of WordEntries read at once (84 KB); a wider bracket, from
// a damaged or sparse HyperCache, is searched on the disc.
constexpr std::int64_t kMaxRunEntries = 4096;

// Words looked up side by side at a time: the words of one query.
constexpr std::size_t kMaxBatch = 32;

// CompareIndexWords of w and the word of a stored WordEntry or
// HyperCacheEntry (both begin with it), compared byte by byte where it lies:
// most probes differ in their first bytes, and an entry is decoded only once
// it is the one.
int CompareWithStored(std::string_view w, std::span<const std::uint8_t> entry) {
  const std::size_t length = std::min<std::size_t>(entry[0], kWordLength);
  const std::size_t common = std::min(length, w.size());
  const std::uint8_t* stored = entry.data() + 1;
  for (std::size_t i = 0; i < common; ++i) {
    const auto c = static_cast<std::uint8_t>(w[i]);
    if (c != stored[i]) return c < stored[i] ? -1 : 1;
  }
  return w.size() < length ? -1 : (w.size() > length ? 1 : 0);
}

// Asks for the memory of a stored entry ahead of its use (it may straddle
// two cache lines); a hint only, it never faults.
void Prefetch(const std::uint8_t* entry) {
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + kWordEntrySize - 1);
}

// What the HyperCache, held in memory, tells of a word before any read.
struct CacheBracket {
  bool InCache = false;      // the word is a sample word: SampleEntryNo names it
  std::int32_t SampleEntryNo = 0;
  std::int64_t Lo = 1;       // otherwise the entries to search
  std::int64_t Hi = 0;
};

CacheBracket SearchHyperCache(const CatalogStore& store, std::string_view w) {
  CacheBracket b;
  const std::int64_t wordCount = store.Header().WordCount;
  b.Hi = wordCount;
  if (!store.HasHyperCache()) return b;
  constexpr int kLast = static_cast<int>(kHyperCacheEntries);
  int cacheLo = 1;
  int cacheHi = kLast;
  int mid = 0;
  int order = 0;
  bool found = false;
  const std::span<const std::uint8_t> samples = store.HyperCacheBytes();
  while (cacheLo <= cacheHi && !found) {
    mid = (cacheLo + cacheHi) / 2;
    order = CompareWithStored(
        w, samples.subspan(kHyperCacheEntrySize * static_cast<std::size_t>(mid - 1), kHyperCacheEntrySize));
    if (order < 0) {
      cacheHi = mid - 1;
    } else if (order > 0) {
      cacheLo = mid + 1;
    } else {
      found = true;
    }
  }
  const auto entryNo = [samples](int j) {
    return DecodeHyperCacheEntryNo(
        samples.subspan(kHyperCacheEntrySize * static_cast<std::size_t>(j - 1)).first<kHyperCacheEntrySize>());
  };
  if (found) {
    b.InCache = true;
    b.SampleEntryNo = entryNo(mid);
  } else if (order < 0) {
    b.Lo = mid == 1 ? 1 : entryNo(mid - 1);
    b.Hi = entryNo(mid);
  } else {
    b.Lo = entryNo(mid);
    b.Hi = mid == kLast ? wordCount : entryNo(mid + 1);
  }
  // A damaged sample may name entries outside the table; stay inside it.
  b.Lo = std::max<std::int64_t>(b.Lo, 1);
  b.Hi = std::min(b.Hi, wordCount);
  return b;
}

// Whether the entries between two neighbouring samples are read in one piece
// and searched in memory.
bool SearchedAsRun(const CatalogStore& store, const CacheBracket& b) {
  return store.HasHyperCache() && !b.InCache && b.Lo <= b.Hi && b.Hi - b.Lo < kMaxRunEntries;
}

// One binary search over a run of stored entries, a probe at a time, so that
// several searches can take their steps side by side.
struct RunSearch {
  std::span<const std::uint8_t> Run;
  std::int32_t First = 0;  // entry number of the run's first entry
  std::int64_t Lo = 0;
  std::int64_t Hi = -1;
  std::int32_t Found = -1;

  bool Searching() const { return Found < 0 && Lo <= Hi; }
  std::int32_t Mid() const { return static_cast<std::int32_t>((Lo + Hi) / 2); }
  std::span<const std::uint8_t, kWordEntrySize> EntryAt(std::int32_t entryNo) const {
    return Run.subspan(static_cast<std::size_t>(entryNo - First) * kWordEntrySize).first<kWordEntrySize>();
  }
  void PrefetchProbe() const { Prefetch(EntryAt(Mid()).data()); }
  void Step(std::string_view w) {
    const std::int32_t mid = Mid();
    const int order = CompareWithStored(w, EntryAt(mid));
    if (order < 0) {
      Hi = mid - 1;
    } else if (order > 0) {
      Lo = mid + 1;
    } else {
      Found = mid;
    }
  }
};

RunSearch StartRunSearch(std::span<const std::uint8_t> run, const CacheBracket& b) {
  return RunSearch{run, static_cast<std::int32_t>(b.Lo), b.Lo, b.Hi, -1};
}

std::int32_t FinishRunSearch(const RunSearch& search, WordEntry& entry) {
  if (search.Found >= 0) entry = DecodeWordEntry(search.EntryAt(search.Found));
  return search.Found;
}

// The rest of a lookup once the HyperCache was searched: the sample word's
// own entry, or a binary search of the bracket, in one run or on the disc.
std::int32_t LookupInBracket(CatalogStore& store, std::string_view w, CacheBracket b, WordEntry& entry) {
  const std::int64_t wordCount = store.Header().WordCount;
  if (b.InCache) {
    // The sample comes from the disc: its entry number is used only when
    // that WordEntry really holds the word, else the whole table is searched.
    const std::int32_t k = b.SampleEntryNo;
    if (k >= 1 && k <= wordCount) {
      WordEntry candidate;
      store.ReadWordEntry(k, candidate);
      if (candidate.Word == w) {
        entry = std::move(candidate);
        return k;
      }
    }
    b.InCache = false;
    b.Lo = 1;
    b.Hi = wordCount;
  }
  if (SearchedAsRun(store, b)) {
    RunSearch search = StartRunSearch(
        store.ReadWordEntryRun(static_cast<std::int32_t>(b.Lo), static_cast<std::int32_t>(b.Hi - b.Lo + 1)), b);
    while (search.Searching()) search.Step(w);
    return FinishRunSearch(search, entry);
  }
  std::int64_t lo = b.Lo;
  std::int64_t hi = b.Hi;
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

// Up to kMaxBatch lookups of LookupWords, in the order of their words.
std::size_t LookupBatch(CatalogStore& store, std::span<WordEntry> slots) {
  struct Pending {
    // The word cut to 12 characters, held in place: nothing to build or free.
    std::array<char, kWordLength> Bytes;
    std::size_t Length;
    std::string_view Word() const { return {Bytes.data(), Length}; }
    CacheBracket Bracket;
    bool InRun = false;  // searched side by side in a mapped run
    RunSearch Search;
  };
  std::array<Pending, kMaxBatch> pending;
  // Every HyperCache search first, in memory; the entries they lead to are
  // asked for together.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Pending& p = pending[i];
    p.Length = std::min(slots[i].Word.size(), kWordLength);
    std::copy_n(slots[i].Word.data(), p.Length, p.Bytes.data());
    p.Bracket = SearchHyperCache(store, p.Word());
    const CacheBracket& b = p.Bracket;
    if (b.InCache) {
      const auto bytes = store.MappedHyperIndexBytes(store.WordEntryOffset(b.SampleEntryNo), kWordEntrySize);
      if (!bytes.empty()) Prefetch(bytes.data());
    } else if (SearchedAsRun(store, b)) {
      const auto first = static_cast<std::int32_t>(b.Lo);
      const auto run = store.MappedHyperIndexBytes(store.WordEntryOffset(first),
                                                   static_cast<std::size_t>(b.Hi - b.Lo + 1) * kWordEntrySize);
      if (!run.empty()) {
        p.InRun = true;
        p.Search = StartRunSearch(run, b);
        // The first probe is asked for now, while the next words search the cache.
        p.Search.PrefetchProbe();
      }
    }
  }
  // The mapped runs are searched step by step side by side: each round asks
  // for every search's next probe before comparing any, so that the waits
  // for memory overlap. Each search probes the entries it would alone.
  for (bool any = true; any;) {
    any = false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const RunSearch& s = pending[i].Search;
      if (pending[i].InRun && s.Searching()) s.PrefetchProbe();
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
      RunSearch& s = pending[i].Search;
      if (!pending[i].InRun || !s.Searching()) continue;
      s.Step(pending[i].Word());
      any = any || s.Searching();
    }
  }
  // The reads are made, and counted, in the words' order, up to the first
  // word not found.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Pending& p = pending[i];
    std::int32_t k = -1;
    if (p.InRun) {
      const CacheBracket& b = p.Bracket;
      store.ReadWordEntryRun(static_cast<std::int32_t>(b.Lo), static_cast<std::int32_t>(b.Hi - b.Lo + 1));
      k = FinishRunSearch(p.Search, slots[i]);
    } else {
      k = LookupInBracket(store, p.Word(), p.Bracket, slots[i]);
    }
    if (k < 0) return i;
  }
  return slots.size();
}

}  // namespace

int CompareIndexWords(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned bytes.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::int32_t LookupWord(CatalogStore& store, std::string_view word, WordEntry& entry) {
  const std::string w = CutText(word, kWordLength);
  return LookupInBracket(store, w, SearchHyperCache(store, w), entry);
}

std::size_t LookupWords(CatalogStore& store, std::span<WordEntry> slots) {
  for (std::size_t done = 0; done < slots.size();) {
    const std::size_t n = std::min(kMaxBatch, slots.size() - done);
    const std::size_t found = LookupBatch(store, slots.subspan(done, n));
    if (found < n) return done + found;
    done += n;
  }
  return slots.size();
}

}  // namespace quarnex
