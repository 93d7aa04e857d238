#pragma once
// Code page 437, the character set of the catalog's texts, and UTF-8, the
// host's: catalog texts go out as UTF-8, and text a person types (a search
// text, a query) comes in as UTF-8 and is searched for as CP437 bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace quarnex {

// ASCII passes as it is; the bytes 0x80..0xFF become their UTF-8 form.
std::string Cp437ToUtf8(std::string_view bytes);

enum class Cp437Error {
  None,
  InvalidUtf8,  // the text is no valid UTF-8
  NoCp437Form,  // a character that code page 437 does not hold
};

struct Cp437Text {
  std::string Bytes;  // the CP437 text; empty after an error
  Cp437Error Error = Cp437Error::None;
  std::size_t ErrorOffset = 0;  // byte offset of the offending character in the input
  char32_t Character = 0;       // that character (NoCp437Form)
  std::string CharacterText;    // and its UTF-8 bytes
};

// Converts UTF-8 text into CP437: ASCII as it is, every other character to
// the byte that stands for it in the upper half of the code page.
Cp437Text Utf8ToCp437(std::string_view utf8);

// The same for text from elsewhere, as far as it goes: a character that code
// page 437 lacks becomes "?" and is counted in *missing.
std::string Utf8ToCp437Replacing(std::string_view utf8, std::size_t* missing);

// True when the text is valid UTF-8 (ASCII is).
bool IsValidUtf8(std::string_view text);

}  // namespace quarnex
