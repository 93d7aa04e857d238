#include <gtest/gtest.h>

#include "common/cp437.hpp"

namespace quarnex {
namespace {

TEST(Cp437, EveryByteGoesToUtf8AndBack) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp437ToUtf8(byte);
    EXPECT_TRUE(IsValidUtf8(utf8)) << b;
    const Cp437Text back = Utf8ToCp437(utf8);
    EXPECT_EQ(back.Error, Cp437Error::None) << b;
    EXPECT_EQ(back.Bytes, byte) << b;
  }
}

TEST(Cp437, TypedTextBecomesTheDiscsBytes) {
  const struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"caf\xC3\xA9", "caf\x82"},                           // e acute
      {"\xC3\x87""a va", "\x80""a va"},                       // C cedilla, the first byte of the upper half
      {"\xC2\xA0", "\xFF"},                                 // no-break space, the last
      {"\xE2\x96\x91\xE2\x96\x88", "\xB0\xDB"},             // shades and blocks
      {"\xCE\xB1\xC3\x9F\xCF\x80", "\xE0\xE1\xE3"},         // alpha, sharp s, pi
      {"plain ASCII ~", "plain ASCII ~"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const Cp437Text t = Utf8ToCp437(c.utf8);
    EXPECT_EQ(t.Error, Cp437Error::None) << c.utf8;
    EXPECT_EQ(t.Bytes, c.cp437) << c.utf8;
  }
}

TEST(Cp437, CharactersWithoutACp437FormAndBadUtf8AreRefused) {
  const struct {
    const char* text;
    Cp437Error error;
    std::size_t offset;
    char32_t character;
  } cases[] = {
      {"5 \xE2\x82\xAC", Cp437Error::NoCp437Form, 2, 0x20AC},      // euro sign
      {"na\xC3\xAFve \xC5\x93", Cp437Error::NoCp437Form, 7, 0x0153},  // i diaeresis is there, oe is not
      {"\xF0\x9F\x98\x80", Cp437Error::NoCp437Form, 0, 0x1F600},   // an emoji
      {"caf\x82", Cp437Error::InvalidUtf8, 3, 0},                  // a CP437 byte as it is
      {"\xC3", Cp437Error::InvalidUtf8, 0, 0},                     // cut short
      {"\xC0\xAF", Cp437Error::InvalidUtf8, 0, 0},                 // overlong slash
      {"a\xED\xA0\x80", Cp437Error::InvalidUtf8, 1, 0},            // a surrogate
      {"\xF4\x90\x80\x80", Cp437Error::InvalidUtf8, 0, 0},         // past U+10FFFF
  };
  for (const auto& c : cases) {
    const Cp437Text t = Utf8ToCp437(c.text);
    EXPECT_EQ(t.Error, c.error) << c.text;
    EXPECT_EQ(t.ErrorOffset, c.offset) << c.text;
    EXPECT_EQ(t.Character, c.character) << c.text;
    EXPECT_EQ(t.Bytes, "") << c.text;
    EXPECT_EQ(IsValidUtf8(c.text), c.error != Cp437Error::InvalidUtf8) << c.text;
  }
  EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC").CharacterText, "\xE2\x82\xAC");
}

}  // namespace
}  // namespace quarnex
