#pragma once
// The two single-byte code pages of the discs' texts: code page 437 (the DOS
// texts, and fonts of the OEM character set) and Windows-1252 (fonts of the
// ANSI set). Every byte decodes to one UTF-16 unit, so positions in decoded
// text are positions in the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnex {

enum class CodePage { Cp437, Windows1252 };

// The character of a byte. Windows-1252's five bytes without a character
// keep their own value, as the platform shows them.
char16_t DecodeCodePageByte(std::uint8_t byte, CodePage page);
std::u16string DecodeCodePage(std::string_view bytes, CodePage page);

// The byte that stands for a character; none when the code page lacks it.
std::optional<std::uint8_t> EncodeCodePageChar(char32_t ch, CodePage page);

}  // namespace quarnex
