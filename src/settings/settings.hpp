#pragma once
// The one record of user options. It lives for the whole run in the run
// context and every subsystem reads it there; the option dialogs, the drive
// letter dialog and the browse windows' date button change it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/settings_font.hpp"

namespace quarnex {

// A text field held as its stored buffer: a length byte, then N character
// bytes. Assigning a shorter text leaves the bytes behind it as they were;
// they count in the change sum and go to the file as they stand, so a text
// that is shortened and then set back is no change at all.
template <std::size_t N>
struct FixedText {
  static constexpr std::size_t kCapacity = N;
  std::array<std::uint8_t, N + 1> Bytes{};

  // A length byte above N (a damaged file) reads as N characters.
  std::size_t Length() const { return std::min<std::size_t>(Bytes[0], N); }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(Bytes.data() + 1), Length()); }
  // Cuts the text to N characters.
  void Assign(std::string_view text) {
    const std::size_t len = std::min(text.size(), N);
    Bytes[0] = static_cast<std::uint8_t>(len);
    if (len > 0) std::memcpy(Bytes.data() + 1, text.data(), len);
  }
  bool operator==(const FixedText&) const = default;
};

inline constexpr std::size_t kCopyPathLength = 128;
inline constexpr std::size_t kCommandLength = 128;

struct ViewerEntry {
  std::uint8_t External = 0;  // nonzero: Command opens files of this kind
  FixedText<kCommandLength> Command;  // kept even while External is 0

  bool IsExternal() const { return External != 0; }
  bool operator==(const ViewerEntry&) const = default;
};

// BrowseColumns bits.
inline constexpr std::uint16_t kColumnSize = 1;
inline constexpr std::uint16_t kColumnDate = 2;
inline constexpr std::uint16_t kColumnPath = 4;

// The CD-ROM letters that DriveIndex counts through.
inline constexpr std::string_view kDriveLetters = "CDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::uint16_t kDriveLetterCount = 24;
inline constexpr std::uint16_t kDefaultDriveIndex = 1;  // D:

struct Settings {
  FixedText<kCopyPathLength> CopyPath;  // ends with a backslash when the program sets it
  std::uint16_t DriveIndex = 0;         // 0..23 for C:..Z:
  std::int16_t DefaultSort = 0;         // 1 name, 2 size, 3 date
  std::int16_t StartDirectory = 0;      // 0 = none
  std::uint8_t SortAscending = 0;       // 1 ascending, 0 descending
  std::int16_t SkipPickDirectory = 0;   // nonzero: no Pick Directory dialog
  std::uint16_t BrowseColumns = 0;      // kColumnSize | kColumnDate | kColumnPath
  std::int16_t ReservedOption = 0;      // stored and read back only

  ViewerEntry GifViewer;
  ViewerEntry VocPlayer;
  ViewerEntry ModPlayer;
  ViewerEntry FliViewer;
  ViewerEntry RolPlayer;
  ViewerEntry CmfPlayer;
  ViewerEntry EpsViewer;
  ViewerEntry WavPlayer;
  ViewerEntry BmpViewer;
  ViewerEntry DlViewer;

  LogFont TextReaderFont;
  LogFont BrowseFont;

  // The change sum of the tracked part as it was loaded (0 when no file was).
  std::uint32_t SavedChangeSum = 0;

  bool operator==(const Settings&) const = default;
};

// The ten viewer entries in the order the settings file stores them.
inline constexpr std::array<ViewerEntry Settings::*, 10> kViewerEntriesInFileOrder = {
    &Settings::ModPlayer, &Settings::GifViewer, &Settings::VocPlayer, &Settings::FliViewer, &Settings::RolPlayer,
    &Settings::CmfPlayer, &Settings::EpsViewer, &Settings::WavPlayer, &Settings::BmpViewer, &Settings::DlViewer};

// 'C' + index for 0..23. Anything else names D:, so no caller can step past
// the 24 letters.
char DriveLetterOf(std::uint16_t driveIndex);

// Zeroes every byte of the change-tracked part (the viewer entries,
// DriveIndex and CopyPath) and SavedChangeSum.
void ResetSettings(Settings& settings);

// The browse defaults, both fonts and empty viewer entries; DriveIndex and
// CopyPath are left alone.
void ApplyDefaults(Settings& settings);

// Byte total of the tracked part in its stored form: 10 x 130 + 2 + 129 bytes.
std::uint32_t ComputeChangeSum(const Settings& settings);

}  // namespace quarnex
