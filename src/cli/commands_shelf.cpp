#include "cli/commands_shelf.hpp"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "cli/cli_context.hpp"
#include "common/cp437.hpp"
#include "platform/program_directory.hpp"
#include "shelf/shelf.hpp"
#include "shelf/shelf_add.hpp"

namespace quarnex::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kShelfUsage = "Usage: quarnex-cli shelf list\n"
                                    "       quarnex-cli shelf add DISC...\n"
                                    "       quarnex-cli shelf remove DISC...\n";

int ShelfUsage(std::ostream& err, const std::string& problem) {
  err << "quarnex-cli shelf: " << problem << '\n' << kShelfUsage << "Try 'quarnex-cli shelf --help' for more.\n";
  return kExitUsage;
}

// Reads the shelf; problems with its lines are named once. An unreadable
// file ends the command, so that it is never rewritten from nothing.
bool LoadShelf(const fs::path& file, Shelf* shelf, std::ostream& err) {
  ShelfRead read = ReadShelf(file);
  if (read.Status == ShelfReadStatus::Unreadable) {
    err << "quarnex-cli: " << read.Error << '\n';
    return false;
  }
  for (const ShelfProblem& p : read.Problems) {
    err << "quarnex-cli: " << file.string() << ", line " << p.Line << ": " << p.Text << '\n';
  }
  *shelf = std::move(read.Contents);
  return true;
}

int List(const Shelf& shelf, std::ostream& out) {
  for (const ShelfDisc& d : shelf.Discs) {
    out << d.Label << '\t' << (d.FileCount < 0 ? std::string("?") : std::to_string(d.FileCount)) << '\t'
        << (d.LastOpened.empty() ? std::string("never") : d.LastOpened) << '\t'
        << (IsReachable(d) ? "reachable" : "unreachable") << '\t' << d.Location << '\t' << d.Description << '\n';
  }
  return kExitOk;
}

}  // namespace

int RunShelfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const CliOptions& /*options*/) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      out << kShelfUsage
          << "\nThe shelf is the list of discs that one search can run over (quarnex-cli --shelf find,\n"
             "descsearch or hyper). It is kept in QRNSHELF.TXT in the program directory.\n"
             "  list           one line a disc, tab-separated: label, files, last opened,\n"
             "                 reachable or unreachable, location, description\n"
             "  add DISC...    put discs (folders or disc images) on the shelf; a folder that\n"
             "                 holds disc images but no index of its own adds every image in it\n"
             "  remove DISC... take discs off the shelf (the discs themselves are not touched)\n";
      return kExitOk;
    }
  }
  if (args.empty()) return ShelfUsage(err, "no action given");
  const std::string& action = args[0];
  const std::vector<std::string> paths(args.begin() + 1, args.end());
  if (action != "list" && action != "add" && action != "remove") return ShelfUsage(err, "unknown action " + action);
  if (action == "list" && !paths.empty()) return ShelfUsage(err, "list takes no arguments, not " + paths[0]);
  if (action != "list" && paths.empty()) return ShelfUsage(err, action + " needs a disc");

  const fs::path home = ProgramDirectory();
  const fs::path file = ShelfFile(home);
  Shelf shelf;
  if (!LoadShelf(file, &shelf, err)) return kExitFailure;
  if (action == "list") return List(shelf, out);

  int code = kExitOk;
  if (action == "remove") {
    for (const std::string& p : paths) {
      if (!shelf.Remove(ShelfLocation(p))) {
        err << "quarnex-cli: " << p << ": is not on the shelf\n";
        code = kExitFailure;
      }
    }
  } else {
    std::vector<std::string> discs;
    for (const std::string& p : paths) {
      const std::vector<std::string> named = DiscsNamedBy(p);
      discs.insert(discs.end(), named.begin(), named.end());
    }
    for (std::size_t i = 0; i < discs.size(); ++i) {
      if (discs.size() > 1) err << "quarnex-cli: [" << i + 1 << '/' << discs.size() << "] " << discs[i] << '\n';
      std::string problem;
      std::optional<ShelfDisc> described = DescribeShelfDisc(discs[i], &problem);
      if (!described) {
        err << "quarnex-cli: " << problem << "; not put on the shelf\n";
        code = kExitFailure;
        continue;
      }
      ShelfDisc& disc = *described;
      if (const ShelfDisc* known = shelf.Find(disc.Location)) disc.LastOpened = known->LastOpened;
      shelf.AddOrUpdate(disc);
    }
  }
  if (const DosStatus made = EnsureProgramDirectory(home); !made) {
    err << "quarnex-cli: " << home.string() << ": " << made.Message() << '\n';
    return kExitFailure;
  }
  std::string problem;
  if (!WriteShelf(file, shelf, &problem)) {
    err << "quarnex-cli: " << problem << '\n';
    return kExitFailure;
  }
  return code;
}

int RunShelfSearch(const std::vector<std::string>& leading, const std::string& command,
                   const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliOptions& options) {
  const fs::path file = ShelfFile(ProgramDirectory());
  Shelf shelf;
  if (!LoadShelf(file, &shelf, err)) return kExitFailure;
  if (shelf.Discs.empty()) {
    err << "quarnex-cli: the shelf is empty; put discs on it with 'quarnex-cli shelf add DISC...'\n";
    return kExitFailure;
  }
  int code = kExitOk;
  for (const ShelfDisc& disc : shelf.Discs) {
    const std::string label = disc.Label.empty() ? disc.Location : disc.Label;
    if (!IsReachable(disc)) {
      err << "quarnex-cli: " << label << ": " << disc.Location << " is not reachable; skipped\n";
      code = kExitFailure;
      continue;
    }
    std::vector<std::string> one = leading;
    one.insert(one.end(), {"--disc", disc.Location, command});
    one.insert(one.end(), args.begin(), args.end());
    std::ostringstream discOut, discErr;
    const int discCode = RunCli(one, discOut, discErr, options);
    if (discCode == kExitUsage) {
      // The same words are wrong for every disc: said once, and the end.
      err << discErr.str();
      return kExitUsage;
    }
    std::istringstream lines(discOut.str());
    for (std::string line; std::getline(lines, line);) out << label << ": " << line << '\n';
    std::istringstream notes(discErr.str());
    for (std::string line; std::getline(notes, line);) err << label << ": " << line << '\n';
    if (discCode != kExitOk) code = kExitFailure;
  }
  return code;
}

}  // namespace quarnex::cli
