#include "settings/settings.hpp"

#include "settings/settings_file.hpp"

namespace quarnex {

char DriveLetterOf(std::uint16_t driveIndex) {
  if (driveIndex >= kDriveLetterCount) driveIndex = kDefaultDriveIndex;
  return kDriveLetters[driveIndex];
}

void ResetSettings(Settings& s) {
  s.CopyPath = {};
  s.DriveIndex = 0;
  for (auto entry : kViewerEntriesInFileOrder) s.*entry = {};
  s.SavedChangeSum = 0;
}

void ApplyDefaults(Settings& s) {
  s.DefaultSort = 1;
  s.StartDirectory = 0;
  s.SortAscending = 1;
  s.SkipPickDirectory = 0;
  s.BrowseColumns = kColumnSize | kColumnDate;
  s.ReservedOption = 1;
  s.TextReaderFont = DefaultTextReaderFont();
  s.BrowseFont = DefaultBrowseFont();
  for (auto entry : kViewerEntriesInFileOrder) {
    (s.*entry).External = 0;
    (s.*entry).Command.Assign("");
  }
}

std::uint32_t ComputeChangeSum(const Settings& settings) {
  // Summed over the file image, so the tracked bytes are exactly the ones stored.
  const SettingsFileImage image = EncodeSettings(settings);
  std::uint32_t sum = 0;
  for (const auto& range : kChangeTrackedRanges) {
    for (std::size_t i = range.first; i < range.second; ++i) sum += image[i];
  }
  return sum;
}

}  // namespace quarnex
