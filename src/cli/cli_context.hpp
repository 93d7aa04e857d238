#pragma once
// What every command of quarnex-cli gets: its streams, the console UI seam,
// and the run context whose catalog is the disc, opened on first use.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/catalog_store.hpp"
#include "context/run_context.hpp"
#include "cli/console_ui.hpp"

namespace quarnex::cli {

struct CliContext {
  CliContext(std::ostream& o, std::ostream& e) : out(o), err(e), ui(e), run(ui) {}

  std::ostream& out;
  std::ostream& err;
  ConsoleUi ui;
  RunContext run;
  std::optional<std::string> discFolder;  // host folder that holds 00INDEX/
  char letter = 'D';

  // Maps the disc folder to the letter and opens the catalog; a disc that
  // cannot be opened ends the command with the shell's message (exit 1).
  CatalogStore& OpenDisc();
  // Prints a failure message (CP437 converted) and returns exit code 1.
  int Fail(const std::string& message);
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

}  // namespace quarnex::cli
