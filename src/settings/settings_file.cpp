/*
 * Turns the settings into one fixed-size byte image and back, and carries that image to and from
 * disk. Encoder and decoder work from the same offsets and must keep agreeing on what lies at
 * each. A load checks the file's size, decodes the image, replaces certain out-of-range values and
 * then records a change sum. The exit check compares a fresh sum with the recorded one to decide
 * whether to ask about saving.
 */
#include "settings/settings_file.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/bytes.hpp"
#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"

namespace quarnex {
namespace {

// The offsets leave no padding: CopyPath has bytes 0 to 128, so the two-byte DriveIndex starts at
// the odd offset 129. That is why fields are placed one by one and not copied as a struct.
constexpr std::size_t kCopyPathAt = 0;
constexpr std::size_t kDriveIndexAt = 129;
constexpr std::size_t kDefaultSortAt = 131;
constexpr std::size_t kStartDirectoryAt = 133;
constexpr std::size_t kSortAscendingAt = 135;
constexpr std::size_t kSkipPickDirectoryAt = 136;
constexpr std::size_t kStartDirectoryAgainAt = 138;
constexpr std::size_t kBrowseColumnsAt = 140;
constexpr std::size_t kReservedOptionAt = 142;
constexpr std::size_t kViewerEntriesAt = 144;
constexpr std::size_t kTextReaderFontAt = 1444;
constexpr std::size_t kBrowseFontAt = 1494;
// In numbers, 144 + 10 * 130 = 1444 and 1494 + 50 = 1544; a changed entry or font size stops the
// build here instead of shifting later fields.
static_assert(kViewerEntriesAt + 10 * kViewerEntrySize == kTextReaderFontAt);
static_assert(kBrowseFontAt + kLogFontSize == kSettingsFileSize);

constexpr std::int16_t kMaxDirectoryId = 255;

template <std::size_t N>
void PutText(SettingsFileImage& image, std::size_t at, const FixedText<N>& text) {
  // The whole buffer is copied, bytes after the text's end included; the offset must leave room
  // for it, as nothing here checks.
  std::copy(text.Bytes.begin(), text.Bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

template <std::size_t N>
void GetText(std::span<const std::uint8_t> image, std::size_t at, FixedText<N>& text) {
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), N + 1, text.Bytes.begin());
}

// The cast keeps the bit pattern: -1 goes out as 0xFFFF and GetI16 makes it -1 again.
void PutI16(SettingsFileImage& image, std::size_t at, std::int16_t v) {
  PutU16(image, at, static_cast<std::uint16_t>(v));
}

std::int16_t GetI16(std::span<const std::uint8_t> image, std::size_t at) {
  return static_cast<std::int16_t>(GetU16(image, at));
}

void ShowLoadError(UiSeam& ui, const std::string& text, WindowId owner) {
  ShowMessage(ui, text, "Load Error", MessageIcon::None, MessageButtons::Ok, owner);
}

// Writes the image beside the target and renames it over the target; on any
// failure the temporary file is removed and the target is as it was.
bool WriteReplacing(const DosSystem& dos, const std::string& target, const std::string& temp,
                    const SettingsFileImage& image) {
  auto file = DosFile::Open(dos, temp, DosFile::Mode::CreateTruncate);
  if (!file) return false;
  const bool written = file->Write(image) && file->Sync();
  // Close runs even after a failed write, so the file is no longer held open when it is renamed or
  // deleted, and an error reported at closing still counts.
  const bool closed = file->Close();
  // The temporary file exists by now and can be looked up; the target may be missing on a first
  // save, hence the other call.
  const auto hostTemp = dos.ResolveExisting(temp);
  const auto hostTarget = dos.ResolveForCreate(target);
  bool ok = written && closed && hostTemp && hostTarget;
  if (ok) {
    std::error_code ec;
    std::filesystem::rename(*hostTemp, *hostTarget, ec);
    ok = !ec;
  }
  if (!ok) DeleteFile(dos, temp);
  return ok;
}

}  // namespace

SettingsFileImage EncodeSettings(const Settings& s) {
  SettingsFileImage image{};
  PutText(image, kCopyPathAt, s.CopyPath);
  PutU16(image, kDriveIndexAt, s.DriveIndex);
  PutI16(image, kDefaultSortAt, s.DefaultSort);
  PutI16(image, kStartDirectoryAt, s.StartDirectory);
  image[kSortAscendingAt] = s.SortAscending;
  PutI16(image, kSkipPickDirectoryAt, s.SkipPickDirectory);
  PutI16(image, kStartDirectoryAgainAt, s.StartDirectory);
  PutU16(image, kBrowseColumnsAt, s.BrowseColumns);
  PutI16(image, kReservedOptionAt, s.ReservedOption);
  // Entry i starts at 144 + 130 * i: the third lies at 404, its External byte first and its
  // Command from 405.
  std::size_t at = kViewerEntriesAt;
  for (auto member : kViewerEntriesInFileOrder) {
    const ViewerEntry& entry = s.*member;
    image[at] = entry.External;
    PutText(image, at + 1, entry.Command);
    at += kViewerEntrySize;
  }
  EncodeLogFont(s.TextReaderFont, image, kTextReaderFontAt);
  EncodeLogFont(s.BrowseFont, image, kBrowseFontAt);
  return image;
}

Settings DecodeSettings(std::span<const std::uint8_t, kSettingsFileSize> image, const Settings& before) {
  Settings s;
  GetText(image, kCopyPathAt, s.CopyPath);
  s.DriveIndex = GetU16(image, kDriveIndexAt);
  s.DefaultSort = GetI16(image, kDefaultSortAt);
  s.SortAscending = image[kSortAscendingAt];
  s.SkipPickDirectory = GetI16(image, kSkipPickDirectoryAt);
  s.StartDirectory = GetI16(image, kStartDirectoryAgainAt);
  s.BrowseColumns = GetU16(image, kBrowseColumnsAt);
  s.ReservedOption = GetI16(image, kReservedOptionAt);
  std::size_t at = kViewerEntriesAt;
  for (auto member : kViewerEntriesInFileOrder) {
    ViewerEntry& entry = s.*member;
    entry.External = image[at];
    GetText(image, at + 1, entry.Command);
    at += kViewerEntrySize;
  }
  s.TextReaderFont = DecodeLogFont(image, kTextReaderFontAt);
  s.BrowseFont = DecodeLogFont(image, kBrowseFontAt);
  // The sum is not part of the file; LoadSettings replaces this carried-over value after decoding.
  s.SavedChangeSum = before.SavedChangeSum;

  // Every reader of these indexes by them; a damaged value must not get through.
  if (s.DriveIndex >= kDriveLetterCount) {
    // The old value is checked too, as it may be out of range itself: 30 in the file and 2 in
    // `before` give 2, while 30 in both gives kDefaultDriveIndex.
    s.DriveIndex = before.DriveIndex < kDriveLetterCount ? before.DriveIndex : kDefaultDriveIndex;
  }
  if (s.DefaultSort < 1 || s.DefaultSort > 3) s.DefaultSort = 1;
  if (s.SortAscending > 1) s.SortAscending = 1;
  if (s.StartDirectory < 0 || s.StartDirectory > kMaxDirectoryId) s.StartDirectory = 0;
  return s;
}

std::string SettingsFilePath(std::string_view programDirectory) {
  return AddBackslash(programDirectory) + std::string(kSettingsFileName);
}

LoadOutcome LoadSettings(Settings& settings, const DosSystem& dos, std::string_view programDirectory, UiSeam& ui,
                         WindowId owner) {
  const std::string path = SettingsFilePath(programDirectory);
  if (!dos.ResolveExisting(path)) return LoadOutcome::NoFile;
  const std::string readError = "Unable to read configuration file " + path + ".";

  auto file = DosFile::Open(dos, path, DosFile::Mode::Read);
  if (!file) {
    ShowLoadError(ui, readError, owner);
    return LoadOutcome::ReadError;
  }
  const std::int64_t size = file->Size();
  // Tested before the size comparison, so a size that could not be had is reported as a read error
  // and not as a wrong size.
  if (size < 0) {
    ShowLoadError(ui, readError, owner);
    return LoadOutcome::ReadError;
  }
  if (size != static_cast<std::int64_t>(kSettingsFileSize)) {
    ShowLoadError(ui, "Invalid Configuration File", owner);
    return LoadOutcome::WrongSize;
  }
  SettingsFileImage image{};
  if (!file->ReadExactly(0, image)) {
    ShowLoadError(ui, readError, owner);
    return LoadOutcome::ReadError;
  }
  file->Close();

  // The settings change only here, after the last step that can fail. Decoding fills a separate
  // record, so the old settings can serve as the fallback and still be the target.
  settings = DecodeSettings(image, settings);
  // Taken after out-of-range values were replaced, so such a replacement does not by itself bring
  // up the question on exit.
  settings.SavedChangeSum = ComputeChangeSum(settings);
  return LoadOutcome::Loaded;
}

bool SaveSettings(const Settings& settings, const DosSystem& dos, std::string_view programDirectory, UiSeam& ui,
                  WindowId owner) {
  const std::string target = SettingsFilePath(programDirectory);
  const std::string temp = AddBackslash(programDirectory) + std::string(kSettingsTempName);
  if (!WriteReplacing(dos, target, temp, EncodeSettings(settings))) {
    ShowMessage(ui, "Unable to write configuration file " + target + ".", "Save Error", MessageIcon::None,
                MessageButtons::Ok, owner);
    return false;
  }
  ShowMessage(ui, "Configuration file saved.", "Save Completed", MessageIcon::None, MessageButtons::Ok, owner);
  return true;
}

bool ConfirmSettingsOnExit(const Settings& settings, const DosSystem& dos, std::string_view programDirectory,
                           UiSeam& ui, WindowId owner) {
  // By kChangeTrackedRanges, DefaultSort at byte 131 and both fonts lie outside the sum, so
  // changing just those brings no question.
  if (ComputeChangeSum(settings) == settings.SavedChangeSum) return true;
  const int answer = ui.ShowMessage(MessageRequest{"Save your Quarnex configuration ? ", "Save Config",
                                                   MessageIcon::None, MessageButtons::YesNoCancel, owner});
  // A save that failed keeps the program open: ending now would lose the
  // changes the person just asked to keep.
  if (answer == kIdYes) return SaveSettings(settings, dos, programDirectory, ui, owner);
  return answer == kIdNo;
}

}  // namespace quarnex
