#pragma once
// The words that the word index takes from names and descriptions, and the
// sample of the word table that makes up the HyperCache.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records.hpp"

namespace quarnex {

// Upper-cases the text (a..z only), splits it into runs of A-Z, 0-9 and "-",
// and returns every run of four or more characters, cut to 12, in the order
// found (duplicates kept).
std::vector<std::string> ExtractWords(std::string_view text);

// The 1023 cache entries for a word table whose entries 1..n are words[0..n-1]
// (sorted). Entry j names word 1 + (j-1)*(n-1)/1022. Empty for n = 0.
std::vector<HyperCacheEntry> SampleHyperCache(const std::vector<std::string>& words);

}  // namespace quarnex
