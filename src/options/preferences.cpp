#include "options/preferences.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/text.hpp"
#include "settings/settings_file.hpp"

namespace quarnex {
namespace {

// The text without its final backslash, except for a drive's root ("D:\").
std::string DirectoryOf(std::string_view path) {
  std::string text(path);
  const bool driveRoot = text.size() == 3 && text[1] == ':' && text[2] == '\\';
  if (!driveRoot && text.size() > 1 && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

CopyPathCheck CheckCopyPath(const DosSystem& dos, std::string_view directory) {
  const std::string dir = DirectoryOf(directory);
  const auto folder = dos.ResolveExisting(dir);
  std::error_code ec;
  if (!folder || !std::filesystem::is_directory(*folder, ec)) return CopyPathCheck::Missing;
  const auto absolute = dos.Absolute(dir);
  if (!absolute) return CopyPathCheck::Missing;
  // The test file is named in full, in the folder just found.
  const auto file = dos.ResolveForCreate(AddBackslash(absolute->Text()) + std::string(kWriteTestFileName));
  if (!file) return CopyPathCheck::WriteProtected;
  const int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return CopyPathCheck::WriteProtected;
  ::close(fd);
  ::unlink(file->c_str());
  return CopyPathCheck::Usable;
}

std::string CopyPathFromField(std::string_view fieldText) {
  std::string text(fieldText.substr(0, kPrefsCopyPathField));
  if (text.empty()) text = ".";
  return AddBackslash(text);
}

void PreferencesPresenter::OnOpen(WindowView& view) {
  view.SetChecked(kPrefsSortName, settings_.DefaultSort == 1);
  view.SetChecked(kPrefsSortSize, settings_.DefaultSort == 2);
  view.SetChecked(kPrefsSortDate, settings_.DefaultSort == 3);
  view.SetChecked(kPrefsAscending, settings_.SortAscending != 0);
  view.SetChecked(kPrefsDescending, settings_.SortAscending == 0);
  view.SetChecked(kPrefsShowSize, (settings_.BrowseColumns & kColumnSize) != 0);
  view.SetChecked(kPrefsShowDate, (settings_.BrowseColumns & kColumnDate) != 0);
  view.SetChecked(kPrefsShowPath, (settings_.BrowseColumns & kColumnPath) != 0);
  view.SetText(kPrefsCopyPath, settings_.CopyPath.Text());
}

void PreferencesPresenter::OnCommand(WindowView& view, int id) {
  switch (id) {
    case kPrefsOk:
    case kIdOk: Accept(view); return;
    case kPrefsBrowse: BrowseForFolder(view); return;
    case kPrefsCancel:
    case kIdCancel: view.Close(kPrefsCancel); return;
    default: return;
  }
}

void PreferencesPresenter::Accept(WindowView& view) {
  const std::string path = CopyPathFromField(view.Text(kPrefsCopyPath));
  switch (CheckCopyPath(dos_, path)) {
    case CopyPathCheck::Missing:
      ShowMessage(ui_, std::string(kCopyPathMissing), std::string(kPrefsErrorCaption), MessageIcon::Exclamation,
                  MessageButtons::Ok, view.Id());
      return;
    case CopyPathCheck::WriteProtected:
      ShowMessage(ui_, std::string(kCopyPathWriteProtected), std::string(kPrefsErrorCaption),
                  MessageIcon::Exclamation, MessageButtons::Ok, view.Id());
      return;
    case CopyPathCheck::Usable: break;
  }
  settings_.CopyPath.Assign(path);
  settings_.DefaultSort = view.IsChecked(kPrefsSortName) ? 1 : view.IsChecked(kPrefsSortSize) ? 2 : 3;
  settings_.SortAscending = view.IsChecked(kPrefsAscending) ? 1 : 0;
  settings_.BrowseColumns = static_cast<std::uint16_t>((view.IsChecked(kPrefsShowSize) ? kColumnSize : 0) |
                                                       (view.IsChecked(kPrefsShowDate) ? kColumnDate : 0) |
                                                       (view.IsChecked(kPrefsShowPath) ? kColumnPath : 0));
  view.Close(kPrefsOk);
}

void PreferencesPresenter::BrowseForFolder(WindowView& view) {
  // The chooser starts where the field points, when that folder exists.
  std::filesystem::path start;
  if (const auto folder = dos_.ResolveExisting(DirectoryOf(CopyPathFromField(view.Text(kPrefsCopyPath))))) {
    start = *folder;
  }
  const auto chosen = ui_.PickFolder("Default Copy Path", start, view.Id());
  if (!chosen) return;
  const std::string path = AddBackslash(dos_.ToDosPath(*chosen));
  if (path.size() > kCopyPathLength) {
    ShowMessage(ui_, "The path " + path + " is longer than 128 characters. Please choose a shorter one.",
                std::string(kPrefsErrorCaption), MessageIcon::Exclamation, MessageButtons::Ok, view.Id());
    return;
  }
  // The field holds 127 characters: a path of 128 goes in without its
  // backslash, which OK puts back.
  view.SetText(kPrefsCopyPath, path.size() > kPrefsCopyPathField ? path.substr(0, kPrefsCopyPathField) : path);
  view.SetFocus(kPrefsCopyPath);
}

void RunPreferences(Settings& settings, const DosSystem& dos, UiSeam& ui, WindowId owner) {
  PreferencesPresenter presenter(settings, dos, ui);
  ui.RunModal(WindowRequest{kPrefsResource, owner, {}}, presenter);
}

}  // namespace quarnex
