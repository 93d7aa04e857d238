// A damaged HyperIndex never crashes a search: counts and offsets that lead
// outside the file end in the fatal I/O report, the rest in a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "hypersearch/hyper_disc.hpp"
#include "hypersearch/query_evaluation.hpp"

namespace quarnex::test {
namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

using Files = std::map<std::string, std::string>;

DiscDescription SmallDisc(bool withCache) {
  std::vector<RawWordSpec> words = NumberedWords(40);
  words.push_back({"GAMES", {3, 1, 2}, {}});
  words.push_back({"TOOLS", {2, 4}, {}});
  words.push_back({"MANY", std::vector<std::int32_t>(3000, 9), {}});
  DiscDescription description = WordDisc(words);
  description.WriteHyperCache = withCache;
  return description;
}

class DamagedIndexTest : public HyperDiscTest {
 protected:
  std::string& Index(Files& files) { return files[kHyperIndexName]; }

  void SetHeader(Files& files, const HyperIndexHeader& header) {
    std::array<std::uint8_t, kHyperIndexHeaderSize> bytes{};
    EncodeHyperIndexHeader(header, bytes);
    Patch(Index(files), 0, bytes);
  }

  // Rewrites the WordEntry of a word in place.
  void SetEntry(Files& files, const std::string& word, const WordEntry& entry) {
    const std::int32_t k = built.WordNo(word);
    ASSERT_GT(k, 0) << word;
    std::array<std::uint8_t, kWordEntrySize> bytes{};
    EncodeWordEntry(entry, bytes);
    Patch(Index(files), static_cast<std::size_t>(built.Header.WordTableBase) + kWordEntrySize * static_cast<std::size_t>(k), bytes);
  }

  WordEntry EntryOf(const std::string& word) const {
    return built.Words[static_cast<std::size_t>(built.WordNo(word) - 1)];
  }

  std::int32_t IndexSize() { return static_cast<std::int32_t>(built.Files[kHyperIndexName].size()); }

  // Runs the query; "fatal" when it ended in the fatal I/O report on the
  // HyperIndex, else the error's message, or the query itself when it ran.
  std::string Outcome(const std::string& query, std::uint16_t* count = nullptr) {
    std::string search = query;
    HyperRefBuffer result{};
    try {
      const HyperQueryResult outcome = RunHyperQuery(store, search, result);
      if (count != nullptr) *count = outcome.Count;
      if (outcome.Error) search = *outcome.Error;
    } catch (const FatalIoRaised& e) {
      EXPECT_EQ(e.error.code, kIoDiskRead);
      EXPECT_NE(e.error.file.find("0HYPERIN.DEX"), std::string::npos) << e.error.file;
      return "fatal";
    }
    return search;
  }
};

// A word count that runs the table a few entries past the file's end.
void PastTheEnd(HyperIndexHeader& h, std::int32_t size) {
  h.WordCount = (size - h.WordTableBase) / static_cast<std::int32_t>(kWordEntrySize) + 5;
}

TEST_F(DamagedIndexTest, HeaderCountsAndOffsetsOutsideTheFile) {
  struct Case {
    const char* name;
    bool withCache;
    std::function<void(HyperIndexHeader&, std::int32_t size)> damage;
    const char* query;
    std::string outcome;
  };
  const Case cases[] = {
      {"word count past the end", false, [](HyperIndexHeader& h, std::int32_t) { h.WordCount = 10'000'000; },
       "GAMES", "fatal"},
      {"largest word count", false, [](HyperIndexHeader& h, std::int32_t) { h.WordCount = kInt32Max; }, "GAMES",
       "fatal"},
      // The last sample word's neighbour range reaches up to WordCount.
      {"word count past the end, cache", true, [](HyperIndexHeader& h, std::int32_t) { h.WordCount = 10'000'000; },
       "ZZZZ", "fatal"},
      // A short bracket past the end is the read error too, but only once
      // the words before it were found.
      {"word count a little past the end, cache", true,
       PastTheEnd, "ZZZZ", "fatal"},
      {"word count a little past the end, a word before not found", true,
       PastTheEnd, "AAAA ZZZZ",
       "Word not in hyperindex \"AAAA\"."},
      {"word count a little past the end, the words before found", true,
       PastTheEnd, "GAMES ZZZZ", "fatal"},
      {"word table behind the file", false,
       [](HyperIndexHeader& h, std::int32_t size) { h.WordTableBase = size; }, "GAMES", "fatal"},
      {"word table before the file", false, [](HyperIndexHeader& h, std::int32_t) { h.WordTableBase = kInt32Min; },
       "GAMES", "fatal"},
      {"no words", false, [](HyperIndexHeader& h, std::int32_t) { h.WordCount = 0; }, "GAMES",
       "Word not in hyperindex \"GAMES\"."},
      {"negative word count", true, [](HyperIndexHeader& h, std::int32_t) { h.WordCount = kInt32Min; }, "WORD000020",
       "Word not in hyperindex \"WORD000020\"."},
      // A smaller count hides the words behind it.
      {"word count too small", false, [](HyperIndexHeader& h, std::int32_t) { h.WordCount = 3; }, "WORD000020",
       "Word not in hyperindex \"WORD000020\"."},
  };
  for (const Case& c : cases) {
    store.CloseCatalog();
    OpenDamaged(SmallDisc(c.withCache), [&](Files& files) {
      HyperIndexHeader h = built.Header;
      c.damage(h, IndexSize());
      SetHeader(files, h);
    });
    EXPECT_EQ(Outcome(c.query), c.outcome) << c.name;
  }
}

TEST_F(DamagedIndexTest, PostingsOutsideTheFile) {
  struct Case {
    const char* name;
    std::function<void(WordEntry&, std::int32_t size)> damage;
    std::string outcome;
  };
  const Case cases[] = {
      {"offset at the end", [](WordEntry& e, std::int32_t size) { e.PostingsOfs = size; }, "fatal"},
      {"offset far behind", [](WordEntry& e, std::int32_t) { e.PostingsOfs = kInt32Max; }, "fatal"},
      {"negative offset", [](WordEntry& e, std::int32_t) { e.PostingsOfs = -4; }, "fatal"},
      {"list runs past the end", [](WordEntry& e, std::int32_t size) { e.PostingsOfs = size - 8; e.PostingsCount = 3; },
       "fatal"},
      {"largest count", [](WordEntry& e, std::int32_t size) { e.PostingsOfs = size - 8; e.PostingsCount = kInt32Max; },
       "fatal"},
      {"smallest count", [](WordEntry& e, std::int32_t) { e.PostingsCount = kInt32Min; },
       "Search not allowed on word \"GAMES\"."},
  };
  for (const Case& c : cases) {
    store.CloseCatalog();
    OpenDamaged(SmallDisc(true), [&](Files& files) {
      WordEntry e = EntryOf("GAMES");
      c.damage(e, IndexSize());
      SetEntry(files, "GAMES", e);
    });
    EXPECT_EQ(Outcome("TOOLS OR GAMES"), c.outcome) << c.name;
  }
}

TEST_F(DamagedIndexTest, AnOversizedCountReadsOnly2048Postings) {
  OpenDamaged(SmallDisc(true), [&](Files& files) {
    WordEntry e = EntryOf("GAMES");
    e.PostingsOfs = EntryOf("MANY").PostingsOfs;
    e.PostingsCount = kInt32Max;
    SetEntry(files, "GAMES", e);
  });
  std::uint16_t n = 0;
  EXPECT_EQ(Outcome("GAMES", &n), "GAMES");
  EXPECT_EQ(n, kMaxListLength);
}

TEST_F(DamagedIndexTest, AnUnsortedWordTableEndsInAnAnswerOrAMessage) {
  // Reverse the whole table: the binary search still ends, at a word or at -1.
  OpenDamaged(SmallDisc(false), [&](Files& files) {
    std::vector<WordEntry> words = built.Words;
    std::reverse(words.begin(), words.end());
    for (std::size_t i = 0; i < words.size(); ++i) {
      std::array<std::uint8_t, kWordEntrySize> bytes{};
      EncodeWordEntry(words[i], bytes);
      Patch(Index(files), static_cast<std::size_t>(built.Header.WordTableBase) + kWordEntrySize * (i + 1), bytes);
    }
  });
  int answered = 0;
  for (const WordEntry& w : built.Words) {
    const std::string outcome = Outcome(w.Word);
    EXPECT_TRUE(outcome == w.Word || outcome == "Word not in hyperindex \"" + w.Word + "\".") << outcome;
    if (outcome == w.Word) ++answered;
  }
  // The middle entry stays where it was and is found.
  EXPECT_GE(answered, 1);
}

// The word index cut short in place while the catalog is open, after
// searches have read it: the next search is the fatal read error, with and
// without the HyperCache, whatever was read before.
TEST_F(DamagedIndexTest, AnIndexCutShortUnderTheOpenCatalogIsAReadError) {
  for (const bool withCache : {false, true}) {
    SCOPED_TRACE(withCache);
    store.CloseCatalog();
    Open(SmallDisc(withCache));
    ASSERT_EQ(Outcome("GAMES OR TOOLS"), "GAMES OR TOOLS");
    ASSERT_EQ(Outcome("WORD000030"), "WORD000030");
    std::filesystem::resize_file(disc.path() / kIndexFolderName / kHyperIndexName, 100);
    EXPECT_EQ(Outcome("GAMES OR TOOLS"), "fatal");
    EXPECT_EQ(Outcome("WORD000030"), "fatal");
  }
}

}  // namespace
}  // namespace quarnex::test
