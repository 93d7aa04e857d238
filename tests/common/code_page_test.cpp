#include <gtest/gtest.h>

#include <set>

#include "common/code_page.hpp"

namespace quarnex {
namespace {

TEST(CodePage, EveryByteDecodesToItsOwnCharacterAndBack) {
  for (const CodePage page : {CodePage::Cp437, CodePage::Windows1252}) {
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
      const char16_t ch = DecodeCodePageByte(static_cast<std::uint8_t>(b), page);
      EXPECT_TRUE(seen.insert(ch).second) << "page " << static_cast<int>(page) << " byte " << b;
      EXPECT_EQ(EncodeCodePageChar(ch, page), std::optional<std::uint8_t>(static_cast<std::uint8_t>(b)))
          << "page " << static_cast<int>(page) << " byte " << b;
    }
  }
}

TEST(CodePage, TheTwoPagesByteByByte) {
  const struct {
    CodePage page;
    std::uint8_t byte;
    char16_t ch;
  } cases[] = {
      {CodePage::Cp437, 0x41, u'A'},         {CodePage::Cp437, 0x80, 0x00C7},       {CodePage::Cp437, 0xB3, 0x2502},
      {CodePage::Cp437, 0xE1, 0x00DF},       {CodePage::Cp437, 0xFF, 0x00A0},       {CodePage::Windows1252, 0x41, u'A'},
      {CodePage::Windows1252, 0x80, 0x20AC}, {CodePage::Windows1252, 0x81, 0x0081},  // no character: its own value
      {CodePage::Windows1252, 0x9F, 0x0178}, {CodePage::Windows1252, 0xA0, 0x00A0}, {CodePage::Windows1252, 0xFF, 0x00FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(DecodeCodePageByte(c.byte, c.page), c.ch);
  }
  EXPECT_EQ(DecodeCodePage("a\xB3\x80", CodePage::Cp437), u"a\u2502\u00C7");
  EXPECT_EQ(DecodeCodePage("a\xB3\x80", CodePage::Windows1252), u"a\u00B3\u20AC");
}

TEST(CodePage, CharactersAPageLacksHaveNoByte) {
  const struct {
    CodePage page;
    char32_t ch;
  } cases[] = {
      {CodePage::Cp437, 0x20AC},        // the euro sign
      {CodePage::Cp437, 0x00C0},        // A grave
      {CodePage::Cp437, 0x1F600},       // beyond the 16-bit range
      {CodePage::Windows1252, 0x0080},  // a control Windows-1252 puts the euro sign in place of
      {CodePage::Windows1252, 0x2502},  // a box line
      {CodePage::Windows1252, 0x0100},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeCodePageChar(c.ch, c.page), std::nullopt) << std::hex << static_cast<std::uint32_t>(c.ch);
}

}  // namespace
}  // namespace quarnex
