#pragma once
// What the shell reaches during a run: the DOS layer, the settings record,
// the catalog store and the UI seam, handed by reference from the one place
// that starts the program, and the program directory and drive map of the run.
#include <filesystem>
#include <optional>
#include <string>

#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"
#include "platform/drive_map.hpp"
#include "platform/drive_map_file.hpp"
#include "shell/settings.hpp"

namespace quarnex {

struct ShellContext {
  DosSystem& dos;
  Settings& settings;
  UiSeam& ui;
  CatalogStore& store;

  std::filesystem::path programFolder;        // host path of the program directory
  std::optional<std::filesystem::path> disc;  // the DISC of the command line
  DriveMapFile driveMap;                      // the drive-map file's folders
  std::string startReport;                    // shown once when the main window is up

  // The program directory as the DOS layer names it now ("C:\HOME\ME\.CONFIG\QUARNEX").
  std::string ProgramDosDirectory() const { return dos.ToDosPath(programFolder); }
  std::filesystem::path DriveMapPath() const { return programFolder / std::string(kDriveMapFileName); }
};

}  // namespace quarnex
