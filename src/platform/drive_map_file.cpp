#include "platform/drive_map_file.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "common/text.hpp"
#include "platform/dos_path.hpp"
#include "platform/file_replacement.hpp"

namespace quarnex {
namespace fs = std::filesystem;
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

DriveMapFile ParseDriveMap(std::string_view text) {
  DriveMapFile map;
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++number;
    if (line.empty() || line.front() == '#') continue;
    // "D=/folder" or "D:=/folder", blanks around "=" allowed; the folder is absolute.
    const std::size_t equals = line.find('=');
    std::string_view drive = equals == std::string_view::npos ? line : Trim(line.substr(0, equals));
    if (drive.size() == 2 && drive[1] == ':') drive.remove_suffix(1);
    const char letter = drive.size() == 1 ? UpperChar(drive[0]) : '\0';
    const std::string_view folder = equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
    if (letter < 'C' || letter > 'Z' || folder.empty() || folder.front() != '/') {
      map.skippedLines.push_back(number);
      continue;
    }
    map.folders[letter] = fs::path(std::string(folder)).lexically_normal();
  }
  return map;
}

DriveMapFile LoadDriveMap(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) {
    DriveMapFile map;
    map.unreadable = true;
    return map;
  }
  if (!in) {
    // An empty file reads nothing at all, which is no error.
    in.clear();
  }
  return ParseDriveMap(text.str());
}

namespace {

// The letter a "LETTER=folder" line names, '\0' for comments, blank lines
// and lines that were skipped.
char LetterOfLine(std::string_view line) {
  const DriveMapFile one = ParseDriveMap(line);
  return one.folders.empty() ? '\0' : one.folders.begin()->first;
}

}  // namespace

bool SaveDriveMap(const fs::path& file, const std::map<char, fs::path>& folders) {
  // The user's comments and the lines that were skipped stay where they
  // are; a file that is there but cannot be read is not replaced.
  std::string old;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    old = text.str();
  } else {
    old = "# Host folders of the drive letters, one LETTER=folder line each.\n";
  }
  std::string out;
  std::map<char, fs::path> left = folders;
  for (std::size_t pos = 0; pos < old.size();) {
    std::size_t end = old.find('\n', pos);
    if (end == std::string::npos) end = old.size();
    const std::string_view line = std::string_view(old).substr(pos, end - pos);
    pos = end + 1;
    const char letter = LetterOfLine(line);
    if (letter == '\0') {
      out.append(line).push_back('\n');
      continue;
    }
    // A letter's line takes its new folder; a letter without one loses it.
    if (const auto it = left.find(letter); it != left.end()) {
      out += std::string(1, letter) + '=' + it->second.string() + '\n';
      left.erase(it);
    }
  }
  for (const auto& [letter, folder] : left) out += std::string(1, letter) + '=' + folder.string() + '\n';

  auto replacement = FileReplacement::Begin(file);
  if (!replacement) return false;
  {
    std::ofstream stream(replacement->TempPath(), std::ios::binary | std::ios::trunc);
    stream << out;
    stream.flush();
    if (!stream) return false;  // the replacement removes its fresh file
  }
  return replacement->Commit();
}

std::string DriveMapReport(const DriveMapFile& map, const fs::path& file) {
  if (map.unreadable) return "The drive map " + file.string() + " could not be read; no folders were mapped from it.";
  if (map.skippedLines.empty()) return {};
  std::string lines;
  for (const int n : map.skippedLines) {
    if (!lines.empty()) lines += ", ";
    lines += std::to_string(n);
  }
  return "Lines of the drive map " + file.string() + " that name no drive letter and folder were skipped (" +
         (map.skippedLines.size() == 1 ? "line " : "lines ") + lines + "). Write them as D=/media/cdrom.";
}

DosStatus MapDriveKeepingHostRoot(DosSystem& dos, char letter, const fs::path& folder, std::string_view keep) {
  letter = UpperChar(letter);
  if (letter == dos.HostRootLetter()) {
    for (char free = 'Z'; free > 'C'; --free) {
      if (free == letter || keep.find(free) != std::string_view::npos || dos.DriveFolder(free)) continue;
      dos.MoveHostRoot(free);
      break;
    }
  }
  return dos.MapDrive(letter, folder);
}

void UnmapDriveKeepingHostRoot(DosSystem& dos, char letter) {
  letter = UpperChar(letter);
  if (letter == dos.HostRootLetter()) return;
  dos.UnmapDrive(letter);
  // C: without a folder of its own is the host root again.
  if (letter == 'C') dos.MoveHostRoot('C');
}

std::string RefusedDiscText(char letter, const fs::path& folder, std::string_view problem) {
  return std::string("The disc for ") + UpperChar(letter) + ": (" + folder.string() + ") was not used: " + std::string(problem);
}

std::string ApplyDriveMap(DosSystem& dos, const DriveMapFile& map) {
  std::string letters;
  for (const auto& entry : map.folders) letters += entry.first;
  std::string report;
  for (const auto& [letter, folder] : map.folders) {
    const DosStatus mapped = MapDriveKeepingHostRoot(dos, letter, folder, letters);
    if (mapped) continue;
    if (!report.empty()) report += "\r";
    report += RefusedDiscText(letter, folder, mapped.Message());
  }
  return report;
}

}  // namespace quarnex
