/*
 * Turns a DOS path text into a drive letter and a component list by text work alone.
 * SplitDosComponents cuts the text, Apply folds the parts into a starting directory, and
 * MakeAbsoluteDosPath picks the drive and that start. Text writes the result back out, with the
 * backslash after the colon even for a root.
 */
#include "platform/dos_path.hpp"

namespace quarnex {

std::string DosPath::Text() const {
  std::string out;
  out.push_back(drive);
  out += ":\\";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) out.push_back('\\');
    out += components[i];
  }
  return out;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::vector<std::string> SplitDosComponents(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

namespace {

void Apply(std::vector<std::string>& into, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!into.empty()) into.pop_back();
      continue;
    }
    into.push_back(part);
  }
}

}  // namespace

std::optional<DosPath> MakeAbsoluteDosPath(std::string_view text, char currentDrive,
                                           const DriveDirectories& currentDirs) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  DosPath path;
  path.drive = static_cast<char>(currentDrive & ~0x20);
  if (text.size() >= 2 && text[1] == ':') {
    if (!IsDriveLetter(text[0])) return std::nullopt;
    path.drive = static_cast<char>(text[0] & ~0x20);
    text.remove_prefix(2);
  } else if (text.find(':') != std::string_view::npos) {
    return std::nullopt;
  }
  const bool rooted = !text.empty() && (text[0] == '\\' || text[0] == '/');
  // Each drive has its own starting directory: with UTIL current on D, the text D:GAMES becomes
  // D:\UTIL\GAMES even while C is the current drive. The index needs an upper-case letter, hence
  // the cleared case bit above.
  if (!rooted) path.components = currentDirs[static_cast<std::size_t>(path.drive - 'A')];
  Apply(path.components, SplitDosComponents(text));
  return path;
}

}  // namespace quarnex
