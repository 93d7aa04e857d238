#include "shell/drive_letter_dialog.hpp"

#include <string>

namespace quarnex {
namespace {

char LetterOf(int index) { return static_cast<char>('C' + index); }

}  // namespace

void DriveLetterDialog::OnOpen(WindowView& view) {
  for (int i = 0; i < kDriveLetterCount; ++i) {
    view.SetChecked(kDriveFirstRadio + i, i == driveIndex_);
    ShowFolder(view, i);
  }
  // The keyboard starts on the checked letter, so arrows choose another and
  // Enter takes Ok rather than whichever button comes first.
  if (driveIndex_ < kDriveLetterCount) view.SetFocus(kDriveFirstRadio + driveIndex_);
}

std::optional<int> DriveLetterDialog::CheckedIndex(const WindowView& view) const {
  for (int i = 0; i < kDriveLetterCount; ++i) {
    if (view.IsChecked(kDriveFirstRadio + i)) return i;
  }
  return std::nullopt;
}

void DriveLetterDialog::ShowFolder(WindowView& view, int index) const {
  const char letter = LetterOf(index);
  std::optional<std::filesystem::path> folder = ctx_.run.Dos.DriveFolder(letter);
  if (const auto it = pending_.find(letter); it != pending_.end()) {
    folder = it->second;
    // Without a folder of its own, C: stands for the host root again.
    if (!folder && letter == 'C') folder = "/";
  }
  view.SetHostText(kDriveFirstFolder + index, folder ? folder->string() : std::string());
}

void DriveLetterDialog::OnCommand(WindowView& view, int id) {
  switch (id) {
    case kDriveOk:
    case kIdOk: {
      // With no letter checked, "Ok" gives C:.
      chosen_ = static_cast<std::uint16_t>(CheckedIndex(view).value_or(0));
      ApplyFolders();
      view.Close(kDriveOk);
      return;
    }
    case kDriveFolderButton:
    case kDriveNoFolderButton: {
      const auto index = CheckedIndex(view);
      if (!index) return;
      const char letter = LetterOf(*index);
      if (id == kDriveNoFolderButton) {
        pending_[letter] = std::nullopt;
      } else {
        const auto current = ctx_.run.Dos.DriveFolder(letter);
        const auto picked = ctx_.ui.PickDisc(std::string("Folder or Image for ") + letter + ":",
                                               current ? *current : ctx_.programFolder, view.Id());
        if (!picked) return;
        pending_[letter] = *picked;
      }
      ShowFolder(view, *index);
      return;
    }
    default:
      // "Cancel", Esc and the close box.
      chosen_.reset();
      view.Close(kDriveCancel);
      return;
  }
}

void DriveLetterDialog::ApplyFolders() {
  if (pending_.empty()) return;
  std::string keep;
  for (const auto& [letter, folder] : pending_) {
    if (folder) keep += letter;
  }
  for (const auto& [letter, folder] : pending_) {
    if (folder) {
      // A refused image (not ISO 9660, damaged) is told and not kept in the map.
      // The letter keeps what it had.
      const auto previous = ctx_.run.Dos.DriveFolder(letter);
      if (const DosStatus mapped = MapDriveKeepingHostRoot(ctx_.run.Dos, letter, *folder, keep); !mapped) {
        if (previous) MapDriveKeepingHostRoot(ctx_.run.Dos, letter, *previous, keep);
        ShowMessage(ctx_.ui, std::string("The disc for ") + letter + ": was not changed: " + mapped.Message(),
                    "Set CD-ROM Letter", MessageIcon::Exclamation);
        continue;
      }
      ctx_.driveMap.folders[letter] = *folder;
    } else {
      ctx_.driveMap.folders.erase(letter);
      UnmapDriveKeepingHostRoot(ctx_.run.Dos, letter);
    }
  }
  if (!SaveDriveMap(ctx_.DriveMapPath(), ctx_.driveMap.folders)) {
    ShowMessage(ctx_.ui, "The drive map " + ctx_.DriveMapPath().string() + " could not be written; the folders hold for this run only.",
                "Set CD-ROM Letter", MessageIcon::Exclamation);
  }
}

bool AskDriveLetter(ShellContext& ctx, WindowId owner) {
  DriveLetterDialog dialog(ctx, ctx.run.Settings.DriveIndex);
  ctx.ui.RunModal(WindowRequest{kDriveDialogResource, owner, {}}, dialog);
  if (!dialog.Chosen()) return false;
  ctx.run.Settings.DriveIndex = *dialog.Chosen();
  return true;
}

}  // namespace quarnex
