#include "hypersearch/query_parser.hpp"

#include <algorithm>

#include "common/text.hpp"
#include "hypersearch/word_resolution.hpp"

namespace quarnex {
namespace {

bool IsWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }
bool IsOperator(char c) { return c == '&' || c == '|'; }
bool IsDelimiter(char c) { return c == ' ' || c == '&' || c == '|' || c == '(' || c == ')'; }

bool ParenthesesBalanced(std::string_view text) {
  return std::count(text.begin(), text.end(), '(') == std::count(text.begin(), text.end(), ')');
}

void FinishWord(std::string& word, HyperQuery& query, QueryTranslation& t) {
  if (word == "AND") {
    t.TokenText.push_back('&');
  } else if (word == "OR") {
    t.TokenText.push_back('|');
  } else if (word.size() < 4) {
    t.Error = kWordTooShort;
  } else {
    int slot = 0;
    for (int i = 1; i <= query.WordCount && slot == 0; ++i) {
      // The slot holds at most 12 characters and is compared with the whole word.
      if (query.WordSlots[static_cast<std::size_t>(i)].Word == word) slot = i;
    }
    if (slot == 0) {
      if (query.WordCount + 1 > kMaxQueryWords) {
        t.Error = kTooManyWords;
      } else {
        slot = ++query.WordCount;
        query.WordSlots[static_cast<std::size_t>(slot)].Word = CutText(word, kWordLength);
      }
    }
    if (slot != 0) t.TokenText.push_back(SlotLetter(slot));
  }
  word.clear();
}

void ReadTokens(const std::string& search, HyperQuery& query, QueryTranslation& t) {
  std::string word;
  for (std::size_t i = 0; i < search.size() && !t.Error; ++i) {
    const char c = search[i];
    if (IsDelimiter(c)) {
      if (!word.empty()) FinishWord(word, query, t);
      if (c != ' ' && !t.Error) t.TokenText.push_back(c);
    } else if (IsWordCharacter(c)) {
      word.push_back(c);
    } else {
      t.Error = kInvalidCharacter;
    }
  }
  // A word cut short by an invalid character is still finished, and its own
  // error takes the place of the invalid character's.
  if (!word.empty()) {
    std::optional<std::string> earlier = std::move(t.Error);
    t.Error.reset();
    FinishWord(word, query, t);
    if (!t.Error) t.Error = std::move(earlier);
  }
}

std::string InsertImplicitAnd(const std::string& tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    out.push_back(tokens[i]);
    if (i + 1 < tokens.size() && IsSlotLetter(tokens[i]) && IsSlotLetter(tokens[i + 1])) out.push_back('&');
  }
  return out;
}

bool OperatorNeighboursValid(const std::string& tokens) {
  const auto fits = [](char c) { return IsSlotLetter(c) || c == '(' || c == ')'; };
  // An operator at either end is left to the postfix check.
  for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (IsOperator(tokens[i]) && (!fits(tokens[i - 1]) || !fits(tokens[i + 1]))) return false;
  }
  return true;
}

// False when a ")" has no "(" to close: ")GAMES(" has equal counts but
// would leave nothing to pop, so it is refused here rather than converted.
bool ToPostfix(const std::string& tokens, std::string& postfix) {
  std::string stack;
  for (char c : tokens) {
    if (IsSlotLetter(c)) {
      postfix.push_back(c);
    } else if (c == '(') {
      stack.push_back(c);
    } else if (c == ')') {
      while (!stack.empty() && stack.back() != '(') {
        postfix.push_back(stack.back());
        stack.pop_back();
      }
      if (stack.empty()) return false;
      stack.pop_back();
    } else if (IsOperator(c)) {
      while (!stack.empty() && stack.back() != '(') {
        postfix.push_back(stack.back());
        stack.pop_back();
      }
      stack.push_back(c);
    }
  }
  while (!stack.empty()) {
    postfix.push_back(stack.back());
    stack.pop_back();
  }
  return true;
}

bool PostfixValid(const std::string& postfix) {
  int depth = 0;
  for (char c : postfix) {
    if (IsSlotLetter(c)) {
      ++depth;
    } else {
      if (depth < 2) return false;
      --depth;
    }
  }
  return depth == 1;
}

}  // namespace

QueryTranslation TranslateQuery(std::string_view search, HyperQuery& query) {
  QueryTranslation t;
  query.Clear();
  const std::string text = UpperCase(search.substr(0, kMaxSearchLength));

  if (!ParenthesesBalanced(text)) t.Error = kParenthesisNotBalanced;
  if (!t.Error) ReadTokens(text, query, t);
  if (!t.Error) {
    t.TokenText = InsertImplicitAnd(t.TokenText);
    if (!OperatorNeighboursValid(t.TokenText)) t.Error = kInvalidExpression;
  }
  if (!t.Error) {
    if (!ToPostfix(t.TokenText, t.Postfix)) {
      t.Error = kParenthesisNotBalanced;
    } else if (!PostfixValid(t.Postfix)) {
      t.Error = kInvalidExpressionRpn;
    }
  }
  return t;
}

ParsedQuery ParseQuery(std::string_view search, HyperQuery& query, CatalogStore& store) {
  QueryTranslation t = TranslateQuery(search, query);
  ParsedQuery parsed;
  if (t.Error) {
    parsed.Error = std::move(t.Error);
  } else {
    parsed.Error = ResolveWords(query, store);
  }
  if (parsed.Error) {
    query.ReleaseLists();
    return parsed;
  }
  parsed.Postfix = std::move(t.Postfix);
  return parsed;
}

}  // namespace quarnex
