#pragma once
// The drive-map file of the program directory: which host folder a drive
// letter stands for, one "LETTER=folder" line each ("D=/media/cdrom"). A
// letter without a line keeps its meaning (C: the host root). Lines that are
// neither such a line, a blank line nor a "#" comment are skipped and
// reported by their numbers.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.hpp"

namespace quarnex {

inline constexpr std::string_view kDriveMapFileName = "QRNDRIVE.MAP";

struct DriveMapFile {
  std::map<char, std::filesystem::path> folders;  // upper-case letter -> absolute host folder
  std::vector<int> skippedLines;                  // 1-based numbers of lines that were not understood
  bool unreadable = false;                        // the file is there but could not be read
};

DriveMapFile ParseDriveMap(std::string_view text);
// An absent file is an empty map.
DriveMapFile LoadDriveMap(const std::filesystem::path& file);
// Writes the map through a temporary file renamed over the old one: each
// letter's line takes its new folder, new letters follow in letter order,
// comments and skipped lines stay. False when it could not be written, or
// when the old file is there but cannot be read.
bool SaveDriveMap(const std::filesystem::path& file, const std::map<char, std::filesystem::path>& folders);

// The one-message report of what was skipped, "" when nothing was.
std::string DriveMapReport(const DriveMapFile& map, const std::filesystem::path& file);

// Maps a letter to a folder. A letter that holds the host root hands it on
// to the last free letter first (Z: downwards), so every host path keeps a
// DOS form; a letter of `keep` is never taken for it. Fails as
// DosSystem::MapDrive does when the folder or image was refused.
DosStatus MapDriveKeepingHostRoot(DosSystem& dos, char letter, const std::filesystem::path& folder,
                                  std::string_view keep = {});
// Takes a letter's folder away; the letter that holds the host root keeps
// it, and C: gets the host root back.
void UnmapDriveKeepingHostRoot(DosSystem& dos, char letter);

// The message for a disc (folder or image) that a letter could not take.
std::string RefusedDiscText(char letter, const std::filesystem::path& folder, std::string_view problem);

// Applies every line of the map to the DOS layer. A refused image leaves its
// letter unmapped; the result tells each one ("" when none was refused).
std::string ApplyDriveMap(DosSystem& dos, const DriveMapFile& map);

}  // namespace quarnex
