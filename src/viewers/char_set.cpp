/*
 * Lowers the case of one byte: by a fixed offset where a character set allows it, by a table
 * search for the OEM letters.
 */
#include "viewers/char_set.hpp"

#include <array>

#include "settings/settings_font.hpp"

namespace quarnex {
namespace {

// Upper- and lower-case pairs of code page 437's accented letters.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kOemPairs = {{
    {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84}, {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4},
}};

}  // namespace

std::uint8_t LowerCaseByte(std::uint8_t b, std::uint8_t charSet) {
  if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 32);
  if (b < 0x80) return b;
  if (charSet == kOemCharSet) {
    for (const auto& [upper, lower] : kOemPairs)
      if (b == upper) return lower;
    return b;
  }
  // 0xD7 is the multiplication sign amid the capitals; adding 32 would turn it into the division
  // sign.
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<std::uint8_t>(b + 32);
  if (b == 0x8A || b == 0x8C || b == 0x8E) return static_cast<std::uint8_t>(b + 16);
  if (b == 0x9F) return 0xFF;
  return b;
}

}  // namespace quarnex
