#pragma once
// Finding a word in the HyperIndex's word table: through the HyperCache (a
// sorted sample of 1023 words held in memory) down to a short binary search
// on disc between two neighbouring sample words, or, without the cache, a
// binary search over the whole table.
#include <cstdint>
#include <string_view>

#include "catalog/records.hpp"

namespace quarnex {

class CatalogStore;

// Byte order; a text that begins another is the smaller. <0, 0 or >0.
int CompareIndexWords(std::string_view a, std::string_view b);

// Returns the WordEntry number of the word (cut to 12 characters) and fills
// entry with it, or returns -1 and leaves entry untouched.
std::int32_t LookupWord(CatalogStore& store, std::string_view word, WordEntry& entry);

}  // namespace quarnex
