#pragma once
// The working state of one HyperSearch query: 32 word slots (each laid out
// as a WordEntry once resolved) and 32 list slots that hold the postings of
// the words and the results of AND and OR. Slot i is written as the letter
// with code 64 + i in the token and postfix texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "catalog/records.hpp"

#include "platform/host_resources.hpp"

namespace quarnex {

inline constexpr int kMaxQueryWords = 32;
inline constexpr int kListSlotCount = 32;
// Every list, intermediate result and final result holds at most this many numbers.
inline constexpr std::size_t kMaxListLength = 2048;

struct ListSlot {
  bool Taken = false;
  std::int32_t Count = 0;
  // The slot's numbers, where its room in the query's list arena holds
  // them; empty = no list.
  std::span<std::int32_t> List;
};

struct HyperQuery {
  std::array<WordEntry, kMaxQueryWords + 1> WordSlots{};  // 1..32; [0] unused
  int WordCount = 0;
  std::array<ListSlot, kListSlotCount + 1> ListSlots{};   // 1..32; [0] unused

  // Empties every word slot and every list slot.
  void Clear();
  // Frees every list; the slots become free and empty. The arena stays for
  // the next query.
  void ReleaseLists();

  // The whole room of list slot 1..32 (kMaxListLength numbers), to write a
  // list into before its length is known; empty when there is no memory
  // for the arena.
  std::span<std::int32_t> Room(int slot);
  // Makes the slot's list the first count numbers of its room, or returns
  // false when the memory budget has no block that large: lists are capped,
  // so a refusal here means the machine is really short of memory.
  bool TakeListRoom(const MemoryBudget& budget, int slot, std::size_t count);

 private:
  // One block for the lists of all 32 slots, taken at the first list and
  // kept while the query is: no list needs a block of its own.
  std::unique_ptr<std::int32_t[]> arena_;
};

constexpr char SlotLetter(int slot) { return static_cast<char>(64 + slot); }
// 'A'..'Z', '[', '\', ']', '^', '_' and '`' stand for slots 1..32.
constexpr bool IsSlotLetter(char c) { return c >= 65 && c <= 96; }
constexpr int SlotOfLetter(char c) { return static_cast<int>(c) - 64; }

}  // namespace quarnex
