/*
 * Compares the whole list ExtractWords returns for short texts, so order, repeats and upper-casing
 * count too.
 */
#include "writer/word_extraction.hpp"

#include <gtest/gtest.h>

namespace quarnex {
namespace {

struct ExtractCase {
  const char* text;
  std::vector<std::string> words;
};

TEST(ExtractWords, TakesRunsOfFourOrMoreWordCharacters) {
  // The 20-letter word is cut to its first 12 characters; V1.2345 splits at the dot, and V1 is too
  // short to keep.
  const ExtractCase cases[] = {
      {"PLAY.ZIP", {"PLAY"}},
      {"Play DOOM-II now!", {"PLAY", "DOOM-II"}},
      {"abc abcd", {"ABCD"}},
      {"supercalifragilistic", {"SUPERCALIFRA"}},
      {"WIN3.1 V1.2345 1995", {"WIN3", "2345", "1995"}},
      {"na\xE9ve caf\xE9s", {}},           // bytes outside ASCII split words
      {"tab\tsep,comma;semi", {"COMMA", "SEMI"}},
      {"", {}},
      {"GAME GAME", {"GAME", "GAME"}},
      {"x_y_z_wxyz", {"WXYZ"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractWords(c.text), c.words) << c.text;
}

}  // namespace
}  // namespace quarnex
