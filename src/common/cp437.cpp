#include "common/cp437.hpp"

#include <cstdint>

#include "common/code_page.hpp"

namespace quarnex {
namespace {

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes the character at text[at]; its length goes to *length, 0 when the
// bytes there are no valid UTF-8 (overlong forms and surrogates included).
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t* length) {
  *length = 0;
  const auto b0 = static_cast<unsigned char>(text[at]);
  std::size_t n = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (b0 < 0x80) {
    *length = 1;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *length = n;
  return cp;
}

}  // namespace

Cp437Text Utf8ToCp437(std::string_view utf8) {
  Cp437Text result;
  result.Bytes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 0;
    const char32_t cp = DecodeUtf8(utf8, at, &length);
    if (length == 0) {
      result.Bytes.clear();
      result.Error = Cp437Error::InvalidUtf8;
      result.ErrorOffset = at;
      return result;
    }
    if (cp < 0x80) {
      result.Bytes.push_back(static_cast<char>(cp));
    } else {
      const std::optional<std::uint8_t> byte = EncodeCodePageChar(cp, CodePage::Cp437);
      if (!byte) {
        result.Bytes.clear();
        result.Error = Cp437Error::NoCp437Form;
        result.ErrorOffset = at;
        result.Character = cp;
        result.CharacterText = std::string(utf8.substr(at, length));
        return result;
      }
      result.Bytes.push_back(static_cast<char>(*byte));
    }
    at += length;
  }
  return result;
}

std::string Utf8ToCp437Replacing(std::string_view utf8, std::size_t* missing) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 0;
    const char32_t cp = DecodeUtf8(utf8, at, &length);
    if (length == 0) length = 1;  // not UTF-8 here: the byte is a character it lacks
    const std::optional<std::uint8_t> byte =
        length == 1 && cp < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(cp))
                                 : (cp == 0 ? std::nullopt : EncodeCodePageChar(cp, CodePage::Cp437));
    if (byte) {
      out.push_back(static_cast<char>(*byte));
    } else {
      out.push_back('?');
      ++*missing;
    }
    at += length;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    DecodeUtf8(text, at, &length);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    AppendUtf8(out, DecodeCodePageByte(static_cast<std::uint8_t>(c), CodePage::Cp437));
  }
  return out;
}

}  // namespace quarnex
