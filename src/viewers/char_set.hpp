#pragma once
// Letter case in the two single-byte character sets a font can name: OEM
// (255, code page 437) and ANSI (0, and every other value, Windows-1252).
// Their decoding is CharSetCodePage's (settings/settings_font.hpp).
#include <cstdint>

namespace quarnex {

// The lower-case form of a byte in that character set (ASCII letters and the
// accented letters the set holds in both cases).
std::uint8_t LowerCaseByte(std::uint8_t byte, std::uint8_t charSet);

}  // namespace quarnex
