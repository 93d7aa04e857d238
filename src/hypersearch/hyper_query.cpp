#include "hypersearch/hyper_query.hpp"

#include <new>

#include "platform/host_resources.hpp"

namespace quarnex {

void HyperQuery::Clear() {
  for (WordEntry& slot : WordSlots) slot = WordEntry{};
  WordCount = 0;
  ReleaseLists();
}

void HyperQuery::ReleaseLists() {
  for (ListSlot& slot : ListSlots) {
    slot.Taken = false;
    slot.Count = 0;
    slot.List = {};
  }
}

std::span<std::int32_t> HyperQuery::Room(int slot) {
  if (slot < 1 || slot > kListSlotCount) return {};
  if (arena_ == nullptr) {
    // Left uninitialised: every list is written before it is read.
    arena_.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(kListSlotCount) * kMaxListLength]);
    if (arena_ == nullptr) return {};
  }
  return {arena_.get() + static_cast<std::size_t>(slot - 1) * kMaxListLength, kMaxListLength};
}

bool HyperQuery::TakeListRoom(const MemoryBudget& budget, int slot, std::size_t count) {
  const auto bytes = static_cast<std::int64_t>(count * sizeof(std::int32_t));
  if (count > kMaxListLength || bytes > budget.largestBlock) return false;
  const std::span<std::int32_t> room = Room(slot);
  if (room.empty()) return false;
  ListSlots[static_cast<std::size_t>(slot)].List = room.first(count);
  return true;
}

}  // namespace quarnex
