#pragma once
// Finding a word in the HyperIndex's word table: through the HyperCache (a
// sorted sample of 1023 words held in memory) down to a short binary search
// on disc between two neighbouring sample words, or, without the cache, a
// binary search over the whole table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "catalog/records.hpp"

namespace quarnex {

class CatalogStore;

// Byte order; a text that begins another is the smaller. <0, 0 or >0.
int CompareIndexWords(std::string_view a, std::string_view b);

// Returns the WordEntry number of the word (cut to 12 characters) and fills
// entry with it, or returns -1 and leaves entry untouched.
std::int32_t LookupWord(CatalogStore& store, std::string_view word, WordEntry& entry);

// LookupWord for each slot's Word in turn, filling the slot with its entry,
// up to the first word not found: returns that slot's index, or the number
// of slots when every word was found. The reads made, and their order, are
// those of the single lookups; only where the word table is mapped are the
// entries of all the searches fetched from memory side by side.
std::size_t LookupWords(CatalogStore& store, std::span<WordEntry> slots);

}  // namespace quarnex
