#pragma once
// A least-recently-used cache of fixed-size records with a clock and
// hit/miss counters that live from program start to program end. It behaves
// exactly like a linear scan of the slot keys with eviction of the smallest
// age stamp (the first in slot order on a tie, so empty slots fill 1, 2,
// 3 ...): since every filled slot gets a fresh clock value, the smallest age
// is the least recently used slot, which a hash index and a recency list
// find without scanning.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace quarnex {

class RecordCache {
 public:
  static constexpr int kMaxSlots = 750;

  RecordCache(std::size_t recordSize, int requestedSlots);

  // Fills out with record `key`, from a slot or, on a miss, from `load`.
  using Loader = std::function<void(std::int32_t key, std::span<std::uint8_t> out)>;
  void Fetch(std::int32_t key, std::span<std::uint8_t> out, const Loader& load);

  // Empties every slot (another disc's records must not be served) while the
  // clock and the counters go on.
  void Invalidate();

  int Slots() const { return slots_; }
  std::int32_t Hits() const { return hits_; }
  std::int32_t Misses() const { return misses_; }
  std::int32_t Clock() const { return clock_; }
  // Slot numbers count from 1; key and age of a slot, for tests and status.
  std::int32_t SlotKey(int slot) const { return keys_[static_cast<std::size_t>(slot - 1)]; }
  std::int32_t SlotAge(int slot) const { return ages_[static_cast<std::size_t>(slot - 1)]; }

 private:
  std::size_t recordSize_;
  int slots_;
  // A slot's bytes are read only after they were stored: the storage is
  // left as allocated, so its pages are taken only as slots fill.
  std::unique_ptr<std::uint8_t[]> storage_;
  std::vector<std::int32_t> keys_;
  std::vector<std::int32_t> ages_;
  std::unordered_map<std::int32_t, int> slotOfKey_;
  // Recency list over slot indexes: head_ most recent, tail_ least recent.
  std::vector<int> newer_;
  std::vector<int> older_;
  int head_ = -1;
  int tail_ = -1;
  int filled_ = 0;

  void Unlink(int slot);
  void PushFront(int slot);
  std::int32_t clock_ = 1;
  std::int32_t hits_ = 0;
  std::int32_t misses_ = 0;
};

}  // namespace quarnex
