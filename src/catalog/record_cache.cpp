/*
 * Keeps recently used records in a fixed pool of slots and calls the loader only when a key is not
 * held. The hash index finds a key's slot and the linked list orders the slots by use, so Fetch
 * has to change both together with the keys and ages. Records are copied in and out, so callers
 * hold no pointer into a slot.
 */
#include "catalog/record_cache.hpp"

#include <algorithm>
#include <cstring>

namespace quarnex {

// The slot count is held to 1 through kMaxSlots: a request for 0 gives 1, and 1000 gives 750.
RecordCache::RecordCache(std::size_t recordSize, int requestedSlots)
    : recordSize_(recordSize),
      slots_(std::clamp(requestedSlots, 1, kMaxSlots)),
      storage_(new std::uint8_t[recordSize * static_cast<std::size_t>(kMaxSlots)]),
      keys_(static_cast<std::size_t>(slots_), 0),
      ages_(static_cast<std::size_t>(slots_), 0),
      newer_(static_cast<std::size_t>(slots_), -1),
      older_(static_cast<std::size_t>(slots_), -1) {
  slotOfKey_.reserve(static_cast<std::size_t>(slots_) * 2);
}

// Joins the slot's two neighbours; a missing neighbour means the slot was an end of the list, so
// head_ or tail_ moves instead.
void RecordCache::Unlink(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  if (newer_[s] >= 0) older_[static_cast<std::size_t>(newer_[s])] = older_[s]; else head_ = older_[s];
  if (older_[s] >= 0) newer_[static_cast<std::size_t>(older_[s])] = newer_[s]; else tail_ = newer_[s];
  newer_[s] = older_[s] = -1;
}

void RecordCache::PushFront(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  newer_[s] = -1;
  older_[s] = head_;
  if (head_ >= 0) newer_[static_cast<std::size_t>(head_)] = slot;
  head_ = slot;
  if (tail_ < 0) tail_ = slot;
}

void RecordCache::Invalidate() {
  std::fill(keys_.begin(), keys_.end(), 0);
  std::fill(ages_.begin(), ages_.end(), 0);
  std::fill(newer_.begin(), newer_.end(), -1);
  std::fill(older_.begin(), older_.end(), -1);
  slotOfKey_.clear();
  head_ = tail_ = -1;
  filled_ = 0;
}

void RecordCache::Fetch(std::int32_t key, std::span<std::uint8_t> out, const Loader& load) {
  // Only filled slots are in the index, so a request for record 0 on a
  // fresh cache is a miss and never a hit on an empty slot.
  if (const auto it = slotOfKey_.find(key); it != slotOfKey_.end()) {
    const int slot = it->second;
    ++hits_;
    ++clock_;
    ages_[static_cast<std::size_t>(slot)] = clock_;
    Unlink(slot);
    PushFront(slot);
    std::memcpy(out.data(), storage_.get() + static_cast<std::size_t>(slot) * recordSize_, recordSize_);
    return;
  }
  ++misses_;
  // Loading comes before a slot is chosen, so a loader that throws leaves the cached records as
  // they were.
  load(key, out);
  int victim = 0;
  if (filled_ < slots_) {
    victim = filled_++;  // empty slots have age 0 and fill in slot order
  } else {
    victim = tail_;
    Unlink(victim);
    // The old key must leave the index before keys_ is overwritten below.
    slotOfKey_.erase(keys_[static_cast<std::size_t>(victim)]);
  }
  ++clock_;
  keys_[static_cast<std::size_t>(victim)] = key;
  ages_[static_cast<std::size_t>(victim)] = clock_;
  slotOfKey_[key] = victim;
  PushFront(victim);
  std::memcpy(storage_.get() + static_cast<std::size_t>(victim) * recordSize_, out.data(), recordSize_);
}

}  // namespace quarnex
