#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "catalog/record_cache.hpp"

namespace quarnex {
namespace {

// A source whose record n is the bytes of n, counting the reads.
struct Source {
  int reads = 0;
  RecordCache::Loader loader() {
    return [this](std::int32_t key, std::span<std::uint8_t> out) {
      ++reads;
      std::memcpy(out.data(), &key, sizeof key);
    };
  }
};

std::int32_t Fetch(RecordCache& cache, Source& src, std::int32_t key) {
  std::array<std::uint8_t, 4> out{};
  auto loader = src.loader();
  cache.Fetch(key, out, loader);
  std::int32_t v = 0;
  std::memcpy(&v, out.data(), sizeof v);
  return v;
}

TEST(RecordCache, FirstReadMissesAndFillsSlotOneThenHits) {
  RecordCache cache(4, 768);
  Source src;
  EXPECT_EQ(cache.Slots(), 750);  // requests above 750 are cut
  EXPECT_EQ(Fetch(cache, src, 5), 5);
  EXPECT_EQ(cache.SlotKey(1), 5);
  EXPECT_EQ(cache.SlotAge(1), 2);
  EXPECT_EQ(Fetch(cache, src, 5), 5);
  EXPECT_EQ(cache.Hits(), 1);
  EXPECT_EQ(cache.Misses(), 1);
  EXPECT_EQ(src.reads, 1);
  EXPECT_EQ(cache.SlotAge(1), 3);
}

TEST(RecordCache, RecordZeroOnAFreshCacheIsAMiss) {
  RecordCache cache(4, 750);
  Source src;
  Fetch(cache, src, 0);
  EXPECT_EQ(cache.Misses(), 1);
  EXPECT_EQ(cache.Hits(), 0);
  EXPECT_EQ(src.reads, 1);
  Fetch(cache, src, 0);
  EXPECT_EQ(cache.Hits(), 1);
}

TEST(RecordCache, FullCacheFindsItsLastSlotAndEvictsTheLeastRecentlyUsed) {
  RecordCache cache(4, 750);
  Source src;
  for (int k = 1; k <= 750; ++k) Fetch(cache, src, k * 10);
  EXPECT_EQ(cache.SlotKey(750), 7500);
  Fetch(cache, src, 7500);  // slot 750 is a hit like any other
  EXPECT_EQ(cache.Hits(), 1);
  Fetch(cache, src, 10);  // slot 1 is now recent; slot 2 holds the oldest
  Fetch(cache, src, 99999);
  EXPECT_EQ(cache.SlotKey(2), 99999);
  EXPECT_EQ(cache.SlotKey(1), 10);
  EXPECT_EQ(cache.Misses(), 751);
  EXPECT_EQ(cache.Clock(), 1 + 753);
  // The evicted record is read again from its source.
  const int before = src.reads;
  EXPECT_EQ(Fetch(cache, src, 20), 20);
  EXPECT_EQ(src.reads, before + 1);
  EXPECT_EQ(cache.SlotKey(3), 20);
}

TEST(RecordCache, EmptySlotsFillInSlotOrder) {
  RecordCache cache(4, 3);
  Source src;
  Fetch(cache, src, 7);
  Fetch(cache, src, 8);
  EXPECT_EQ(cache.SlotKey(1), 7);
  EXPECT_EQ(cache.SlotKey(2), 8);
  EXPECT_EQ(cache.SlotKey(3), 0);
  EXPECT_EQ(cache.SlotAge(3), 0);
}

// The lookup as first described: scan the keys in slot order, evict the
// smallest age (first in slot order on a tie). The cache must match it
// step for step.
struct ScanModel {
  explicit ScanModel(int n) : keys(static_cast<std::size_t>(n), 0), ages(static_cast<std::size_t>(n), 0) {}
  bool Fetch(std::int32_t key) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key && ages[i] != 0) {
        ++hits;
        ages[i] = ++clock;
        return true;
      }
    }
    ++misses;
    std::size_t victim = 0;
    for (std::size_t i = 1; i < ages.size(); ++i) {
      if (ages[i] < ages[victim]) victim = i;
    }
    keys[victim] = key;
    ages[victim] = ++clock;
    return false;
  }
  std::vector<std::int32_t> keys, ages;
  std::int32_t clock = 1, hits = 0, misses = 0;
};

TEST(RecordCache, MatchesTheLinearScanStepByStep) {
  for (const int slots : {1, 3, 750}) {
    RecordCache cache(4, slots);
    ScanModel model(slots);
    Source src;
    std::uint32_t seed = 12345;
    for (int step = 0; step < 20000; ++step) {
      seed = seed * 1103515245u + 12345u;
      // Keys drawn from a range a little larger than the cache, 0 included.
      const auto key = static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(slots + slots / 3 + 2));
      const int readsBefore = src.reads;
      EXPECT_EQ(Fetch(cache, src, key), key);
      const bool hit = model.Fetch(key);
      ASSERT_EQ(src.reads == readsBefore, hit) << "step " << step;
    }
    EXPECT_EQ(cache.Hits(), model.hits);
    EXPECT_EQ(cache.Misses(), model.misses);
    EXPECT_EQ(cache.Clock(), model.clock);
    for (int s = 1; s <= slots; ++s) {
      EXPECT_EQ(cache.SlotKey(s), model.keys[static_cast<std::size_t>(s - 1)]) << "slot " << s;
      EXPECT_EQ(cache.SlotAge(s), model.ages[static_cast<std::size_t>(s - 1)]) << "slot " << s;
    }
  }
}

}  // namespace
}  // namespace quarnex
