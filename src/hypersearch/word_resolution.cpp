#include "hypersearch/word_resolution.hpp"

#include <algorithm>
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

std::optional<std::string> ReadList(WordEntry& word, ListSlot& slot, CatalogStore& store) {
  slot.Count = std::min<std::int32_t>(word.PostingsCount, static_cast<std::int32_t>(kMaxListLength));
  slot.Taken = true;
  if (word.PostingsCount <= 0) return SearchNotAllowed(word.Word);
  if (!TakeListRoom(store.Machine().Memory, slot.List, static_cast<std::size_t>(slot.Count))) return std::string(kOutOfMemoryReadingIndex);
  const std::size_t read = store.ReadPostings(word, slot.List);
  slot.List.resize(read);
  slot.Count = static_cast<std::int32_t>(read);
  if ((read > 0 && slot.List.front() > kBlockedPostingMark) || ContainsBlockedWord(word.Word)) {
    return SearchNotAllowed(word.Word);
  }
  std::sort(slot.List.begin(), slot.List.end());
  return std::nullopt;
}

}  // namespace

bool ContainsBlockedWord(std::string_view word) {
  return std::any_of(kBlockedWords.begin(), kBlockedWords.end(),
                     [word](std::string_view blocked) { return word.find(blocked) != std::string_view::npos; });
}

std::string WordNotInHyperIndex(std::string_view word) { return Quoted("Word not in hyperindex ", word); }

std::string SearchNotAllowed(std::string_view word) { return Quoted("Search not allowed on word ", word); }

std::optional<std::string> ResolveWords(HyperQuery& query, CatalogStore& store) {
  std::optional<std::string> error;
  store.RecheckHyperIndexMapping();  // the file may have changed while the user typed
  for (int i = 1; i <= query.WordCount && !error; ++i) {
    WordEntry& slot = query.WordSlots[static_cast<std::size_t>(i)];
    if (LookupWord(store, slot.Word, slot) < 0) error = WordNotInHyperIndex(slot.Word);
  }
  for (int i = 1; i <= query.WordCount && !error; ++i) {
    const auto at = static_cast<std::size_t>(i);
    error = ReadList(query.WordSlots[at], query.ListSlots[at], store);
  }
  if (error) query.ReleaseLists();
  return error;
}

}  // namespace quarnex
