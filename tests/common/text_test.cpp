/*
 * Pins the exact results of the shared text and byte helpers, called directly on literal values.
 * The text half covers letter case, number and date texts, word sorting and integer parsing; the
 * byte half writes fields into small vectors and reads them back at the same offsets. Bad input
 * has a fixed outcome here: unreadable numbers parse to 0, and lengths or counts past the end are
 * clamped.
 */
#include <gtest/gtest.h>

#include "common/bytes.hpp"
#include "common/text.hpp"

namespace quarnex {
namespace {

TEST(SharedText, AddBackslash) {
  EXPECT_EQ(AddBackslash(""), "\\");
  EXPECT_EQ(AddBackslash("C:\\COPY"), "C:\\COPY\\");
  EXPECT_EQ(AddBackslash("C:\\COPY\\"), "C:\\COPY\\");
}

TEST(SharedText, UpperCaseTouchesOnlyAtoZ) {
  EXPECT_EQ(UpperCase("cats or dogs"), "CATS OR DOGS");
  EXPECT_EQ(UpperCase("\x84mlaut-z{}"), "\x84MLAUT-Z{}");
}

TEST(SharedText, LowerCaseAndComparisonTouchOnlyTheLetters) {
  EXPECT_EQ(LowerCase("GAMES\\PLAY.ZIP \x8E"), "games\\play.zip \x8E");
  // '[' is 0x5B and '{' is 0x7B: they differ by the same 32 that separates the letter cases, so a
  // comparison that merely masks that bit would call them equal.
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {{"Readme.TXT", "README.txt", true}, {"", "", true},        {"A", "AB", false},
               {"\x84", "\x8E", false},            {"[", "{", false},      {"z@", "Z@", true}};
  for (const auto& c : cases) EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " " << c.b;
  const struct {
    const char* text;
    const char* tail;
    bool ends;
  } tails[] = {{"disk.gz", ".GZ", true}, {"DISK.Gz", ".gz", true}, {".GZ", ".GZ", true},
               {"GZ", ".GZ", false},     {"disk.tgz", ".GZ", false}, {"x", "", true}};
  for (const auto& t : tails) EXPECT_EQ(EndsWithNoCase(t.text, t.tail), t.ends) << t.text << " " << t.tail;
  // Only a..z and A..Z move: the bytes 32 away from them stay.
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    // The ranges are tested on the int, because char may be signed and bytes from 128 up would
    // then be negative.
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    EXPECT_EQ(UpperChar(ch), lower ? static_cast<char>(c - 32) : ch) << c;
    EXPECT_EQ(LowerChar(ch), upper ? static_cast<char>(c + 32) : ch) << c;
  }
}

TEST(SharedText, NumbersWithoutPadding) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(65535), "65535");
  EXPECT_EQ(LongToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(LongToStr(1000000), "1000000");
}

TEST(SharedText, FormatDateKeepsTwoYearDigits) {
  EXPECT_EQ(FormatDate(1993, 3, 7), "03-07-93");
  EXPECT_EQ(FormatDate(1980, 1, 1), "01-01-80");
  EXPECT_EQ(FormatDate(1999, 12, 31), "12-31-99");
  EXPECT_EQ(FormatDate(2000, 1, 1), "01-01-00");
  EXPECT_EQ(FormatDate(2009, 12, 22), "12-22-09");
  EXPECT_EQ(FormatDate(2026, 12, 22), "12-22-26");
  EXPECT_EQ(FormatDate(2107, 12, 31), "12-31-07");  // the last year a DOS date holds
}

TEST(SharedText, SortWordsSortsEntriesOneToN) {
  // With n = 4 the entries 1 to 4 (5, 3, 65535, 0) are sorted, while entry 0 and entry 5 keep
  // their 99 and 7. 65535 ends up last, so the order is unsigned.
  std::vector<std::uint16_t> a{99, 5, 3, 65535, 0, 7};
  SortWords(a, 4);
  EXPECT_EQ(a, (std::vector<std::uint16_t>{99, 0, 3, 5, 65535, 7}));
  std::vector<std::uint16_t> b{1, 2};
  SortWords(b, 10);  // n past the array stays inside it
  EXPECT_EQ(b, (std::vector<std::uint16_t>{1, 2}));
}

// Leading spaces are skipped, but a leading tab or a trailing space makes the whole text 0. One
// past either end of the 32-bit range gives 0 too, not a wrapped value.
TEST(SharedText, ParseDosIntegerCases) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"22", 22},   {"  23", 23},   {"23 ", 0},     {"-5", -5},   {"+7", 7},      {"$1F", 31},
      {"$ff", 255}, {"A1", 0},      {"", 0},        {"-", 0},     {"$", 0},       {"12x", 0},
      {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"99999999999", 0},
      {"\t5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDosInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(SharedBytes, PascalStringsClampAndPad) {
  // One length byte plus 12 characters; the 0xEE filling makes any byte that was not written show
  // up.
  std::vector<std::uint8_t> field(13, 0xEE);
  PutPascalString(field, 0, 12, "A-NAME-LONGER-THAN-12");
  EXPECT_EQ(field[0], 12);
  EXPECT_EQ(GetPascalString(field, 0, 12), "A-NAME-LONGE");
  PutPascalString(field, 0, 12, "AB");
  EXPECT_EQ(field[0], 2);
  EXPECT_EQ(field[3], 0);  // behind the text: zero, not the old bytes
  field[0] = 200;          // a damaged length byte never reads past the field
  EXPECT_EQ(GetPascalString(field, 0, 12).size(), 12u);
}

TEST(SharedBytes, LittleEndianFieldsLowByteFirst) {
  std::vector<std::uint8_t> b(8, 0);
  PutU16(b, 0, 0xBEEF);
  PutU32(b, 2, 0x12345678u);
  EXPECT_EQ(b, (std::vector<std::uint8_t>{0xEF, 0xBE, 0x78, 0x56, 0x34, 0x12, 0, 0}));
  EXPECT_EQ(GetU16(b, 0), 0xBEEF);
  EXPECT_EQ(GetU24(b, 2), 0x345678u);
  EXPECT_EQ(GetI32(b, 2), 0x12345678);
  // Overwrites bytes 4 to 7, including the upper half of the value stored at 2, with FE FF FF FF.
  PutI32(b, 4, -2);
  EXPECT_EQ(GetI32(b, 4), -2);
  std::string text;
  AppendU16(text, 0x1A0102);  // the low 16 bits
  AppendU32(text, 0x04030201u);
  EXPECT_EQ(text, std::string("\x02\x01\x01\x02\x03\x04", 6));
}

}  // namespace
}  // namespace quarnex
