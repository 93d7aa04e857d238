#pragma once
// The working state of one HyperSearch query: 32 word slots (each laid out
// as a WordEntry once resolved) and 32 list slots that hold the postings of
// the words and the results of AND and OR. Slot i is written as the letter
// with code 64 + i in the token and postfix texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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
  std::vector<std::int32_t> List;  // empty = no list
};

struct HyperQuery {
  std::array<WordEntry, kMaxQueryWords + 1> WordSlots{};  // 1..32; [0] unused
  int WordCount = 0;
  std::array<ListSlot, kListSlotCount + 1> ListSlots{};   // 1..32; [0] unused

  // Empties every word slot and every list slot.
  void Clear();
  // Frees every list; the slots become free and empty.
  void ReleaseLists();
};

constexpr char SlotLetter(int slot) { return static_cast<char>(64 + slot); }
// 'A'..'Z', '[', '\', ']', '^', '_' and '`' stand for slots 1..32.
constexpr bool IsSlotLetter(char c) { return c >= 65 && c <= 96; }
constexpr int SlotOfLetter(char c) { return static_cast<int>(c) - 64; }

// Gives the list room for count numbers (zeroed), or false when the memory
// budget has no block that large: lists are capped, so a refusal here means
// the machine is really short of memory.
bool TakeListRoom(const MemoryBudget& budget, std::vector<std::int32_t>& list, std::size_t count);

}  // namespace quarnex
