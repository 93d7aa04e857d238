#include "hypersearch/word_resolution.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

#include "catalog/catalog_store.hpp"
#include "hypersearch/word_lookup.hpp"

namespace quarnex {
namespace {

std::string Quoted(std::string_view prefix, std::string_view word) {
  std::string text(prefix);
  text += '"';
  text += word;
  text += "\".";
  return text;
}

// Asks for the first numbers of every word's list ahead of the reads, so
// that their fetches from memory overlap; a hint only, where the HyperIndex
// is mapped.
void PrefetchLists(const HyperQuery& query, CatalogStore& store) {
  constexpr std::size_t kLine = 64;
  constexpr std::size_t kLinesAhead = 4;
  for (int i = 1; i <= query.WordCount; ++i) {
    const WordEntry& word = query.WordSlots[static_cast<std::size_t>(i)];
    if (word.PostingsCount <= 0) continue;
    const std::size_t bytes = std::min<std::size_t>(static_cast<std::size_t>(word.PostingsCount), kMaxListLength) * 4;
    const std::span<const std::uint8_t> list = store.MappedHyperIndexBytes(word.PostingsOfs, bytes);
    for (std::size_t at = 0; at < list.size() && at < kLinesAhead * kLine; at += kLine) __builtin_prefetch(list.data() + at);
    if (!list.empty()) __builtin_prefetch(list.data() + list.size() - 1);
  }
}

std::optional<std::string> ReadList(HyperQuery& query, int at, CatalogStore& store) {
  const WordEntry& word = query.WordSlots[static_cast<std::size_t>(at)];
  ListSlot& slot = query.ListSlots[static_cast<std::size_t>(at)];
  slot.Count = std::min<std::int32_t>(word.PostingsCount, static_cast<std::int32_t>(kMaxListLength));
  slot.Taken = true;
  if (word.PostingsCount <= 0) return SearchNotAllowed(word.Word);
  if (!query.TakeListRoom(store.Machine().Memory, at, static_cast<std::size_t>(slot.Count))) {
    return std::string(kOutOfMemoryReadingIndex);
  }
  const std::size_t read = store.ReadPostings(word, slot.List);
  slot.List = slot.List.first(read);
  slot.Count = static_cast<std::int32_t>(read);
  if ((read > 0 && slot.List.front() > kBlockedPostingMark) || ContainsBlockedWord(word.Word)) {
    return SearchNotAllowed(word.Word);
  }
  // Lists are mostly stored ascending already: one pass tells.
  if (!std::is_sorted(slot.List.begin(), slot.List.end())) std::sort(slot.List.begin(), slot.List.end());
  return std::nullopt;
}

}  // namespace

bool ContainsBlockedWord(std::string_view word) {
  // For each byte, the blocked words that begin with it: one pass over the
  // word tries only those at each place.
  static constexpr auto kStartingWith = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::size_t j = 0; j < kBlockedWords.size(); ++j) {
      table[static_cast<std::uint8_t>(kBlockedWords[j][0])] |= std::uint32_t{1} << j;
    }
    return table;
  }();
  static_assert(kBlockedWords.size() <= 32);
  for (std::size_t i = 0; i < word.size(); ++i) {
    for (std::uint32_t mask = kStartingWith[static_cast<std::uint8_t>(word[i])]; mask != 0; mask &= mask - 1) {
      const std::string_view blocked = kBlockedWords[static_cast<std::size_t>(std::countr_zero(mask))];
      if (word.substr(i).starts_with(blocked)) return true;
    }
  }
  return false;
}

std::string WordNotInHyperIndex(std::string_view word) { return Quoted("Word not in hyperindex ", word); }

std::string SearchNotAllowed(std::string_view word) { return Quoted("Search not allowed on word ", word); }

std::optional<std::string> ResolveWords(HyperQuery& query, CatalogStore& store) {
  std::optional<std::string> error;
  store.RecheckHyperIndexMapping();  // the file may have changed while the user typed
  const auto words = std::span<WordEntry>(query.WordSlots).subspan(1, static_cast<std::size_t>(query.WordCount));
  const std::size_t found = LookupWords(store, words);
  if (found < words.size()) error = WordNotInHyperIndex(words[found].Word);
  if (!error) PrefetchLists(query, store);
  for (int i = 1; i <= query.WordCount && !error; ++i) error = ReadList(query, i, store);
  if (error) query.ReleaseLists();
  return error;
}

}  // namespace quarnex
