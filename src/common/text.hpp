#pragma once
// Small text routines that every subsystem uses. Texts are byte strings: the
// catalog's characters are single bytes and are converted only at the Qt edge.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnex {

// Appends a backslash unless the text already ends with one; "" gives "\".
std::string AddBackslash(std::string_view text);

// Upper and lower case in the DOS sense: a..z and A..Z only, every other byte
// stays as it is (no locale, no code page).
constexpr char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Equal when upper-cased.
bool EqualsNoCase(std::string_view a, std::string_view b);
// The text ends with the tail when both are upper-cased (".GZ" ends "disk.gz").
bool EndsWithNoCase(std::string_view text, std::string_view tail);

// The KEY=VALUE lines of a small settings-like file, key and value without
// the blanks, tabs and carriage return around them; blank lines, "#"
// comments and lines without "=" are left out.
std::vector<std::pair<std::string_view, std::string_view>> KeyValueLines(std::string_view text);

// Decimal text without leading blanks or zeros.
std::string IntToStr(std::uint16_t n);
std::string LongToStr(std::int32_t n);

// The two year digits that dates show: year - 1900 up to 1999, from 2000 on
// year mod 100 (year - 1900 would take a third digit there and shift the
// columns behind the date).
int ShortYear(int year);

// MM-DD-YY (ShortYear), each part at least two digits.
std::string FormatDate(int year, int month, int day);

// Sorts entries 1..n of a 1-based array of file numbers ascending; entry 0 is
// left alone, as the callers keep their arrays 1-based.
void SortWords(std::vector<std::uint16_t>& array, std::size_t n);

// Reads an integer the way the group file's numbers are read: optional
// leading blanks, an optional sign, then decimal digits or "$" and hex digits.
// Anything else after them (a trailing blank too) makes the value 0.
std::int32_t ParseDosInteger(std::string_view text);

// Cuts a text to at most n characters.
std::string CutText(std::string_view text, std::size_t n);

// Text from outside (a disc, a tree) as it may go to a terminal: control
// bytes (below 32, and 127) as \xHH, so that a name or description cannot
// clear the screen, set the window title or ring the bell. Bytes from 128 on
// are escaped too, unless the text is known to be UTF-8 (Keep).
enum class NonAsciiBytes { Escape, Keep };
std::string Printable(std::string_view text, NonAsciiBytes nonAscii = NonAsciiBytes::Escape);

}  // namespace quarnex
