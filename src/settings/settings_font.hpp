#pragma once
// The 50-byte font description kept in the settings: every byte of it has a
// field here, so a font read from QRNSCOUT.CFG is written back exactly as it
// came, bytes behind the face name's terminator included.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/code_page.hpp"

namespace quarnex {

inline constexpr std::size_t kLogFontSize = 50;
inline constexpr std::size_t kFaceNameSize = 32;

// Character sets and pitch-and-family bits that the defaults use.
inline constexpr std::uint8_t kAnsiCharSet = 0;
inline constexpr std::uint8_t kOemCharSet = 255;
inline constexpr std::uint8_t kFixedPitch = 0x01;
inline constexpr std::uint8_t kVariablePitch = 0x02;
inline constexpr std::uint8_t kFamilyRoman = 0x10;

// The code page a font's character set reads its bytes in: CP437 for the OEM
// set, Windows-1252 for every other.
inline constexpr CodePage CharSetCodePage(std::uint8_t charSet) {
  return charSet == kOemCharSet ? CodePage::Cp437 : CodePage::Windows1252;
}

struct LogFont {
  std::int16_t Height = 0;  // negative: character height
  std::int16_t Width = 0;
  std::int16_t Escapement = 0;
  std::int16_t Orientation = 0;
  std::int16_t Weight = 0;  // 400 normal, above 400 bold
  std::uint8_t Italic = 0;
  std::uint8_t Underline = 0;
  std::uint8_t StrikeOut = 0;
  std::uint8_t CharSet = 0;
  std::uint8_t OutPrecision = 0;
  std::uint8_t ClipPrecision = 0;
  std::uint8_t Quality = 0;
  std::uint8_t PitchAndFamily = 0;
  std::array<std::uint8_t, kFaceNameSize> FaceName{};  // zero-terminated

  // The face name up to its terminator (all 32 bytes when there is none).
  std::string FaceNameText() const;
  // Cuts to 31 characters so the terminator always fits; zero-fills the rest.
  void SetFaceName(std::string_view name);

  bool operator==(const LogFont&) const = default;
};

LogFont DecodeLogFont(std::span<const std::uint8_t> bytes, std::size_t at);
void EncodeLogFont(const LogFont& font, std::span<std::uint8_t> bytes, std::size_t at);

// Browse lists: fixed pitch, roman family, OEM characters, no face name.
LogFont DefaultBrowseFont();
// Text reader: the browse font with ANSI characters, variable pitch and "Tms Rmn".
LogFont DefaultTextReaderFont();

}  // namespace quarnex
