// Word lookups through the HyperCache and without it land on the same
// WordEntry, stay inside the word table whatever the cache holds, and take
// the number of disc reads the sample promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hypersearch/hyper_disc.hpp"
#include "hypersearch/word_lookup.hpp"

namespace quarnex::test {
namespace {

constexpr int kWords = 5000;

// The words that lie between two table words, below the first and above the last.
const char* const kAbsentWords[] = {"AAAA", "WORD", "WORD0000005", "WORD0000055", "WORD002500A", "WORD004999-",
                                    "WORD005001", "WORD9", "ZZZZZZZZZZZZ", "WORD00000"};

std::string CacheBytes(const std::vector<HyperCacheEntry>& entries) {
  std::string bytes(kHyperCacheSize, '\0');
  for (std::size_t j = 0; j < entries.size() && j < kHyperCacheEntries; ++j) {
    std::array<std::uint8_t, kHyperCacheEntrySize> e{};
    EncodeHyperCacheEntry(entries[j], e);
    Patch(bytes, j * kHyperCacheEntrySize, e);
  }
  return bytes;
}

class WordLookupTest : public HyperDiscTest {
 protected:
  // Every table word is found as entry number i with its own WordEntry, and
  // every absent word gives -1 with the entry untouched.
  void ExpectEveryWordFound() {
    for (int i = 1; i <= kWords; ++i) {
      const WordEntry& stored = built.Words[static_cast<std::size_t>(i - 1)];
      WordEntry entry;
      ASSERT_EQ(LookupWord(store, stored.Word, entry), i) << stored.Word;
      EXPECT_EQ(entry.Word, stored.Word);
      EXPECT_EQ(entry.PostingsOfs, stored.PostingsOfs);
      EXPECT_EQ(entry.PostingsCount, 1);
    }
    for (const char* word : kAbsentWords) {
      WordEntry entry;
      entry.Word = "UNTOUCHED";
      EXPECT_EQ(LookupWord(store, word, entry), -1) << word;
      EXPECT_EQ(entry.Word, "UNTOUCHED");
    }
  }

  // LookupWords over the words gives what LookupWord one word after another
  // gives, stopping at the same word, with the same reads of the word table.
  void ExpectBatchAsSingle(const std::vector<std::string>& words, const std::string& what) {
    std::vector<WordEntry> single(words.size());
    std::size_t singleStop = words.size();
    const std::int64_t singleBefore = store.WordEntryReads();
    for (std::size_t i = 0; i < words.size(); ++i) {
      single[i].Word = words[i];
      if (LookupWord(store, words[i], single[i]) < 0) {
        singleStop = i;
        break;
      }
    }
    const std::int64_t singleReads = store.WordEntryReads() - singleBefore;

    std::vector<WordEntry> batch(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) batch[i].Word = words[i];
    const std::int64_t batchBefore = store.WordEntryReads();
    EXPECT_EQ(LookupWords(store, batch), singleStop) << what;
    EXPECT_EQ(store.WordEntryReads() - batchBefore, singleReads) << what;
    for (std::size_t i = 0; i < words.size(); ++i) {
      // Past the stop the slots are left as they were.
      const WordEntry& expected = i <= singleStop ? single[i] : WordEntry{words[i], 0, 0};
      EXPECT_EQ(batch[i].Word, expected.Word) << what << " " << i;
      EXPECT_EQ(batch[i].PostingsOfs, expected.PostingsOfs) << what << " " << words[i];
      EXPECT_EQ(batch[i].PostingsCount, expected.PostingsCount) << what << " " << words[i];
    }
  }

  // Batches of table words with an absent word at the end, and one past the
  // 32 words of a query, over the whole table.
  void ExpectBatchesAsSingle(const std::string& what) {
    std::vector<std::string> words;
    for (int i = 1; i <= kWords; i += 37) {
      words.push_back(built.Words[static_cast<std::size_t>(i - 1)].Word);
      if (words.size() == 40) {
        ExpectBatchAsSingle(words, what + ", all found");
        words.resize(20);
        words.insert(words.begin() + 9, kAbsentWords[words.size() % std::size(kAbsentWords)]);
        ExpectBatchAsSingle(words, what + ", one absent");
        words.clear();
      }
    }
    ExpectBatchAsSingle(std::vector<std::string>(kAbsentWords, kAbsentWords + std::size(kAbsentWords)),
                        what + ", absent words");
  }

  std::int64_t ReadsFor(const std::string& word) {
    const std::int64_t before = store.WordEntryReads();
    WordEntry entry;
    EXPECT_GT(LookupWord(store, word, entry), 0) << word;
    return store.WordEntryReads() - before;
  }
};

TEST_F(WordLookupTest, FindsEveryWordWithTheHyperCache) {
  Open(WordDisc(NumberedWords(kWords)));
  ASSERT_TRUE(store.HasHyperCache());
  ExpectEveryWordFound();
  ExpectBatchesAsSingle("cache");
}

TEST_F(WordLookupTest, FindsEveryWordWithoutTheHyperCache) {
  DiscDescription description = WordDisc(NumberedWords(kWords));
  description.WriteHyperCache = false;
  Open(description);
  ASSERT_FALSE(store.HasHyperCache());
  ExpectEveryWordFound();
  ExpectBatchesAsSingle("no cache");
  // A full binary search: at most ceil(log2(WordCount + 1)) reads.
  const auto bound = static_cast<std::int64_t>(std::ceil(std::log2(kWords + 1.0)));
  for (const char* word : {"WORD000001", "WORD002500", "WORD004999", "WORD005000"}) {
    EXPECT_LE(ReadsFor(word), bound) << word;
  }
}

TEST_F(WordLookupTest, ACacheWordTakesOneReadAndOthersAShortSearch) {
  Open(WordDisc(NumberedWords(kWords)));
  for (int j : {1, 2, 511, 512, 1022, 1023}) {
    const HyperCacheEntry sample = store.ReadHyperCacheEntry(j);
    EXPECT_EQ(ReadsFor(sample.Word), 1) << sample.Word;
  }
  // Neighbouring samples are 4 or 5 entries apart: a search over at most 6 entries.
  const std::int32_t a = store.ReadHyperCacheEntry(700).EntryNo;
  ASSERT_GE(store.ReadHyperCacheEntry(701).EntryNo - a, 2);
  EXPECT_LE(ReadsFor(built.Words[static_cast<std::size_t>(a)].Word), 3);  // entry a + 1
}

TEST_F(WordLookupTest, SearchesBelowTheFirstAndAboveTheLastCacheWord) {
  // A sample of entries 101..kWords-100 leaves words outside both ends.
  DiscDescription description = WordDisc(NumberedWords(kWords));
  const auto words = NumberedWords(kWords);
  std::vector<HyperCacheEntry> sample;
  for (int j = 0; j < static_cast<int>(kHyperCacheEntries); ++j) {
    const int k = 101 + j * (kWords - 201) / 1022;
    sample.push_back(HyperCacheEntry{words[static_cast<std::size_t>(k - 1)].Word, k});
  }
  description.RawHyperCache = CacheBytes(sample);
  Open(description);
  ASSERT_EQ(store.ReadHyperCacheEntry(1).EntryNo, 101);
  ASSERT_EQ(store.ReadHyperCacheEntry(1023).EntryNo, kWords - 100);
  ExpectEveryWordFound();
  ExpectBatchAsSingle({"WORD000050", "WORD004950", "WORD000001", "WORD005000", "WORD000101"}, "outside the sample");
  // Below the first sample the search runs over entries 1..101 only.
  EXPECT_LE(ReadsFor("WORD000050"), 7);
  EXPECT_LE(ReadsFor("WORD004950"), 7);
}

TEST_F(WordLookupTest, AnUnsortedOrWrongCacheNeverLeadsOutsideTheTable) {
  const auto words = NumberedWords(kWords);
  struct Damage {
    const char* name;
    std::vector<HyperCacheEntry> entries;
    bool sortedWords = false;
  };
  std::vector<Damage> damages;
  {
    // Sorted words, entry numbers that point anywhere.
    std::vector<HyperCacheEntry> e;
    const std::int32_t wild[] = {0, -1, kWords + 1, 2147483647, -2147483647 - 1, 3};
    for (std::size_t j = 0; j < kHyperCacheEntries; ++j) {
      e.push_back(HyperCacheEntry{words[j * 4].Word, wild[j % 6]});
    }
    damages.push_back({"wrong entry numbers", e, true});
  }
  {
    std::vector<HyperCacheEntry> e;
    for (std::size_t j = 0; j < kHyperCacheEntries; ++j) {
      const std::size_t k = (kHyperCacheEntries - 1 - j) * 4;  // descending
      e.push_back(HyperCacheEntry{words[k].Word, static_cast<std::int32_t>(k + 1)});
    }
    damages.push_back({"descending", e});
  }
  {
    std::vector<HyperCacheEntry> e;
    for (std::size_t j = 0; j < kHyperCacheEntries; ++j) {
      const std::size_t k = (j * 2654435761U) % kWords;  // scattered
      e.push_back(HyperCacheEntry{words[k].Word, static_cast<std::int32_t>(k + 1)});
    }
    damages.push_back({"scattered", e});
  }
  damages.push_back({"empty words", {}});

  for (const Damage& damage : damages) {
    DiscDescription description = WordDisc(words);
    description.RawHyperCache = CacheBytes(damage.entries);
    store.CloseCatalog();
    Open(description);
    ASSERT_TRUE(store.HasHyperCache()) << damage.name;
    for (int i = 1; i <= kWords; i += 7) {
      const std::string& word = words[static_cast<std::size_t>(i - 1)].Word;
      WordEntry entry;
      const std::int32_t k = LookupWord(store, word, entry);
      // Not found is allowed with a broken sample; a wrong entry is not.
      if (k != -1) {
        EXPECT_EQ(k, i) << damage.name << " " << word;
        EXPECT_EQ(entry.Word, word) << damage.name;
      }
    }
    std::vector<std::string> batch;
    for (int i = 1; i <= kWords && batch.size() < 32; i += 151) batch.push_back(words[static_cast<std::size_t>(i - 1)].Word);
    ExpectBatchAsSingle(batch, damage.name);
    // With the words in order, every word the cache names is checked against
    // its WordEntry and found even when the entry number is wrong.
    if (damage.sortedWords) {
      for (std::size_t j = 0; j < damage.entries.size(); j += 50) {
        WordEntry entry;
        const std::string& word = damage.entries[j].Word;
        EXPECT_EQ(LookupWord(store, word, entry), built.WordNo(word)) << damage.name << " " << word;
      }
    }
  }
}

TEST(CompareIndexWords, ComparesBytesWithPrefixesFirst) {
  EXPECT_LT(CompareIndexWords("GAME", "GAMES"), 0);
  EXPECT_GT(CompareIndexWords("GAMES", "GAME"), 0);
  EXPECT_EQ(CompareIndexWords("GAMES", "GAMES"), 0);
  EXPECT_LT(CompareIndexWords("GAMES-2", "GAMES2"), 0);  // '-' below '2'
  EXPECT_LT(CompareIndexWords("ZZZZ", "\x80" "AAA"), 0);  // bytes compare unsigned
}

}  // namespace
}  // namespace quarnex::test
