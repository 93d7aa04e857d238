/*
 * Converts a font description to and from its packed 50-byte form and supplies the two default
 * fonts. Both directions use the same offsets relative to a start the caller gives, so one routine
 * pair serves each font in the settings image.
 */
#include "settings/settings_font.hpp"

#include <algorithm>
#include <cstring>

#include "common/bytes.hpp"

namespace quarnex {
namespace {

std::int16_t GetI16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(GetU16(b, at));
}

void PutI16(std::span<std::uint8_t> b, std::size_t at, std::int16_t v) { PutU16(b, at, static_cast<std::uint16_t>(v)); }

}  // namespace

std::string LogFont::FaceNameText() const {
  const auto end = std::find(FaceName.begin(), FaceName.end(), std::uint8_t{0});
  return std::string(FaceName.begin(), end);
}

void LogFont::SetFaceName(std::string_view name) {
  FaceName.fill(0);
  // A name of 40 characters is cut to 31, which leaves the last of the 32 bytes at the zero just
  // filled in.
  const std::size_t len = std::min(name.size(), kFaceNameSize - 1);
  std::memcpy(FaceName.data(), name.data(), len);
}

// Five 16-bit numbers take bytes 0 to 9, eight single bytes 10 to 17 and the face name 18 to 49.
// The caller must provide 50 bytes from `at`; no length is checked here.
LogFont DecodeLogFont(std::span<const std::uint8_t> b, std::size_t at) {
  LogFont f;
  f.Height = GetI16(b, at + 0);
  f.Width = GetI16(b, at + 2);
  f.Escapement = GetI16(b, at + 4);
  f.Orientation = GetI16(b, at + 6);
  f.Weight = GetI16(b, at + 8);
  f.Italic = b[at + 10];
  f.Underline = b[at + 11];
  f.StrikeOut = b[at + 12];
  f.CharSet = b[at + 13];
  f.OutPrecision = b[at + 14];
  f.ClipPrecision = b[at + 15];
  f.Quality = b[at + 16];
  f.PitchAndFamily = b[at + 17];
  std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at + 18), kFaceNameSize, f.FaceName.begin());
  return f;
}

void EncodeLogFont(const LogFont& f, std::span<std::uint8_t> b, std::size_t at) {
  PutI16(b, at + 0, f.Height);
  PutI16(b, at + 2, f.Width);
  PutI16(b, at + 4, f.Escapement);
  PutI16(b, at + 6, f.Orientation);
  PutI16(b, at + 8, f.Weight);
  b[at + 10] = f.Italic;
  b[at + 11] = f.Underline;
  b[at + 12] = f.StrikeOut;
  b[at + 13] = f.CharSet;
  b[at + 14] = f.OutPrecision;
  b[at + 15] = f.ClipPrecision;
  b[at + 16] = f.Quality;
  b[at + 17] = f.PitchAndFamily;
  std::copy(f.FaceName.begin(), f.FaceName.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 18));
}

LogFont DefaultBrowseFont() {
  LogFont f;
  f.CharSet = kOemCharSet;
  f.PitchAndFamily = kFixedPitch | kFamilyRoman;
  return f;
}

LogFont DefaultTextReaderFont() {
  LogFont f = DefaultBrowseFont();
  f.CharSet = kAnsiCharSet;
  // This replaces the whole byte, so the roman family bit goes along with the fixed pitch: 0x11
  // becomes 0x02.
  f.PitchAndFamily = kVariablePitch;
  f.SetFaceName("Tms Rmn");
  return f;
}

}  // namespace quarnex
