#include "cli/cli_main.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "cli/cli_context.hpp"
#include "cli/commands_archive.hpp"
#include "cli/commands_browse.hpp"
#include "cli/commands_hyper.hpp"
#include "cli/commands_media.hpp"
#include "cli/cp437.hpp"

namespace quarnex::cli {
namespace {

constexpr const char* kUnableToOpen =
    "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.";

constexpr const char* kUsage =
    "Usage: quarnex-cli [--disc DIR] [--letter L] COMMAND [ARGS...]\n"
    "\n"
    "Browse and search the catalog of a shareware CD-ROM from the command line.\n"
    "\n"
    "Options:\n"
    "  --disc DIR    host folder that holds the disc (the folder with 00INDEX/)\n"
    "  --letter L    CD-ROM drive letter the disc gets for this run (C to Z, default D)\n"
    "  --help        show this text\n"
    "\n"
    "Commands:\n"
    "  info                     counts, feature switches and HyperCache of the disc\n"
    "  categories               main categories and their sub categories with directory numbers\n"
    "  path RECNO               full DOS path of a catalog file\n"
    "  list DIRNO [--sort 1|2|3] [--descending]\n"
    "                           listing of a directory in a stored order\n"
    "  find PATTERN             File Find: files whose names match a DOS wildcard\n"
    "  descsearch TEXT          Description Search: files whose name or description holds TEXT\n"
    "  hyper QUERY [--first50]  HyperSearch (AND, OR, parentheses): listing of the files found\n"
    "  hyper QUERY --refs       reference numbers a HyperSearch finds (AND, OR, parentheses)\n"
    "                           listings also take --columns BITS (1 size, 2 date, 4 path),\n"
    "                           --chars N (width, default 80) and --recnos (record numbers only)\n"
    "  voc2wav VOCFILE WAVFILE  convert an 8-bit Sound Blaster VOC file into a WAV file\n"
    "  bmpinfo BMPFILE [--ppm OUT]  size and depth of a BMP picture; --ppm writes it as PPM\n"
    "  zipview RECNO [--hits R1,R2,...]\n"
    "                           contents list of an archive, hits (RefRecord numbers) starred\n"
    "  virus RECNO              virus information of an archive and the archives inside it\n"
    "\n"
    "Exit codes: 0 success, 1 failure (message on stderr), 2 bad usage.\n";

struct Command {
  const char* name;
  int (*run)(CliContext&, const Arguments&);
  bool printsOwnUsage = false;
};

// The file-format commands work on host files and need no disc.
int CommandVoc2Wav(CliContext& ctx, const Arguments& args) { return RunVoc2Wav(ctx.run, args, ctx.out, ctx.err); }
int CommandBmpInfo(CliContext& ctx, const Arguments& args) { return RunBmpInfo(ctx.run, args, ctx.out, ctx.err); }

constexpr Command kCommands[] = {
    {"info", CommandInfo},
    {"categories", CommandCategories},
    {"path", CommandPath},
    {"list", CommandList},
    {"find", CommandFind},
    {"descsearch", CommandDescSearch},
    {"hyper", CommandHyperSearch},
    {"zipview", CommandZipview},
    {"virus", CommandVirus},
    {"voc2wav", CommandVoc2Wav, true},
    {"bmpinfo", CommandBmpInfo, true},
};

int Usage(std::ostream& err, const std::string& problem) {
  if (!problem.empty()) err << "quarnex-cli: " << problem << '\n';
  err << kUsage;
  return kExitUsage;
}

}  // namespace

std::optional<long long> ParseNumber(const std::string& text, long long min, long long max) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool sign = i == 0 && text[i] == '-' && text.size() > 1;
    if (!sign && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  }
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value < min || value > max) return std::nullopt;
  return value;
}

CatalogStore& CliContext::OpenDisc() {
  CatalogStore& store = run.Catalog;
  if (store.IsCatalogOpen()) return store;
  if (discFolder) {
    // The disc wants the host root's letter: the host root makes room.
    if (letter == run.Dos.HostRootLetter()) run.Dos.MoveHostRoot(letter == 'Z' ? 'Y' : 'Z');
    run.Dos.MapDrive(letter, *discFolder);
  }
  if (run.Dos.DriveFolder(letter)) store.OpenCatalog(letter);
  if (!store.IsCatalogOpen()) {
    Fail(kUnableToOpen);
    throw CliExit{kExitFailure};
  }
  return store;
}

int CliContext::Fail(const std::string& message) {
  err << Cp437ToUtf8(message) << '\n';
  return kExitFailure;
}

std::optional<std::int32_t> FileRecordArgument(CliContext& ctx, const std::string& text, int* exitCode) {
  const auto number = ParseNumber(text, 0, 65535);
  if (!number) {
    ctx.err << "quarnex-cli: not a file record number: " << text << '\n';
    *exitCode = kExitUsage;
    return std::nullopt;
  }
  CatalogStore& store = ctx.OpenDisc();
  if (*number >= store.FileRecordCount()) {
    *exitCode = ctx.Fail("No file record " + text + " on this CD-ROM (it holds " +
                         std::to_string(store.FileRecordCount()) + ").");
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*number);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CliContext ctx(out, err);
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if (a == "--disc" || a == "--letter") {
      if (i + 1 >= args.size()) return Usage(err, a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--disc") {
        // A folder that is not there is found out when the disc is opened:
        // it is a disc that cannot be opened, like any other.
        ctx.discFolder = value;
      } else {
        const char l = value.size() == 1 ? static_cast<char>(value[0] & ~0x20) : '\0';
        if (l < 'C' || l > 'Z') return Usage(err, "--letter takes one drive letter from C to Z");
        ctx.letter = l;
      }
      continue;
    }
    if (!a.empty() && a[0] == '-') return Usage(err, "unknown option " + a);
    break;
  }
  if (i >= args.size()) return Usage(err, "no command given");
  const std::string command = args[i];
  const Arguments rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());

  const Command* found = nullptr;
  for (const Command& c : kCommands) {
    if (command == c.name) found = &c;
  }
  if (found == nullptr) return Usage(err, "unknown command " + command);

  // A read error on the open catalog ends the command with the run-time report.
  ctx.run.FatalIo = [&err](const IoError& e) {
    err << FormatIoErrorReport(e) << '\n';
    throw CliExit{kExitFailure};
  };
  int code = kExitOk;
  try {
    code = found->run(ctx, rest);
    if (code == kExitUsage && !found->printsOwnUsage) Usage(err, "bad arguments for " + command);
  } catch (const CliExit& exit) {
    code = exit.code;
  }
  out.flush();
  return code;
}

}  // namespace quarnex::cli
