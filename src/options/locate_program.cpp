#include "options/locate_program.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/text.hpp"
#include "platform/drive_map.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kPathValueLength = 255;

// A file that can be opened for reading; a folder of that name is none.
bool ProgramFileExists(const DosSystem& dos, const std::string& dosPath) {
  const auto host = dos.ResolveExisting(dosPath);
  if (!host) return false;
  std::error_code ec;
  return !std::filesystem::is_directory(*host, ec) && ::access(host->c_str(), R_OK) == 0;
}

// X.EXE and X.COM also name the host program x, as the runner starts it.
bool ProgramExists(const DosSystem& dos, const std::string& dosPath) {
  if (ProgramFileExists(dos, dosPath)) return true;
  if (dosPath.size() < 5) return false;
  const std::string ext = UpperCase(std::string_view(dosPath).substr(dosPath.size() - 4));
  if (ext != ".EXE" && ext != ".COM") return false;
  const auto host = dos.ResolveExisting(dosPath.substr(0, dosPath.size() - 4));
  std::error_code ec;
  return host && std::filesystem::is_regular_file(*host, ec) && ::access(host->c_str(), X_OK) == 0;
}

std::string Joined(const std::string& program, const std::string& extension, std::string_view arguments) {
  return program + extension + " " + std::string(arguments);
}

}  // namespace

bool TryProgramExtensions(const DosSystem& dos, std::string_view programPath, std::string& extension) {
  const std::string name(programPath);
  const auto lastSlash = name.find_last_of('\\');
  const bool hasDot = name.find('.', lastSlash == std::string::npos ? 0 : lastSlash) != std::string::npos;
  if (hasDot && ProgramExists(dos, name)) {
    extension.clear();
    return true;
  }
  for (const char* ext : {".EXE", ".COM", ".BAT"}) {
    if (ProgramExists(dos, name + ext)) {
      extension = ext;
      return true;
    }
  }
  return false;
}

bool LocateProgram(const DosSystem& dos, std::string_view dosPath, std::string& text) {
  const auto blank = text.find(' ');
  std::string typedProgram = text.substr(0, blank);
  // A host path (/usr/bin/display) is taken in its DOS form, which names the
  // same file and is what the runner reads.
  if (!typedProgram.empty() && typedProgram.front() == '/') typedProgram = dos.ToDosPath(typedProgram);
  const std::string program = UpperCase(typedProgram);
  std::string_view arguments;
  if (blank != std::string::npos) {
    arguments = std::string_view(text).substr(blank + 1);
    while (!arguments.empty() && arguments.front() == ' ') arguments.remove_prefix(1);
  }
  if (program.empty()) return false;

  std::string extension;
  if (program.find('\\') != std::string::npos) {
    if (program.find('.') != std::string::npos) {
      if (!ProgramExists(dos, program)) return false;
      text = program + (blank == std::string::npos ? "" : text.substr(blank));
      return true;
    }
    if (!TryProgramExtensions(dos, program, extension)) return false;
    text = Joined(program, extension, arguments);
    return true;
  }

  std::vector<std::string> dirs{dos.CurrentDirectory()};
  const std::string_view value = dosPath.substr(0, kPathValueLength);
  for (std::size_t at = 0; at <= value.size();) {
    const auto semi = std::min(value.find(';', at), value.size());
    if (semi > at) dirs.emplace_back(value.substr(at, semi - at));
    at = semi + 1;
  }
  for (const std::string& dir : dirs) {
    const std::string candidate = AddBackslash(UpperCase(dir)) + program;
    if (TryProgramExtensions(dos, candidate, extension)) {
      text = Joined(candidate, extension, arguments);
      return true;
    }
  }
  return false;
}

}  // namespace quarnex
