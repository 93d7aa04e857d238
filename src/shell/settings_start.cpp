#include "shell/settings_start.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/text.hpp"
#include "platform/dos_environment.hpp"
#include "platform/dos_files.hpp"
#include "platform/dos_path.hpp"
#include "platform/drive_map.hpp"
#include "platform/user_folders.hpp"
#include "settings/settings.hpp"

namespace quarnex {
namespace {

bool FitsCopyPath(const std::string& path) { return !path.empty() && path.size() <= kCopyPathLength; }

// Where copies go when the program directory cannot take them.
std::string FallbackCopyPath(const DosSystem& dos) {
  const std::string comspec = DosGetEnv(dos, "COMSPEC");
  if (comspec.size() >= 2 && IsDriveLetter(comspec[0]) && comspec[1] == ':') return comspec.substr(0, 2) + "\\";

  // A Linux session normally has no COMSPEC; the home folder is the place a
  // person expects their copies to land.
  const std::string home = DosGetEnv(dos, "HOME");
  if (!home.empty() && home.front() == '/') {
    const std::string path = AddBackslash(dos.ToDosPath(home));
    if (FitsCopyPath(path)) return path;
  }
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (!ec) {
    const std::string path = AddBackslash(dos.ToDosPath(temp));
    if (FitsCopyPath(path)) return path;
  }
  return std::string(1, dos.HostRootLetter()) + ":\\";
}

}  // namespace

bool PassesWriteTest(const DosSystem& dos, std::string_view directory) {
  const std::string path = AddBackslash(directory) + std::string(kWriteTestFileName);
  auto file = DosFile::Open(dos, path, DosFile::Mode::CreateTruncate);
  if (!file) return false;
  file->Close();
  DeleteFile(dos, path);
  return true;
}

void DeriveStartValues(RunContext& run, std::string_view programDirectory) {
  Settings& s = run.Settings;
  const DosSystem& dos = run.Dos;
  const auto absolute = dos.Absolute(programDirectory);

  s.DriveIndex = kDefaultDriveIndex;
  if (absolute && absolute->drive >= 'C' && absolute->drive <= 'Z') {
    s.DriveIndex = static_cast<std::uint16_t>(absolute->drive - 'C');
  }

  // Copies go where a person looks for what they fetched: the download
  // folder, else the home folder; the program directory (hidden on Linux)
  // only when neither takes files. A directory too long for the field could
  // only be stored cut, and a cut path names some other place; such a
  // directory counts as not writable.
  std::vector<std::string> candidates;
  if (const auto downloads = UserFolder("DOWNLOAD")) candidates.push_back(AddBackslash(dos.ToDosPath(*downloads)));
  if (const auto home = HomeFolder()) candidates.push_back(AddBackslash(dos.ToDosPath(*home)));
  candidates.push_back(absolute ? AddBackslash(absolute->Text()) : std::string());
  for (const std::string& directory : candidates) {
    if (FitsCopyPath(directory) && PassesWriteTest(dos, directory)) {
      s.CopyPath.Assign(directory);
      return;
    }
  }
  s.CopyPath.Assign(FallbackCopyPath(dos));
}

}  // namespace quarnex
