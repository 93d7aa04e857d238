#pragma once
// RWSETDRIVE, "Set CD-ROM Letter": a radio button per letter C: to Z: and,
// beside each, the host folder the letter stands for. "Folder..." picks a
// folder for the checked letter and "No Folder" takes it away; both take
// effect, and go to the drive-map file, only with "Ok".
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "common/ui_seam.hpp"
#include "shell/shell_context.hpp"

namespace quarnex {

inline constexpr ResourceId kDriveDialogResource = ResourceId::RwSetDrive;
inline constexpr int kDriveOk = 261;
inline constexpr int kDriveCancel = 262;
inline constexpr int kDriveFirstRadio = 263;  // 263 + index, C: to Z:
inline constexpr int kDriveLastRadio = 286;
inline constexpr int kDriveFolderButton = 287;
inline constexpr int kDriveNoFolderButton = 288;
inline constexpr int kDriveFirstFolder = 301;  // 301 + index: the folder of that letter

class DriveLetterDialog : public WindowPresenter {
 public:
  DriveLetterDialog(ShellContext& ctx, std::uint16_t driveIndex) : ctx_(ctx), driveIndex_(driveIndex) {}

  // The index chosen with "Ok", or nothing after a cancel.
  std::optional<std::uint16_t> Chosen() const { return chosen_; }

  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;

 private:
  std::optional<int> CheckedIndex(const WindowView& view) const;
  void ShowFolder(WindowView& view, int index) const;
  void ApplyFolders();

  ShellContext& ctx_;
  std::uint16_t driveIndex_;
  std::optional<std::uint16_t> chosen_;
  // Folder changes not yet taken: a folder, or none for "No Folder".
  std::map<char, std::optional<std::filesystem::path>> pending_;
};

// Runs the dialog; on "Ok" stores the index in DriveIndex (and the folder
// changes in the drive map) and returns true; on a cancel returns false and
// leaves everything as it was.
bool AskDriveLetter(ShellContext& ctx, WindowId owner);

}  // namespace quarnex
