#pragma once
// Turning a search string such as (WINDOWS OR TOOLS) AND GAMES into a postfix
// program over at most 32 distinct words: & is AND, | is OR, and each word is
// its slot letter. AND and OR have equal precedence and group from the left.
#include <optional>
#include <string>
#include <string_view>

#include "hypersearch/hyper_query.hpp"

namespace quarnex {

class CatalogStore;

inline constexpr std::string_view kParenthesisNotBalanced = "Parenthesis not balanced in search string.";
inline constexpr std::string_view kInvalidCharacter = "Invalid character in search string.";
inline constexpr std::string_view kWordTooShort = "Words must be four characters or greater in length.";
inline constexpr std::string_view kTooManyWords = "Too many words in search string.";
inline constexpr std::string_view kInvalidExpression = "Invalid expression.";
inline constexpr std::string_view kInvalidExpressionRpn = "Invalid expression(RPN).";

// Longest search string taken; the rest is ignored.
inline constexpr std::size_t kMaxSearchLength = 255;

struct QueryTranslation {
  std::string TokenText;  // after the implicit ANDs were inserted
  std::string Postfix;
  std::optional<std::string> Error;  // the message when the string is no valid query
};

// Clears the query and runs every check that needs no disc: balance, tokens,
// implicit AND, operator neighbours, postfix conversion and its check. The
// first error found is the one reported. The word slots hold the distinct
// words in order of first appearance.
QueryTranslation TranslateQuery(std::string_view search, HyperQuery& query);

struct ParsedQuery {
  std::string Postfix;
  std::optional<std::string> Error;  // the message when the query cannot run
};

// TranslateQuery, then the words are resolved against the HyperIndex and
// their lists read. After an error no list stays allocated.
ParsedQuery ParseQuery(std::string_view search, HyperQuery& query, CatalogStore& store);

}  // namespace quarnex
