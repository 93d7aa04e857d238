#pragma once
// The two single-byte character sets a font can name: OEM (255), decoded as
// code page 437, and ANSI (0, and every other value), decoded as
// Windows-1252. Each byte is one UTF-16 unit, so positions in the decoded
// text are positions in the bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnex {

char16_t DecodeCharSetByte(std::uint8_t byte, std::uint8_t charSet);
std::u16string DecodeCharSet(std::string_view bytes, std::uint8_t charSet);

// The lower-case form of a byte in that character set (ASCII letters and the
// accented letters the set holds in both cases).
std::uint8_t LowerCaseByte(std::uint8_t byte, std::uint8_t charSet);

}  // namespace quarnex
