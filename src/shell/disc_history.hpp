#pragma once
// The discs a person opened lately and the folder the Open Disc chooser
// showed last, kept in the program directory as QRNDISCS.LST:
//   folder=/home/me/discs
//   disc=/home/me/discs/shareware.iso     (the last opened first)
//   disc=/media/cdrom
// Lines that are neither, blank lines and "#" comments are skipped.
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quarnex {

inline constexpr std::string_view kDiscHistoryFileName = "QRNDISCS.LST";
inline constexpr std::size_t kRecentDiscCount = 5;

struct DiscHistory {
  std::filesystem::path lastFolder;                // empty: none yet
  std::vector<std::filesystem::path> recentDiscs;  // the last opened first, at most kRecentDiscCount

  // The disc goes to the top of the list (once), the oldest drops off.
  void Remember(const std::filesystem::path& disc);
  void Forget(const std::filesystem::path& disc);
};

DiscHistory ParseDiscHistory(std::string_view text);
// An absent or unreadable file is an empty history.
DiscHistory LoadDiscHistory(const std::filesystem::path& file);
// Writes the whole file through a fresh file renamed over the old one; false
// when it could not be written (the old file then stays).
bool SaveDiscHistory(const std::filesystem::path& file, const DiscHistory& history);

}  // namespace quarnex
