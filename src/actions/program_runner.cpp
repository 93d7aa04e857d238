#include "actions/program_runner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <system_error>

#include "common/dos_alias.hpp"
#include "common/text.hpp"
#include "common/ui_seam.hpp"
#include "platform/drive_map.hpp"
#include "platform/host_copy.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && UpperCase(text.substr(text.size() - suffix.size())) == suffix;
}

// The last component of a DOS path: what follows its last backslash, slash or colon.
std::string_view LastComponent(std::string_view dosPath) {
  const auto cut = dosPath.find_last_of("\\/:");
  return cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
}

std::optional<fs::path> ReadableFile(const DosSystem& dos, std::string_view dosPath) {
  const auto host = dos.ResolveExisting(dosPath);
  if (!host) return std::nullopt;
  struct stat st {};
  if (::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (::access(host->c_str(), R_OK) != 0) return std::nullopt;
  return host;
}

bool IsHostRunnable(const fs::path& host) { return ::access(host.c_str(), X_OK) == 0 && !IsDosExecutable(host); }

bool IsPlainWord(std::string_view text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (char c : text) {
    if (!IsPlainDosCharacter(c)) return false;
  }
  return true;
}

// DOSBox's shell takes an 8.3 name of plain characters as it is.
bool IsPlain83Name(std::string_view name) { return IsShortName(name); }

// "/S", "/X2": a switch of a DOS program.
bool IsPlainSwitch(std::string_view text) { return text.size() >= 2 && text[0] == '/' && IsPlainWord(text.substr(1), 8); }

// The folder goes into DOSBox's MOUNT line inside double quotes; its shell
// would still expand %...% and cannot quote a double quote.
bool IsMountableFolder(const fs::path& folder) {
  for (char c : folder.string()) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '"' || c == '%' || c == '<' || c == '>' || c == '|') return false;
  }
  return true;
}

bool IsDrivePath(const DosSystem& dos, std::string_view text) {
  return text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == ':' && dos.DriveFolder(text[0]).has_value();
}

std::optional<fs::path> ResolveArgument(const DosSystem& dos, std::string_view text) {
  if (auto host = dos.ResolveExisting(text)) return host;
  return dos.ResolveForCreate(text);
}

// A DOS path argument of a host program becomes its host path; the other
// arguments (switches, names, patterns) stay as they are.
std::string HostArgument(const DosSystem& dos, const std::string& argument) {
  if (!IsDrivePath(dos, argument)) return argument;
  if (const auto host = ResolveArgument(dos, argument)) return host->string();
  return argument;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// One word of the command line DOSBox runs, or nothing when it cannot be
// given there as it is.
std::optional<std::string> DosboxArgument(const DosSystem& dos, const std::string& argument,
                                          const fs::path& programFolder) {
  if (argument.find_first_of(":\\") != std::string::npos) {
    const auto host = ResolveArgument(dos, argument);
    if (!host || !SameFolder(host->parent_path(), programFolder)) return std::nullopt;
    const std::string name = host->filename().string();
    if (!IsPlain83Name(name)) return std::nullopt;
    return UpperCase(name);
  }
  if (IsPlain83Name(argument) || IsPlainSwitch(argument)) return argument;
  return std::nullopt;
}

PlanResult PlanDosbox(const DosSystem& dos, const DosCommand& command, const FoundProgram& found,
                      const fs::path& workingDirectory, const fs::path& dosbox,
                      const std::vector<std::string>& extraWords = {}) {
  PlanResult result;
  const fs::path folder = found.hostPath.parent_path();
  const std::string name = found.hostPath.filename().string();
  if (!IsPlain83Name(name) || !IsMountableFolder(folder)) return result;
  const auto absolute = dos.Absolute(command.program);
  char letter = absolute ? absolute->drive : 'C';
  if (letter == 'Z') letter = 'Y';  // DOSBox's own drive
  std::string line = UpperCase(name);
  for (const std::string& argument : command.arguments) {
    const auto word = DosboxArgument(dos, argument, folder);
    if (!word) return result;
    line += ' ';
    line += *word;
  }
  for (const std::string& word : extraWords) {
    line += ' ';
    line += word;
  }
  const std::string drive(1, letter);
  result.plan.program = dosbox;
  result.plan.arguments = {"-c", "MOUNT " + drive + " \"" + folder.string() + "\"", "-c", drive + ":", "-c", line,
                           "-c", "EXIT"};
  result.plan.workingDirectory = workingDirectory;
  result.plan.viaDosbox = true;
  result.outcome = PlanOutcome::Ready;
  return result;
}


// The start of a program already found (on the host or as a host copy).
PlanResult PlanFound(const DosSystem& dos, const DosCommand& command, const FoundProgram& found,
                     const fs::path& workingDirectory, const std::optional<fs::path>& dosbox) {
  if (found.kind == ProgramKind::DosExecutable) {
    if (!dosbox) return {};
    return PlanDosbox(dos, command, found, workingDirectory, *dosbox);
  }
  PlanResult result;
  result.outcome = PlanOutcome::Ready;
  result.plan.program = found.hostPath;
  result.plan.workingDirectory = workingDirectory;
  for (const std::string& argument : command.arguments) result.plan.arguments.push_back(HostArgument(dos, argument));
  return result;
}

// A program on a disc image: the image file itself, or NAME.COM,
// NAME.EXE or NAME.BAT for a name without extension.
std::optional<std::string> ImageProgram(const DosSystem& dos, std::string_view dosProgram) {
  auto isFile = [&](std::string_view path) {
    const auto entry = dos.ResolveOnImage(path);
    return entry && entry->node != nullptr && !entry->node->isDirectory;
  };
  if (dosProgram.empty()) return std::nullopt;
  if (isFile(dosProgram)) return std::string(dosProgram);
  if (LastComponent(dosProgram).find('.') != std::string_view::npos) return std::nullopt;
  for (const char* extension : {".COM", ".EXE", ".BAT"}) {
    std::string candidate = std::string(dosProgram) + extension;
    if (isFile(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

DosCommand ParseDosCommandLine(std::string_view line) {
  DosCommand command;
  std::size_t at = 0;
  bool first = true;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    std::string word(line.substr(start, at - start));
    if (first) {
      command.program = std::move(word);
      first = false;
    } else {
      command.arguments.push_back(std::move(word));
    }
  }
  return command;
}

bool IsDosExecutable(const fs::path& hostFile) {
  const std::string name = hostFile.filename().string();
  if (EndsWithNoCase(name, ".COM") || EndsWithNoCase(name, ".BAT")) return true;
  const int fd = ::open(hostFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, 2> magic{};
  const bool read = ::read(fd, magic.data(), magic.size()) == static_cast<ssize_t>(magic.size());
  ::close(fd);
  return read && ((magic[0] == 'M' && magic[1] == 'Z') || (magic[0] == 'Z' && magic[1] == 'M'));
}

std::optional<FoundProgram> FindProgram(const DosSystem& dos, std::string_view dosProgram) {
  if (dosProgram.empty()) return std::nullopt;
  const auto exact = ReadableFile(dos, dosProgram);
  if (exact && !IsDosExecutable(*exact)) return FoundProgram{*exact, ProgramKind::Host};
  if ((EndsWithNoCase(dosProgram, ".EXE") || EndsWithNoCase(dosProgram, ".COM")) &&
      LastComponent(dosProgram).size() > 4) {
    const auto bare = ReadableFile(dos, dosProgram.substr(0, dosProgram.size() - 4));
    if (bare && IsHostRunnable(*bare)) return FoundProgram{*bare, ProgramKind::Host};
  }
  if (exact) return FoundProgram{*exact, ProgramKind::DosExecutable};
  if (LastComponent(dosProgram).find('.') == std::string_view::npos) {
    for (const char* extension : {".COM", ".EXE", ".BAT"}) {
      const auto withExtension = ReadableFile(dos, std::string(dosProgram) + extension);
      if (!withExtension) continue;
      return FoundProgram{*withExtension,
                          IsDosExecutable(*withExtension) ? ProgramKind::DosExecutable : ProgramKind::Host};
    }
  }
  return std::nullopt;
}

PlanResult PlanLaunch(const DosSystem& dos, const DosCommand& command, const fs::path& workingDirectory,
                      const std::optional<fs::path>& dosbox) {
  const auto found = FindProgram(dos, command.program);
  if (!found) return {};
  return PlanFound(dos, command, *found, workingDirectory, dosbox);
}

std::optional<fs::path> FindDosbox(std::string_view hostPathList) {
  std::size_t start = 0;
  while (start <= hostPathList.size()) {
    std::size_t end = hostPathList.find(':', start);
    if (end == std::string_view::npos) end = hostPathList.size();
    const std::string_view folder = hostPathList.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') {
      const fs::path candidate = fs::path(std::string(folder)) / "dosbox";
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<fs::path> FindDosbox() {
  const char* path = std::getenv("PATH");
  return FindDosbox(path != nullptr ? std::string_view(path) : std::string_view("/usr/bin:/bin"));
}

ProgramRunner::ProgramRunner(DosSystem& dos, UiSeam& ui, ProcessLauncher& launcher, std::optional<fs::path> dosbox)
    : dos_(dos), ui_(ui), launcher_(launcher), dosbox_(std::move(dosbox)) {}

void ProgramRunner::ReportNotFound(std::string_view program) {
  ShowMessage(ui_, "Ext. program not found: " + std::string(program), "Error");
}

ProgramOutcome ProgramRunner::RunExternal(std::string_view command, std::string_view filePath, bool wait) {
  return RunProgramOnFile(ParseDosCommandLine(command), filePath, wait);
}

ProgramOutcome ProgramRunner::PlayGlFile(std::string_view filePath, bool wait) {
  const auto cut = filePath.rfind('\\');
  std::string program = cut == std::string_view::npos ? std::string() : std::string(filePath.substr(0, cut + 1));
  program += "GRASPRT.EXE";
  // Built from the file's path, so a blank in a mapped folder is no argument break.
  return RunProgramOnFile(DosCommand{std::move(program), {}}, filePath, wait);
}

ProgramOutcome ProgramRunner::RunProgramOnFile(const DosCommand& command, std::string_view filePath, bool wait) {
  auto found = FindProgram(dos_, command.program);
  // A program on a disc image has no host path: it runs from a private
  // copy, which lives as long as the program may run.
  std::optional<HostCopy> programCopy;
  if (!found) {
    if (const auto onImage = ImageProgram(dos_, command.program)) {
      programCopy = HostCopy::Make(dos_, *onImage);
      if (programCopy && programCopy->IsTemporary()) {
        if (IsDosExecutable(programCopy->Path())) {
          if (dosbox_) return RunImageProgram(command, std::move(*programCopy), filePath, wait);
        } else {
          std::error_code ec;
          fs::permissions(programCopy->Path(), fs::perms::owner_exec, fs::perm_options::add, ec);
          if (!ec) found = FoundProgram{programCopy->Path(), ProgramKind::Host};
        }
      }
    }
  }
  if (!found || (found->kind == ProgramKind::DosExecutable && !dosbox_)) {
    ReportNotFound(command.program);
    return ProgramOutcome::ProgramNotFound;
  }
  // The file's folder: "D:\PICS\CAT.GIF" gives D:\PICS, "D:\CAT.GIF" the root D:\.
  const auto cut = filePath.rfind('\\');
  std::string folder = cut == std::string_view::npos ? dos_.CurrentDirectory() : std::string(filePath.substr(0, cut));
  if (folder.empty() || (folder.size() == 2 && folder[1] == ':')) folder.push_back('\\');
  // A file on a disc image has no host path: the program gets a copy, in
  // whose folder it starts.
  std::optional<HostCopy> copy;
  std::optional<fs::path> hostFolder;
  std::string argument(filePath);
  if (dos_.ResolveOnImage(filePath)) {
    copy = HostCopy::Make(dos_, filePath);
    if (copy) {
      hostFolder = copy->Path().parent_path();
      argument = dos_.ToDosPath(copy->Path());
    }
  } else {
    hostFolder = dos_.ResolveExisting(folder);
  }
  std::error_code ec;
  if (!hostFolder || !fs::is_directory(*hostFolder, ec)) {
    ShowMessage(ui_, "There is a problem with accessing the file on your CD-ROM disc.", "Error",
                MessageIcon::Exclamation);
    return ProgramOutcome::DirectoryInaccessible;
  }
  DosCommand withFile = command;
  withFile.arguments.push_back(std::move(argument));
  const PlanResult planned = PlanFound(dos_, withFile, *found, *hostFolder, dosbox_);
  if (planned.outcome != PlanOutcome::Ready) {
    ReportNotFound(command.program);
    return ProgramOutcome::ProgramNotFound;
  }
  // A start in the file's folder leaves that drive at its root; the
  // current drive keeps its own directory.
  if (const auto absolute = dos_.Absolute(folder); absolute && absolute->drive != dos_.CurrentDrive()) {
    dos_.ResetDriveDirectory(absolute->drive);
  }
  const ProgramOutcome launched = launcher_.Launch(planned.plan, ShowMode::Maximized, wait);
  // A program that goes on running keeps its copies until this runner ends
  // (the program's end); one that was waited for is done with them now.
  if (launched == ProgramOutcome::Started) {
    if (copy && copy->IsTemporary()) liveCopies_.push_back(std::move(*copy));
    if (programCopy && programCopy->IsTemporary()) liveCopies_.push_back(std::move(*programCopy));
  }
  return launched;
}

// A DOS program on a disc image has no host folder to mount: it runs from a
// private copy, and the file it is given is copied beside it under an 8.3
// name, so DOSBox reaches both on the program's drive letter.
ProgramOutcome ProgramRunner::RunImageProgram(const DosCommand& command, HostCopy copy, std::string_view filePath,
                                              bool wait) {
  const fs::path folder = copy.Path().parent_path();
  std::error_code ec;
  std::optional<fs::path> source;
  std::optional<HostCopy> fileCopy;
  if (dos_.ResolveOnImage(filePath)) {
    fileCopy = HostCopy::Make(dos_, filePath);
    if (fileCopy) source = fileCopy->Path();
  } else {
    source = ReadableFile(dos_, filePath);
  }
  std::string fileName;
  if (source) {
    fileName = ShortName(source->filename().string());
    if (fileName == UpperCase(copy.Path().filename().string())) fileName = ShortName("FILE" + source->extension().string());
    if (!fs::copy_file(*source, folder / fileName, ec) || ec) source.reset();
  }
  if (!source) {
    ShowMessage(ui_, "There is a problem with accessing the file on your CD-ROM disc.", "Error",
                MessageIcon::Exclamation);
    return ProgramOutcome::DirectoryInaccessible;
  }
  fileCopy.reset();
  const PlanResult planned = PlanDosbox(dos_, command, FoundProgram{copy.Path(), ProgramKind::DosExecutable}, folder,
                                        *dosbox_, {fileName});
  if (planned.outcome != PlanOutcome::Ready) {
    ReportNotFound(command.program);
    return ProgramOutcome::ProgramNotFound;
  }
  const ProgramOutcome launched = launcher_.Launch(planned.plan, ShowMode::Maximized, wait);
  // The folder stays while a program nobody waits for may still use it.
  if (launched == ProgramOutcome::Started) liveCopies_.push_back(std::move(copy));
  return launched;
}

ProgramOutcome ProgramRunner::RunAndWait(const DosCommand& command, std::string_view dosWorkingDirectory) {
  const std::string folder = dosWorkingDirectory.empty() ? dos_.CurrentDirectory() : std::string(dosWorkingDirectory);
  const auto hostFolder = dos_.ResolveExisting(folder);
  std::error_code ec;
  if (!hostFolder || !fs::is_directory(*hostFolder, ec)) return ProgramOutcome::StartFailed;
  const PlanResult planned = PlanLaunch(dos_, command, *hostFolder, dosbox_);
  if (planned.outcome != PlanOutcome::Ready) return ProgramOutcome::ProgramNotFound;
  const ProgramOutcome launched = launcher_.Launch(planned.plan, ShowMode::Minimized, true);
  return launched == ProgramOutcome::Started ? ProgramOutcome::Ended : launched;
}

ProgramOutcome ProgramRunner::RunAndWait(std::string_view commandLine, std::string_view dosWorkingDirectory) {
  return RunAndWait(ParseDosCommandLine(commandLine), dosWorkingDirectory);
}

}  // namespace quarnex
