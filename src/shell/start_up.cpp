#include "shell/start_up.hpp"

#include "platform/index_folder.hpp"
#include "platform/program_directory.hpp"
#include "settings/settings_file.hpp"
#include "shell/settings_start.hpp"

namespace quarnex {
namespace {

void AddReport(ShellContext& ctx, const std::string& text) {
  if (text.empty()) return;
  if (!ctx.startReport.empty()) ctx.startReport += "\r\r";
  ctx.startReport += text;
}

}  // namespace

ShellRun::ShellRun(UiSeam& frontEnd, StartOptions options)
    : run_(ui_, 768),
      ui_(frontEnd, run_, options.programFolder),
      context_{run_, ui_, std::move(options.programFolder), std::move(options.disc), {}, {}, {}} {}

void PrepareRun(ShellContext& ctx) {
  ResetSettings(ctx.run.Settings);

  if (const DosStatus made = EnsureProgramDirectory(ctx.programFolder); !made) {
    AddReport(ctx, "The program directory " + ctx.programFolder.string() + " could not be created (" +
                       made.Message() + "); settings cannot be saved.");
  }
  ctx.driveMap = LoadDriveMap(ctx.DriveMapPath());
  AddReport(ctx, DriveMapReport(ctx.driveMap, ctx.DriveMapPath()));
  AddReport(ctx, ApplyDriveMap(ctx.run.Dos, ctx.driveMap));
  // Bare file names (the settings file, local index copies) are found here.
  const std::string programDir = ctx.ProgramDosDirectory();
  ctx.run.Dos.ChangeDirectory(programDir, true);

  DeriveStartValues(ctx.run, programDir);
  // The host root is no CD-ROM drive: a program directory there keeps D:,
  // as one on a floppy drive does.
  const auto absolute = ctx.run.Dos.Absolute(programDir);
  if (absolute && absolute->drive == ctx.run.Dos.HostRootLetter()) ctx.run.Settings.DriveIndex = kDefaultDriveIndex;

  ApplyDefaults(ctx.run.Settings);
}

void LoadRunSettings(ShellContext& ctx) {
  const std::string programDir = ctx.ProgramDosDirectory();
  if (FileExists(ctx.run.Dos, SettingsFilePath(programDir))) {
    LoadSettings(ctx.run.Settings, ctx.run.Dos, programDir, ctx.ui, kMainWindow);
  }
  if (ctx.disc) {
    // A refused image is told with the start report; the letter keeps what
    // the drive map gave it, and the catalog's retry follows as for any disc
    // without an index.
    const char letter = DriveLetterOf(ctx.run.Settings.DriveIndex);
    const auto previous = ctx.run.Dos.DriveFolder(letter);
    if (const DosStatus mapped = MapDriveKeepingHostRoot(ctx.run.Dos, letter, *ctx.disc, ctx.MappedLetters());
        !mapped) {
      if (previous) MapDriveKeepingHostRoot(ctx.run.Dos, letter, *previous, ctx.MappedLetters());
      AddReport(ctx, RefusedDiscText(letter, *ctx.disc, mapped.Message()));
    } else if (const DosStatus used = ctx.index ? UseIndexFolder(ctx.run.Dos, letter, *ctx.index) : DosStatus();
               !used) {
      // The disc stays; its own index, if it has one, is what opens.
      AddReport(ctx, "The index " + ctx.index->string() + " was not used: " + used.Message());
    }
  }
}

}  // namespace quarnex
