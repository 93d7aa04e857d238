/*
 * Works byte by byte on texts: folds case, reads and formats numbers and dates, escapes for a
 * terminal and splits settings lines. Nothing here keeps state between calls. Comparisons fold
 * through UpperChar, so bytes from 128 on must match exactly. Number text that cannot be read
 * gives 0, which a caller cannot tell from a real zero.
 */
#include "common/text.hpp"

#include <algorithm>
#include <cstdio>

namespace quarnex {

std::string AddBackslash(std::string_view text) {
  std::string out(text);
  // The empty test must come first, as back() on an empty string is undefined.
  if (out.empty() || out.back() != '\\') out.push_back('\\');
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal lengths also make b[i] valid for each index of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  // The size test guards the subtraction, which would wrap for a tail longer than the text. An
  // empty tail matches every text.
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

std::string IntToStr(std::uint16_t n) { return std::to_string(n); }

std::string LongToStr(std::int32_t n) { return std::to_string(n); }

int ShortYear(int year) { return year < 2000 ? year - 1900 : year % 100; }

std::string FormatDate(int year, int month, int day) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", month, day, ShortYear(year));
  return buf;
}

void SortWords(std::vector<std::uint16_t>& array, std::size_t n) {
  if (n == 0 || array.size() < 2) return;
  // n is clamped to the entries present: with 5 elements and n = 9, last is 4 and entries 1 to 4
  // are sorted. The size test above keeps size() - 1 from wrapping.
  const std::size_t last = std::min(n, array.size() - 1);
  std::sort(array.begin() + 1, array.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

std::int32_t ParseDosInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  if (i >= text.size()) return 0;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return 0;
    }
    const std::uint32_t base = hex ? 16u : 10u;
    // An overflowing number is not a number the disc can mean: treat as invalid.
    if (value > (0xFFFFFFFFu - digit) / base) return 0;
    value = value * base + digit;
  }
  // Decimal text must fit a signed 32-bit value, and 2147483648 passes only with a minus sign. Hex
  // may use all 32 bits, so "$FFFFFFFF" comes out as -1.
  if (!hex && value > 0x80000000u) return 0;
  if (!hex && value == 0x80000000u && !negative) return 0;
  const auto signedValue = static_cast<std::int32_t>(value);
  // Negating while still unsigned avoids signed overflow for -2147483648.
  return negative ? static_cast<std::int32_t>(0u - value) : signedValue;
}

std::string CutText(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, std::min(n, text.size())));
}

std::string Printable(std::string_view text, NonAsciiBytes nonAscii) {
  std::string out;
  out.reserve(text.size());
  // Takes an unsigned char because a negative char shifted right would index before kHex.
  const auto escape = [&out](unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      out.push_back(text[i]);
    } else if (c < 128 || nonAscii == NonAsciiBytes::Escape) {
      escape(c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      // U+0080..U+009F, the C1 controls: a terminal takes U+009B for ESC [.
      escape(c);
      // Advancing i consumes the second byte of the pair, so C2 9B becomes "\xC2\x9B" and is not
      // looked at again.
      escape(static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// The views point into the caller's text, which must outlive the result. Repeated keys are all
// kept, in file order, and "=x" gives an empty key.
std::vector<std::pair<std::string_view, std::string_view>> KeyValueLines(std::string_view text) {
  std::vector<std::pair<std::string_view, std::string_view>> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    // Only the first "=" splits, so "A=b=c" gives the key "A" and the value "b=c".
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    lines.emplace_back(TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)));
  }
  return lines;
}

}  // namespace quarnex
