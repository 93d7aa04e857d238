#pragma once
// What the shell reaches during a run: the run context (DOS layer, settings
// record, catalog), the UI seam, and the program directory and drive map of
// the run.
#include <filesystem>
#include <optional>
#include <string>

#include "common/ui_seam.hpp"
#include "context/run_context.hpp"
#include "platform/drive_map_file.hpp"
#include "shell/disc_history.hpp"

namespace quarnex {

struct ShellContext {
  RunContext& run;
  UiSeam& ui;

  std::filesystem::path programFolder;        // host path of the program directory
  std::optional<std::filesystem::path> disc;  // the DISC of the command line
  DriveMapFile driveMap;                      // the drive-map file's folders
  std::string startReport;                    // shown once when the main window is up
  std::optional<std::filesystem::path> index; // --index: the disc's 00INDEX kept apart from it

  // The program directory as the DOS layer names it now ("C:\HOME\ME\.CONFIG\QUARNEX").
  std::string ProgramDosDirectory() const { return run.Dos.ToDosPath(programFolder); }
  std::filesystem::path DriveMapPath() const { return programFolder / std::string(kDriveMapFileName); }
  std::filesystem::path DiscHistoryPath() const { return programFolder / std::string(kDiscHistoryFileName); }
  // The letters the drive-map file gives folders: a disc put on another
  // letter never takes the host root from one of them.
  std::string MappedLetters() const {
    std::string letters;
    for (const auto& entry : driveMap.folders) letters += entry.first;
    return letters;
  }
};

}  // namespace quarnex
