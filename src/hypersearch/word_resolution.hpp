#pragma once
// Resolving the words of a parsed query: every slot's word is looked up in
// the word table, then every slot's postings list is read into its list
// slot and sorted. Words that may not be searched are refused here.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "hypersearch/hyper_query.hpp"

namespace quarnex {

class CatalogStore;

inline constexpr std::string_view kOutOfMemoryReadingIndex = "Out of memory while reading hyperindex.";

// A first stored posting above this marks a word that may not be searched.
inline constexpr std::int32_t kBlockedPostingMark = 1000000;

// A word that contains any of these anywhere may not be searched.
inline constexpr std::array<std::string_view, 17> kBlockedWords = {
    "FUCK",  "SHIT",  "COCK",   "TITS",   "COCKSUCKER", "PUSSY",   "BITCH",    "CUNT",         "DICK",
    "PHUCK", "PHRACK", "PHREAK", "FONE",  "ASSHOLE",    "SHITHEAD", "MOTHERFUCKER", "PROGRAM"};

bool ContainsBlockedWord(std::string_view word);

// "Word not in hyperindex "WORD"." and "Search not allowed on word "WORD"."
std::string WordNotInHyperIndex(std::string_view word);
std::string SearchNotAllowed(std::string_view word);

// Looks up slots 1..WordCount in order, then reads their lists in order.
// Returns nothing, or the first error's message; on an error every list is
// released.
std::optional<std::string> ResolveWords(HyperQuery& query, CatalogStore& store);

}  // namespace quarnex
