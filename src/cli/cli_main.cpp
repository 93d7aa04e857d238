#include "cli/cli_main.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

#include "cli/cli_context.hpp"
#include "cli/commands_archive.hpp"
#include "cli/commands_browse.hpp"
#include "cli/commands_hyper.hpp"
#include "cli/commands_media.hpp"
#include "cli/commands_shelf.hpp"
#include "cli/help_texts.hpp"
#include "cli/host_terms.hpp"
#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"

#ifndef QUARNEX_VERSION
#define QUARNEX_VERSION "unknown"
#endif

namespace quarnex::cli {
namespace {

namespace fs = std::filesystem;

struct Command {
  const char* name;
  int (*run)(CliContext&, const Arguments&);
  const char* operands;  // their names, blank-separated
  const char* options;   // blank-separated; a final "=" marks one that takes a value
  bool needsDisc;
  const char* usage;     // the command's part of the usage line
  const char* help;
};

// The file-format commands work on host files and need no disc.
int CommandVoc2Wav(CliContext& ctx, const Arguments& args) {
  VocConversion outcome = VocConversion::Converted;
  int hostError = 0;
  const int code = RunVoc2Wav(ctx.run, args, ctx.out, ctx.err, &outcome, &hostError);
  if (code == kExitFailure) {
    if (outcome == VocConversion::CannotWrite && hostError != 0) {
      ctx.Note(args[1] + ": " + HostErrorText(hostError));
    } else if (std::string problem = ReadProblem(args[0]); !problem.empty()) {
      ctx.Note(args[0] + ": " + problem);
    } else if (outcome == VocConversion::OutputIsInput) {
      ctx.Note(args[1] + ": is the file " + args[0] + " itself; nothing was written");
    } else if (outcome == VocConversion::NotVoc) {
      ctx.Note(args[0] + ": not a Creative Voice File with 8-bit sound in it; nothing was written to " + args[1]);
    } else if (problem = WriteProblem(args[1]); !problem.empty()) {
      ctx.Note(args[1] + ": " + problem);
    }
  }
  return code;
}

int CommandBmpInfo(CliContext& ctx, const Arguments& args) {
  const int code = RunBmpInfo(ctx.run, args, ctx.out, ctx.err);
  if (code == kExitFailure) {
    // The picture is the operand that is not the value of --ppm.
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--ppm") {
        ++i;
      } else if (const std::string problem = ReadProblem(args[i]); !problem.empty()) {
        ctx.Note(args[i] + ": " + problem);
      }
    }
  }
  return code;
}

const Command kCommands[] = {
    {"info", CommandInfo, "", "", true, "info", kInfoHelp},
    {"categories", CommandCategories, "", "", true, "categories", kCategoriesHelp},
    {"path", CommandPath, "RECNO", "", true, "path RECNO", kPathHelp},
    {"list", CommandList, "DIRNO", "--sort= --descending --columns= --chars= --recnos", true,
     "list DIRNO [--sort 1|2|3] [--descending] [--columns BITS] [--chars N] [--recnos]", kListHelp},
    {"find", CommandFind, "PATTERN", "--columns= --chars= --recnos", true,
     "find PATTERN [--columns BITS] [--chars N] [--recnos]", kFindHelp},
    {"descsearch", CommandDescSearch, "TEXT", "--columns= --chars= --recnos", true,
     "descsearch TEXT [--columns BITS] [--chars N] [--recnos]", kDescSearchHelp},
    {"hyper", CommandHyperSearch, "QUERY", "--refs --first50 --columns= --chars= --recnos", true,
     "hyper QUERY [--refs] [--first50] [--columns BITS] [--chars N] [--recnos]", kHyperHelp},
    {"zipview", CommandZipview, "RECNO", "--hits=", true, "zipview RECNO [--hits R1,R2,...]", kZipviewHelp},
    {"virus", CommandVirus, "RECNO", "", true, "virus RECNO", kVirusHelp},
    {"check", CommandCheck, "", "", true, "check", kCheckHelp},
    {"voc2wav", CommandVoc2Wav, "VOCFILE WAVFILE", "", false, "voc2wav VOCFILE WAVFILE", kVoc2WavHelp},
    {"bmpinfo", CommandBmpInfo, "BMPFILE", "--ppm=", false, "bmpinfo BMPFILE [--ppm OUT]", kBmpInfoHelp},
};

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Checks the shape of a command's arguments: its options (and that those
// that take a value have one) and the number of its operands. Returns the
// problem, naming the argument, or "".
std::string ArgumentProblem(const Command& command, const Arguments& args) {
  const std::vector<std::string> operands = Words(command.operands);
  const std::vector<std::string> options = Words(command.options);
  std::size_t given = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
      bool known = false;
      bool takesValue = false;
      for (const std::string& o : options) {
        const bool valued = o.back() == '=';
        if ((valued ? o.substr(0, o.size() - 1) : o) == a) {
          known = true;
          takesValue = valued;
        }
      }
      if (!known) return "unknown option " + a;
      if (takesValue && ++i >= args.size()) return a + " needs a value";
      continue;
    }
    if (++given > operands.size()) {
      return operands.empty() ? "takes no arguments, not " + a : "unexpected argument " + a;
    }
  }
  if (given < operands.size()) return "missing " + operands[given];
  return "";
}

std::string CommandUsage(const Command& c) {
  return std::string(c.needsDisc ? "quarnex-cli [--disc DIR] [--index DIR] [--letter L] " : "quarnex-cli ") + c.usage;
}

int GeneralUsage(std::ostream& err, const std::string& problem) {
  if (!problem.empty()) err << "quarnex-cli: " << problem << '\n';
  err << kGeneralHelp;
  return kExitUsage;
}

// The size of a damaged file, and what it says about the records it should hold.
std::string ReadFailure(const std::string& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return ReadProblem(host);
  const auto size = static_cast<long long>(st.st_size);
  std::string text = "a read failed or ran past the end of the file (" + std::to_string(size) + " bytes";
  const std::string name = fs::path(host).filename().string();
  const struct {
    const char* file;
    long long size;
    const char* record;
  } records[] = {{"0CDDIR.DAT", 119, "DirRecords"}, {"0CDINDEX.DAT", 83, "FileRecords"}, {"0CDSORT.DAT", 2, "entries"}};
  for (const auto& r : records) {
    std::string upper = name;
    for (char& ch : upper) ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    if (upper == r.file && size % r.size != 0) {
      text += ", not a whole number of " + std::to_string(r.size) + "-byte " + r.record;
    }
  }
  return text + "); 'quarnex-cli check' lists what is damaged";
}

std::string DescribeIoError(const DosSystem& dos, const IoError& e) {
  // A file on a disc image has no host path of its own: the image is named.
  if (const auto onImage = dos.ResolveOnImage(e.file)) {
    const std::string where = onImage->image->File().string() + ": " + e.file.substr(e.file.find(':') + 1);
    if (onImage->node == nullptr) return where + ": not in the image";
    return where + ": a read failed or ran past the end of the file (" + std::to_string(onImage->node->size) +
           " bytes in the image, which holds " + std::to_string(onImage->image->ImageSize()) +
           "); 'quarnex-cli check' lists what is damaged";
  }
  const std::string host = HostPathText(dos, e.file);
  if (e.code == kIoDiskRead) return host + ": " + ReadFailure(host);
  const std::string problem = ReadProblem(host);
  return host + ": " + (problem.empty() ? "cannot be opened" : problem);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliOptions& options) {
  CliContext ctx(out, err, options);
  std::set<std::string> givenOnce;
  bool overShelf = false;
  std::vector<std::string> leading;  // the options a search over the shelf passes on
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kGeneralHelp;
      return kExitOk;
    }
    if (a == "--version") {
      out << "quarnex-cli " << QUARNEX_VERSION << '\n';
      return kExitOk;
    }
    if (a == "--shelf") {
      overShelf = true;
      continue;
    }
    if (a == "--disc" || a == "--letter" || a == "--index") {
      if (i + 1 >= args.size()) return GeneralUsage(err, a + " needs a value");
      // One run opens one disc: a second value would silently win.
      if (!givenOnce.insert(a).second) return GeneralUsage(err, a + " given twice (one run opens one disc)");
      const std::string& value = args[++i];
      if (a == "--letter") leading.insert(leading.end(), {a, value});
      if (a == "--disc") {
        // A folder that is not there is found out when the disc is opened:
        // it is a disc that cannot be opened, like any other.
        ctx.discFolder = value;
      } else if (a == "--index") {
        ctx.indexFolder = value;
      } else {
        const char l = value.size() == 1 ? static_cast<char>(value[0] & ~0x20) : '\0';
        if (l < 'C' || l > 'Z') return GeneralUsage(err, "--letter takes one drive letter from C to Z, not " + value);
        ctx.letter = l;
      }
      continue;
    }
    if (!a.empty() && a[0] == '-') return GeneralUsage(err, "unknown option " + a);
    break;
  }
  if (i >= args.size()) return GeneralUsage(err, "no command given");
  if (ctx.indexFolder && !ctx.discFolder) return GeneralUsage(err, "--index needs --disc (the disc whose index it is)");
  const std::string name = args[i];
  const Arguments rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  if (name == "shelf") {
    if (overShelf || ctx.discFolder) return GeneralUsage(err, "shelf takes no --disc or --shelf");
    return RunShelfCommand(rest, out, err, options);
  }
  if (overShelf) {
    if (ctx.discFolder) return GeneralUsage(err, "--shelf searches every disc of the shelf; give no --disc with it");
    if (name != "find" && name != "descsearch" && name != "hyper") {
      return GeneralUsage(err, "--shelf goes with find, descsearch or hyper, not " + name);
    }
    for (const std::string& a : rest) {
      if (a == "--help" || a == "-h") overShelf = false;  // the command's own help
    }
    if (overShelf) return RunShelfSearch(leading, name, rest, out, err, options);
  }

  const Command* found = nullptr;
  for (const Command& c : kCommands) {
    if (name == c.name) found = &c;
  }
  if (found == nullptr) return GeneralUsage(err, "unknown command " + name);
  ctx.commandName = found->name;
  ctx.commandUsage = CommandUsage(*found);
  for (const std::string& a : rest) {
    if (a == "--help" || a == "-h") {
      out << "Usage: " << ctx.commandUsage << "\n\n" << found->help;
      return kExitOk;
    }
  }
  if (const std::string problem = ArgumentProblem(*found, rest); !problem.empty()) return ctx.Usage(problem);

  // A read error on the open catalog ends the command with the run-time
  // report, and a line that says which host file it was.
  ctx.run.FatalIo = [&err, &ctx](const IoError& e) {
    err << FormatIoErrorReport(e) << '\n';
    if (!e.file.empty()) err << OwnLine(DescribeIoError(ctx.run.Dos, e)) << '\n';
    throw CliExit{kExitFailure};
  };
  int code = kExitOk;
  try {
    code = found->run(ctx, rest);
  } catch (const CliExit& exit) {
    code = exit.code;
  }
  out.flush();
  return code;
}

}  // namespace quarnex::cli
