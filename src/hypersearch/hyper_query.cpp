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
    std::vector<std::int32_t>().swap(slot.List);
  }
}

bool TakeListRoom(const MemoryBudget& budget, std::vector<std::int32_t>& list, std::size_t count) {
  const auto bytes = static_cast<std::int64_t>(count * sizeof(std::int32_t));
  if (bytes > budget.largestBlock) return false;
  try {
    list.assign(count, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace quarnex
