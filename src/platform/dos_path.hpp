#pragma once
// DOS path texts: a drive letter, a colon, backslash-separated components.
// These helpers only work on the text; the drive map turns them into host paths.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

struct DosPath {
  char drive = 'C';                     // upper case
  std::vector<std::string> components;  // no ".", "..", or empty ones

  std::string Text() const;  // "D:\GAMES\PLAY.ZIP", "D:\" for the root
};

// True for 'A'..'Z' and 'a'..'z'.
bool IsDriveLetter(char c);

// Makes an absolute path from a text that may lack a drive or be relative to
// the drive's current directory. ".." at the root stays at the root, so the
// result never climbs above its drive. Returns nothing for texts that cannot
// be a DOS path (a bad drive letter, a NUL byte).
using DriveDirectories = std::array<std::vector<std::string>, 26>;  // per drive, A..Z
std::optional<DosPath> MakeAbsoluteDosPath(std::string_view text, char currentDrive,
                                           const DriveDirectories& currentDirs);

// Splits at backslashes (and slashes), dropping empty components.
std::vector<std::string> SplitDosComponents(std::string_view text);

}  // namespace quarnex
