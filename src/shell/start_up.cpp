#include "shell/start_up.hpp"

#include "platform/program_directory.hpp"
#include "shell/settings_file.hpp"
#include "shell/settings_start.hpp"

namespace quarnex {
namespace {

void AddReport(ShellContext& ctx, const std::string& text) {
  if (text.empty()) return;
  if (!ctx.startReport.empty()) ctx.startReport += "\r\r";
  ctx.startReport += text;
}

std::string MappedLetters(const DriveMapFile& map) {
  std::string letters;
  for (const auto& entry : map.folders) letters += entry.first;
  return letters;
}

}  // namespace

ShellRun::ShellRun(DosSystem& dos, Settings& settings, UiSeam& frontEnd, StartOptions options)
    : ui_(frontEnd, dos, settings, options.programFolder),
      store_(ui_, 768),
      context_{dos, settings, ui_, store_, std::move(options.programFolder), std::move(options.disc), {}, {}} {}

void PrepareRun(ShellContext& ctx) {
  ResetSettings();

  std::error_code ec;
  if (!EnsureProgramDirectory(ctx.programFolder, &ec)) {
    AddReport(ctx, "The program directory " + ctx.programFolder.string() + " could not be created (" + ec.message() +
                       "); settings cannot be saved.");
  }
  ctx.driveMap = LoadDriveMap(ctx.DriveMapPath());
  AddReport(ctx, DriveMapReport(ctx.driveMap, ctx.DriveMapPath()));
  ApplyDriveMap(ctx.dos, ctx.driveMap);
  // Bare file names (the settings file, local index copies) are found here.
  const std::string programDir = ctx.ProgramDosDirectory();
  ctx.dos.ChangeDirectory(programDir, true);

  DeriveStartValues(programDir);
  // The host root is no CD-ROM drive: a program directory there keeps D:,
  // as one on a floppy drive does.
  const auto absolute = ctx.dos.Absolute(programDir);
  if (absolute && absolute->drive == ctx.dos.HostRootLetter()) ctx.settings.DriveIndex = kDefaultDriveIndex;

  ApplyDefaults();
}

void LoadRunSettings(ShellContext& ctx) {
  const std::string programDir = ctx.ProgramDosDirectory();
  if (FileExists(SettingsFilePath(programDir))) LoadSettings(programDir, ctx.ui, kMainWindow);
  if (ctx.disc) {
    MapDriveKeepingHostRoot(ctx.dos, DriveLetterOf(ctx.settings.DriveIndex), *ctx.disc, MappedLetters(ctx.driveMap));
  }
}

}  // namespace quarnex
