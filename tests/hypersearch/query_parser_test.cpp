// The checks that need no disc: tokens, implicit AND, postfix conversion and
// every parse message, with the first failing check winning.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hypersearch/query_parser.hpp"

namespace quarnex {
namespace {

struct ParseCase {
  const char* search;
  const char* tokens;   // token text after the implicit ANDs (checked when there is no earlier error)
  const char* postfix;  // checked when tokens is checked
  std::string_view error;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.search << '"'; }

class TranslateQueryTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TranslateQueryTest, GivesTokensPostfixAndError) {
  const ParseCase& c = GetParam();
  HyperQuery query;
  const QueryTranslation t = TranslateQuery(c.search, query);
  if (c.error.empty()) {
    EXPECT_EQ(t.Error, std::nullopt) << c.search;
  } else {
    EXPECT_EQ(t.Error, c.error) << c.search;
  }
  if (c.tokens != nullptr) {
    EXPECT_EQ(t.TokenText, c.tokens) << c.search;
    EXPECT_EQ(t.Postfix, c.postfix) << c.search;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TranslateQueryTest,
    ::testing::Values(
        // Valid queries.
        ParseCase{"TOOLS GAMES", "A&B", "AB&", ""},
        ParseCase{"(WINDOWS OR TOOLS) AND GAMES", "(A|B)&C", "AB|C&", ""},
        ParseCase{"TOOLS OR GAMES AND FREE", "A|B&C", "AB|C&", ""},  // no precedence
        ParseCase{"TOOLS AND GAMES OR FREE", "A&B|C", "AB&C|", ""},
        ParseCase{"FREE AND (TOOLS OR GAMES)", "A&(B|C)", "ABC|&", ""},
        ParseCase{"((GAMES))", "((A))", "A", ""},
        ParseCase{"games", "A", "A", ""},
        ParseCase{"Games Or Tools and free", "A|B&C", "AB|C&", ""},
        ParseCase{"GAMES GAMES", "A&A", "AA&", ""},
        ParseCase{"GAMES&TOOLS|FREE", "A&B|C", "AB&C|", ""},  // operators typed as symbols
        ParseCase{"  GAMES   TOOLS  ", "A&B", "AB&", ""},
        ParseCase{"ANDROID ORCHID", "A&B", "AB&", ""},  // AND and OR only as whole words
        ParseCase{"SHAREWARE-2 WIN31", "A&B", "AB&", ""},
        ParseCase{"GAME DOOM GAME", "A&B&A", "AB&A&", ""},
        // Structure errors.
        ParseCase{"GAMES (TOOLS)", "A(B)", "AB", kInvalidExpressionRpn},
        ParseCase{"(GAMES)(TOOLS)", "(A)(B)", "AB", kInvalidExpressionRpn},
        ParseCase{"AND GAMES", "&A", "A&", kInvalidExpressionRpn},
        ParseCase{"GAMES AND", "A&", "A&", kInvalidExpressionRpn},
        ParseCase{"GAMES AND (OR TOOLS)", "A&(|B)", "AB|&", kInvalidExpressionRpn},
        ParseCase{"()", "()", "", kInvalidExpressionRpn},
        ParseCase{"", "", "", kInvalidExpressionRpn},
        ParseCase{"GAMES AND OR TOOLS", nullptr, nullptr, kInvalidExpression},
        ParseCase{"GAMES && TOOLS", nullptr, nullptr, kInvalidExpression},
        ParseCase{"(GAMES) OR DOOM (AND TOOLS)", "(A)|B(&C)", "ABC&|", ""},  // an operator after ( passes
        // Characters and words.
        ParseCase{"DOS", nullptr, nullptr, kWordTooShort},
        ParseCase{"GAME$", nullptr, nullptr, kInvalidCharacter},
        ParseCase{"AB$", nullptr, nullptr, kWordTooShort},  // the pending word is finished last
        ParseCase{"GAMES $ DOS", nullptr, nullptr, kInvalidCharacter},  // reading stopped at $
        ParseCase{"GAMES*", nullptr, nullptr, kInvalidCharacter},
        ParseCase{"GAMES\tTOOLS", nullptr, nullptr, kInvalidCharacter},
        ParseCase{"CAFE\xC9S", nullptr, nullptr, kInvalidCharacter},
        // Parentheses: unequal counts come before everything else.
        ParseCase{"(GAMES", nullptr, nullptr, kParenthesisNotBalanced},
        ParseCase{"GAMES)", nullptr, nullptr, kParenthesisNotBalanced},
        ParseCase{")GAMES(", nullptr, nullptr, kParenthesisNotBalanced},
        ParseCase{"(GAMES))(TOOLS", nullptr, nullptr, kParenthesisNotBalanced},
        // Which error wins.
        ParseCase{"(DOS GAME$", nullptr, nullptr, kParenthesisNotBalanced},
        ParseCase{"DOS GAME$", nullptr, nullptr, kWordTooShort},
        ParseCase{"GAME$ DOS", nullptr, nullptr, kInvalidCharacter},
        ParseCase{"DOS AND AND GAMES", nullptr, nullptr, kWordTooShort},
        ParseCase{"GAMES AND OR DOOM AND", nullptr, nullptr, kInvalidExpression},
        // Equal counts pass the balance check: a ")" with nothing open is refused
        // only at the postfix conversion, after the word and operator checks.
        ParseCase{")DOS(", nullptr, nullptr, kWordTooShort},
        ParseCase{")GAME$(", nullptr, nullptr, kInvalidCharacter},
        ParseCase{") GAMES AND OR TOOLS (", nullptr, nullptr, kInvalidExpression},
        ParseCase{"GAMES) AND (TOOLS", nullptr, nullptr, kParenthesisNotBalanced},
        ParseCase{")GAMES( AND", nullptr, nullptr, kParenthesisNotBalanced}));

// Distinct words WORDAA, WORDAB, ... of the given count.
std::string DistinctWords(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "WORD";
    text += static_cast<char>('A' + i / 26);
    text += static_cast<char>('A' + i % 26);
    text += ' ';
  }
  return text;
}

TEST(TranslateQuery, HoldsThirtyTwoWordsInSlotsAToGraveAccent) {
  HyperQuery query;
  const QueryTranslation t = TranslateQuery(DistinctWords(32) + "WORDAA", query);
  ASSERT_EQ(t.Error, std::nullopt);
  EXPECT_EQ(query.WordCount, 32);
  EXPECT_EQ(query.WordSlots[1].Word, "WORDAA");
  EXPECT_EQ(query.WordSlots[27].Word, "WORDBA");
  EXPECT_EQ(query.WordSlots[32].Word, "WORDBF");
  EXPECT_EQ(t.Postfix, "AB&C&D&E&F&G&H&I&J&K&L&M&N&O&P&Q&R&S&T&U&V&W&X&Y&Z&[&\\&]&^&_&`&A&");
}

TEST(TranslateQuery, RefusesTheThirtyThirdDistinctWord) {
  HyperQuery query;
  EXPECT_EQ(TranslateQuery(DistinctWords(33), query).Error, kTooManyWords);
  // The first error in reading order wins over the word count.
  EXPECT_EQ(TranslateQuery("DOS " + DistinctWords(33), query).Error, kWordTooShort);
  EXPECT_EQ(TranslateQuery(DistinctWords(33) + "DOS", query).Error, kTooManyWords);
}

TEST(TranslateQuery, StoresTheFirstTwelveLettersOfALongWord) {
  HyperQuery query;
  const QueryTranslation t = TranslateQuery("abcdefghijklmno", query);
  ASSERT_EQ(t.Error, std::nullopt);
  EXPECT_EQ(query.WordCount, 1);
  EXPECT_EQ(query.WordSlots[1].Word, "ABCDEFGHIJKL");
}

TEST(TranslateQuery, ClearsTheSlotsOfTheLastParse) {
  HyperQuery query;
  ASSERT_EQ(TranslateQuery("GAMES TOOLS FREE", query).Error, std::nullopt);
  const QueryTranslation t = TranslateQuery("DOOM", query);
  ASSERT_EQ(t.Error, std::nullopt);
  EXPECT_EQ(query.WordCount, 1);
  EXPECT_EQ(query.WordSlots[1].Word, "DOOM");
  EXPECT_EQ(query.WordSlots[2].Word, "");
}

TEST(TranslateQuery, IgnoresCharactersBehindTheFirst255) {
  HyperQuery query;
  const std::string head = "GAMES" + std::string(250, ' ');
  ASSERT_EQ(head.size(), kMaxSearchLength);
  EXPECT_EQ(TranslateQuery(head + "$", query).Error, std::nullopt);
  EXPECT_EQ(TranslateQuery(head.substr(1) + "$", query).Error, kInvalidCharacter);
}

}  // namespace
}  // namespace quarnex
