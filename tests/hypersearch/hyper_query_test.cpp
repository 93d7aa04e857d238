// RunHyperQuery over a disc written by the catalog writer: results, the caps,
// the blocked words and which message wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "hypersearch/hyper_disc.hpp"
#include "hypersearch/query_evaluation.hpp"
#include "hypersearch/query_parser.hpp"
#include "hypersearch/word_resolution.hpp"
#include "platform/host_resources.hpp"

namespace quarnex::test {
namespace {

// Takes its list by value, so the caller's copy stays as it was. ODDS and MANY use it to store
// their postings from high to low.
List Reversed(List list) {
  std::reverse(list.begin(), list.end());
  return list;
}

// The word table shared by the tests below. Several words store their postings out of order, such
// as GAMES with 30, 10, 20, 40, so a case that expects 10, 20, 30, 40 also checks the sorting.
// Changing a list or adding a word can shift the expected results of many cases.
std::vector<RawWordSpec> QueryWords() {
  std::vector<RawWordSpec> words = {
      {"GAMES", {30, 10, 20, 40}, {}},
      {"TOOLS", {20, 50}, {}},
      {"FREE", {10, 50, 60}, {}},
      {"WINDOWS", {40, 70}, {}},
      {"DOOM", {1, 2, 3}, {}},
      {"EVENS", Range(2, 1500, 2), {}},
      {"ODDS", Reversed(Range(1, 1500, 2)), {}},
      {"MANY", Reversed(Range(1, 3000)), {}},       // only the first 2048 stored are read
      {"SHAREWARE-2", {8}, {}},
      {"ABCDEFGHIJKL", {9}, {}},
      {"PROGRAMMING", {5}, {}},                     // contains PROGRAM
      {"XFONEX", {5}, {}},                          // contains FONE
      {"MARKED", {1000001, 5}, {}},                 // first stored posting above 1,000,000
      {"LATEMARK", {5, 1000001}, {}},               // only the first one counts
      {"EXACTMARK", {1000000}, {}},
      {"ZEROCOUNT", {5}, 0},
      {"NEGCOUNT", {5}, -3},
      {"NEGATIVE", {-5, 7, -9}, {}},
  };
  // Each numbered word posts the shared 7 and one number of its own, 100 plus the table size
  // before it is added. With 18 words above, WORD000001 gets 118 and WORD000016 gets 133. An AND
  // of them all therefore leaves 7, and an OR gives 7 and the own numbers. A new entry above moves
  // these numbers and breaks the OR case.
  for (RawWordSpec& w : NumberedWords(17)) words.push_back({w.Word, {7, 100 + static_cast<std::int32_t>(words.size())}, {}});
  return words;
}

// Joins the first numbered words with one operator: Chain(3, "OR") gives WORD000001 OR WORD000002
// OR WORD000003. Word lists and results share 32 slots, so 16 words with their 15 results fit,
// while 17 words with 16 results would need 33.
std::string Chain(int words, const char* op) {
  std::string text;
  for (const RawWordSpec& w : NumberedWords(words)) text += (text.empty() ? "" : std::string(" ") + op + " ") + w.Word;
  return text;
}

struct QueryCase {
  std::string search;
  // Compared element by element with the result, so the order counts; must stay empty when a
  // message is expected.
  List refs;
  std::string message;  // "" = the query runs (no error)
};

// GoogleTest finds this by argument lookup and names a failing case by its search text instead of
// dumping the struct.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << '"' << c.search << '"'; }

// The fixture already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class RunHyperQueryTest : public HyperDiscTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(RunHyperQueryTest, ReturnsTheReferencesOrTheMessage) {
  // The disc is written once with the hyper cache and once without it, and both must give the same
  // outcome.
  for (bool withCache : {true, false}) {
    DiscDescription description = WordDisc(QueryWords());
    description.WriteHyperCache = withCache;
    // In the second round the catalog of the first disc is still open, so it is closed before the
    // disc is written again.
    store.CloseCatalog();
    Open(description);
    const QueryCase& c = GetParam();
    HyperRefBuffer result;
    // No case expects -7 as a reference, so this filler tells an element that was never written
    // from one that was cleared to 0.
    result.fill(-7);
    const HyperQueryResult outcome = RunHyperQuery(store, c.search, result);
    const std::uint16_t n = outcome.Count;
    ASSERT_EQ(List(result.begin(), result.begin() + n), c.refs) << "cache " << withCache;
    if (c.message.empty()) {
      EXPECT_EQ(outcome.Error, std::nullopt) << "cache " << withCache;
    } else {
      EXPECT_EQ(outcome.Error, c.message) << "cache " << withCache;
      EXPECT_EQ(n, 0) << "cache " << withCache;
    }
    // The rest of the buffer is cleared on success and untouched on failure.
    const std::int32_t rest = c.message.empty() ? 0 : -7;
    EXPECT_TRUE(std::all_of(result.begin() + n, result.end(), [rest](std::int32_t v) { return v == rest; }));
  }
}

// The caps follow from the stored order. MANY is stored as 3000 down to 1, so the first 2048 read
// are 3000 to 953, which sorted is Range(953, 2048). Its even members run from 954 to 3000, which
// is 1024 numbers. EVENS OR ODDS would be 1 to 3000 and is cut after the 2048 smallest.
INSTANTIATE_TEST_SUITE_P(
    Queries, RunHyperQueryTest,
    ::testing::Values(
        QueryCase{"GAMES", {10, 20, 30, 40}, ""},
        QueryCase{"games", {10, 20, 30, 40}, ""},
        QueryCase{"GAMES TOOLS", {20}, ""},
        QueryCase{"GAMES OR TOOLS", {10, 20, 30, 40, 50}, ""},
        QueryCase{"(WINDOWS OR TOOLS) AND GAMES", {20, 40}, ""},
        QueryCase{"TOOLS OR GAMES AND FREE", {10, 50}, ""},   // (TOOLS OR GAMES) AND FREE
        QueryCase{"FREE AND GAMES OR TOOLS", {10, 20, 50}, ""},
        QueryCase{"GAMES GAMES", {10, 20, 30, 40}, ""},
        QueryCase{"GAMES AND DOOM", {}, ""},                    // nothing matches: search unchanged
        QueryCase{"(GAMES AND DOOM) AND (TOOLS OR FREE)", {}, ""},
        QueryCase{"(GAMES AND DOOM) OR (TOOLS OR FREE)", {10, 20, 50, 60}, ""},
        QueryCase{"EVENS OR ODDS", Range(1, 2048), ""},
        QueryCase{"EVENS AND ODDS", {}, ""},
        QueryCase{"MANY", Range(953, 2048), ""},
        QueryCase{"MANY AND EVENS", Range(954, 1024, 2), ""},
        QueryCase{"SHAREWARE-2", {8}, ""},
        QueryCase{"ABCDEFGHIJKLMNO", {9}, ""},                  // looked up as its first 12 letters
        QueryCase{"LATEMARK", {5, 1000001}, ""},
        QueryCase{"EXACTMARK", {1000000}, ""},
        QueryCase{"NEGATIVE OR DOOM", {-9, -5, 1, 2, 3, 7}, ""},
        QueryCase{Chain(16, "AND"), {7}, ""},
        QueryCase{Chain(16, "OR"), {7, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133}, ""},
        // Words that may not be searched, and words that are not there.
        QueryCase{"PROGRAMMING", {}, "Search not allowed on word \"PROGRAMMING\"."},
        QueryCase{"PROGRAMMER", {}, "Word not in hyperindex \"PROGRAMMER\"."},
        QueryCase{"XFONEX", {}, "Search not allowed on word \"XFONEX\"."},
        QueryCase{"MARKED", {}, "Search not allowed on word \"MARKED\"."},
        QueryCase{"ZEROCOUNT", {}, "Search not allowed on word \"ZEROCOUNT\"."},
        QueryCase{"NEGCOUNT", {}, "Search not allowed on word \"NEGCOUNT\"."},
        QueryCase{"GAMESX", {}, "Word not in hyperindex \"GAMESX\"."},
        QueryCase{"ABCDEFGHIJKXYZ", {}, "Word not in hyperindex \"ABCDEFGHIJKX\"."},
        // Every lookup comes before any list is read; then slot order decides.
        QueryCase{"PROGRAMMING OR MISSING", {}, "Word not in hyperindex \"MISSING\"."},
        QueryCase{"NOWHERE OR ELSEWHERE", {}, "Word not in hyperindex \"NOWHERE\"."},
        QueryCase{"ZEROCOUNT OR PROGRAMMING", {}, "Search not allowed on word \"ZEROCOUNT\"."},
        QueryCase{"GAMES OR MARKED OR PROGRAMMING", {}, "Search not allowed on word \"MARKED\"."},
        // The parser's messages come before any lookup.
        QueryCase{"MISSING DOS", {}, std::string(kWordTooShort)},
        QueryCase{")GAMES(", {}, std::string(kParenthesisNotBalanced)},
        QueryCase{"MISSING AND", {}, std::string(kInvalidExpressionRpn)},
        QueryCase{Chain(17, "AND"), {}, std::string(kOutOfIndexPointers)},
        QueryCase{Chain(17, "OR"), {}, std::string(kOutOfIndexPointers)}));

class HyperQueryMemoryTest : public HyperDiscTest {
 protected:
  // Puts the budget back before the base class tears down, so the small block size does not
  // outlast the test.
  void TearDown() override {
    run.Memory = saved;
    HyperDiscTest::TearDown();
  }
  // Read when the fixture is constructed, before a test body can change the budget.
  MemoryBudget saved = run.Memory;
};

// EVENS and ODDS hold 1500 numbers of 4 bytes, 6000 bytes each. A largest block of 5999 already
// fails while a list is read. With 6000 both lists fit, but their union, cut to 2048 numbers,
// needs 8192 bytes and fails as a result instead.
TEST_F(HyperQueryMemoryTest, NoRoomForAListOrAResultGivesItsMessage) {
  Open(WordDisc(QueryWords()));
  const struct {
    std::int64_t largestBlock;
    const char* search;
    std::string_view message;
  } cases[] = {
      {1500 * 4 - 1, "EVENS OR ODDS", kOutOfMemoryReadingIndex},
      {1500 * 4, "EVENS OR ODDS", kOutOfHeapSpace},
      {1500 * 4, "EVENS AND ODDS", ""},  // the empty result needs no room
  };
  for (const auto& c : cases) {
    // Only the largest block shrinks; the free memory keeps its saved value, so the block size
    // alone decides the outcome.
    run.Memory = MemoryBudget{saved.freeMemory, c.largestBlock};
    HyperRefBuffer result{};
    const HyperQueryResult outcome = RunHyperQuery(store, c.search, result);
    EXPECT_EQ(outcome.Count, 0) << c.search;
    if (c.message.empty()) {
      EXPECT_EQ(outcome.Error, std::nullopt) << c.search;
    } else {
      EXPECT_EQ(outcome.Error, std::string(c.message)) << c.search;
    }
  }
}

TEST_F(HyperDiscTest, ParseQueryLeavesResolvedSlotsAndReleasesThemOnError) {
  Open(WordDisc(QueryWords()));
  HyperQuery query;
  // Slots follow reading order, so FREE takes slot 1 and GAMES slot 2, and the missing operator
  // becomes an AND. The lists are already loaded and sorted after parsing.
  const ParsedQuery ok = ParseQuery("free games", query, store);
  EXPECT_EQ(ok.Postfix, "AB&");
  EXPECT_EQ(ok.Error, std::nullopt);
  EXPECT_EQ(query.WordSlots[1].Word, "FREE");
  EXPECT_EQ(query.WordSlots[1].PostingsCount, 3);
  EXPECT_EQ(Numbers(query.ListSlots[1]), (List{10, 50, 60}));
  EXPECT_EQ(Numbers(query.ListSlots[2]), (List{10, 20, 30, 40}));

  // Parses into the same query again, while slots 1 and 2 still hold the lists of the first parse.
  // After the error no slot may keep a list or stay taken, whichever parse filled it.
  EXPECT_EQ(ParseQuery("FREE GAMES PROGRAMMING", query, store).Error, "Search not allowed on word \"PROGRAMMING\".");
  for (const ListSlot& slot : query.ListSlots) {
    EXPECT_TRUE(slot.List.empty());
    EXPECT_FALSE(slot.Taken);
  }
}

TEST(BlockedWords, AreFoundAnywhereInAWord) {
  // The X on both sides keeps the match away from the start and the end of the word.
  for (std::string_view blocked : kBlockedWords) {
    EXPECT_TRUE(ContainsBlockedWord(std::string("X") + std::string(blocked) + "X")) << blocked;
  }
  EXPECT_FALSE(ContainsBlockedWord("PROGRA"));
  EXPECT_FALSE(ContainsBlockedWord("FON"));
  EXPECT_FALSE(ContainsBlockedWord("GAMES"));
  // Near misses and edges: a broken-off start followed by a full match, a match ending on the last
  // letter, and a word that ends one letter too early.
  const struct {
    const char* word;
    bool blocked;
  } cases[] = {
      {"PROGRAMMING", true}, {"XXPROGRAM", true}, {"COCKPIT", true}, {"SHITHEAD", true}, {"PHONE", false},
      {"TELEFONE", true},    {"DICKENS", true},   {"PROGRAXPROGRAM", true}, {"", false}, {"PHRACPHREA", false},
      {"XXXXXXXXXFUC", false}, {"XXXXXXXXFUCK", true}, {"ASSHOL", false}, {"MOTHERFUKER", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ContainsBlockedWord(c.word), c.blocked) << c.word;
  // Words made of the blocked words' letters, against a plain search for each.
  std::mt19937 rng(11);
  // Drawing from so few letters makes partial matches common, which is where a search can lose its
  // place. The fixed seed repeats the same words on each run with the same library.
  const std::string letters = "FUCKSHITOPRAMGBDNEY";
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 12);
  for (int n = 0; n < 20000; ++n) {
    std::string word(length(rng), ' ');
    for (char& ch : word) ch = letters[letter(rng)];
    // Every third word of four letters or more gets a blocked word over its last letters, its
    // length unchanged: seven letters planted in a word of nine replace positions 2 to 8. The size
    // check keeps the subtraction from wrapping below zero; a word that is too short stays random.
    if (n % 3 == 0 && word.size() >= 4) {  // plant a blocked word somewhere
      const std::string_view blocked = kBlockedWords[static_cast<std::size_t>(n) % kBlockedWords.size()];
      if (blocked.size() <= word.size()) word.replace(word.size() - blocked.size(), blocked.size(), blocked);
    }
    // Computed for planted words too, since random letters can also form a blocked word by chance.
    const bool expected = std::any_of(kBlockedWords.begin(), kBlockedWords.end(),
                                      [&](std::string_view b) { return word.find(b) != std::string::npos; });
    ASSERT_EQ(ContainsBlockedWord(word), expected) << word;
  }
}

}  // namespace
}  // namespace quarnex::test
