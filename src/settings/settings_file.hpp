#pragma once
// QRNSCOUT.CFG: the settings record stored as exactly 1544 bytes in the
// program's directory, no header, no checksum. Loading it at start-up,
// saving it on "&Save Options", and the question on leaving the program.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/ui_seam.hpp"
#include "settings/settings.hpp"
#include "platform/drive_map.hpp"

namespace quarnex {

inline constexpr std::size_t kSettingsFileSize = 1544;
inline constexpr std::size_t kViewerEntrySize = 130;
inline constexpr std::string_view kSettingsFileName = "QRNSCOUT.CFG";
// Saves go to this file first and are renamed over QRNSCOUT.CFG.
inline constexpr std::string_view kSettingsTempName = "QRNSCOUT.TMP";
// The file the start-up and the preferences create to test a directory.
inline constexpr std::string_view kWriteTestFileName = "QRNSCOUT.TST";

using SettingsFileImage = std::array<std::uint8_t, kSettingsFileSize>;

// Byte ranges [first, second) of the file that the change sum covers:
// CopyPath and DriveIndex, then the ten viewer entries.
inline constexpr std::array<std::pair<std::size_t, std::size_t>, 2> kChangeTrackedRanges = {
    std::pair<std::size_t, std::size_t>{0, 131}, std::pair<std::size_t, std::size_t>{144, 1444}};

// The record in file order, every field byte for byte as held, StartDirectory twice.
SettingsFileImage EncodeSettings(const Settings& settings);

// The record as a file image gives it, with SavedChangeSum taken from `before`.
// The second StartDirectory copy is the one that counts. A value out of range
// falls back to its default and leaves the rest of the file alone:
// DriveIndex above 23 keeps the start value held in `before`, DefaultSort
// outside 1..3 and SortAscending other than 0 or 1 become 1, and a
// StartDirectory outside 0..255 becomes 0.
Settings DecodeSettings(std::span<const std::uint8_t, kSettingsFileSize> image, const Settings& before);

// "<programDirectory>\QRNSCOUT.CFG".
std::string SettingsFilePath(std::string_view programDirectory);

enum class LoadOutcome {
  NoFile,     // nothing shown, settings untouched
  Loaded,     // settings and SavedChangeSum taken from the file
  WrongSize,  // "Invalid Configuration File"
  ReadError,  // the file is there but could not be read
};

// Reads QRNSCOUT.CFG into the settings and sets SavedChangeSum from it.
// Safe to call without the file. On any failure a "Load Error" box is shown
// and the settings in memory stay as they were.
LoadOutcome LoadSettings(Settings& settings, const DosSystem& dos, std::string_view programDirectory, UiSeam& ui,
                         WindowId owner = kMainWindow);

// Writes the settings and says so ("Save Completed"). The bytes go to a
// temporary file that then replaces QRNSCOUT.CFG, so a failed save leaves
// the old file whole; the failure is shown with the caption "Save Error".
// SavedChangeSum is not touched. True when the file was written.
bool SaveSettings(const Settings& settings, const DosSystem& dos, std::string_view programDirectory, UiSeam& ui,
                  WindowId owner = kMainWindow);

// The main window's close check: true when the program may end. With tracked
// changes it asks whether to save; Yes saves, No ends without saving, Cancel
// keeps the program running, and so does a save that failed.
bool ConfirmSettingsOnExit(const Settings& settings, const DosSystem& dos, std::string_view programDirectory,
                           UiSeam& ui, WindowId owner = kMainWindow);

}  // namespace quarnex
