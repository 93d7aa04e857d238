#pragma once
// What every command of quarnex-cli gets: its streams, the console UI seam,
// and the run context whose catalog is the disc, opened on first use.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/catalog_store.hpp"
#include "context/run_context.hpp"
#include "cli/cli_main.hpp"
#include "cli/console_ui.hpp"

namespace quarnex::cli {

struct CliContext {
  CliContext(std::ostream& o, std::ostream& e, CliOptions opts = {})
      : out(o), err(e), ui(e), run(ui), options(std::move(opts)) {}

  std::ostream& out;
  std::ostream& err;
  ConsoleUi ui;
  RunContext run;
  CliOptions options;
  std::optional<std::string> discFolder;  // host folder that holds 00INDEX/
  std::optional<std::string> indexFolder; // --index: the disc's 00INDEX/ kept apart from it
  char letter = 'D';
  // The command being run: its name and its usage line.
  std::string commandName;
  std::string commandUsage;

  // Maps the disc folder to the letter and makes the program directory the
  // current directory, where local copies are looked for.
  void PrepareDisc();
  // PrepareDisc, then opens the catalog; a disc that cannot be opened ends
  // the command with the shell's message and what the host says (exit 1).
  CatalogStore& OpenDisc();
  // The catalog's paths as opening would locate them, local copies
  // included, without opening anything; each local copy is named on err.
  CatalogPaths LocateCatalog();

  // Prints a failure message (CP437 converted) and returns exit code 1.
  int Fail(const std::string& message);
  // The same with a second line in host terms.
  int Fail(const std::string& message, const std::string& hostLine);
  // Prints "quarnex-cli: text" on err.
  void Note(const std::string& text);
  // A usage error of the command: the problem with its argument, then the
  // command's usage. Returns exit code 2.
  int Usage(const std::string& problem);

  // Text typed on the command line (a search text, a query), converted from
  // the locale's character set into the disc's (CP437). A character that
  // CP437 cannot hold, or a text longer than maxLength, is a usage error:
  // then nothing is returned and *exitCode is set.
  std::optional<std::string> TypedText(const std::string& argument, const std::string& what, std::size_t maxLength,
                                       const std::string& field, int* exitCode);

  // Why the catalog on the letter could not be opened, for the second line.
  void ExplainUnopenedDisc(const CatalogPaths& paths);

 private:
  void NameLocalCopies(const std::vector<std::string>& dosPaths, const CatalogPaths& paths);
  bool prepared_ = false;
  bool localCopies_ = false;  // the program directory exists and is current
};

// A command's arguments after the command word.
using Arguments = std::vector<std::string>;

// Parses a whole decimal number in [min, max]; nothing for anything else.
std::optional<long long> ParseNumber(const std::string& text, long long min, long long max);

// Reads a FileRecord number argument: a usage error (exit 2) for a text that
// is no number, a failure (exit 1) for one the file table does not hold.
// Returns the record number, or sets *exitCode.
std::optional<std::int32_t> FileRecordArgument(CliContext& ctx, const std::string& text, int* exitCode);

int CommandInfo(CliContext& ctx, const Arguments& args);
int CommandCategories(CliContext& ctx, const Arguments& args);
int CommandPath(CliContext& ctx, const Arguments& args);
int CommandCheck(CliContext& ctx, const Arguments& args);

}  // namespace quarnex::cli
