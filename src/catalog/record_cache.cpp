#include "catalog/record_cache.hpp"

#include <algorithm>
#include <cstring>

namespace quarnex {

RecordCache::RecordCache(std::size_t recordSize, int requestedSlots)
    : recordSize_(recordSize),
      slots_(std::clamp(requestedSlots, 1, kMaxSlots)),
      storage_(recordSize * static_cast<std::size_t>(kMaxSlots)),
      keys_(static_cast<std::size_t>(slots_), 0),
      ages_(static_cast<std::size_t>(slots_), 0) {}

void RecordCache::Fetch(std::int32_t key, std::span<std::uint8_t> out, const Loader& load) {
  // A slot that was never filled has age 0 and never matches, so a request
  // for record 0 on a fresh cache is a miss.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key && ages_[i] != 0) {
      ++hits_;
      ++clock_;
      ages_[i] = clock_;
      std::memcpy(out.data(), storage_.data() + i * recordSize_, recordSize_);
      return;
    }
  }
  ++misses_;
  load(key, out);
  std::size_t victim = 0;
  for (std::size_t i = 1; i < ages_.size(); ++i) {
    if (ages_[i] < ages_[victim]) victim = i;
  }
  ++clock_;
  keys_[victim] = key;
  ages_[victim] = clock_;
  std::memcpy(storage_.data() + victim * recordSize_, out.data(), recordSize_);
}

}  // namespace quarnex
