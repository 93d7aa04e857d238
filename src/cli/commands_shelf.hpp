#pragma once
// The shelf from the command line: `shelf list|add|remove` and the searches
// of `--shelf find|descsearch|hyper`, which run the one-disc command on every
// disc of the shelf in turn.
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_main.hpp"

namespace quarnex::cli {

// `quarnex-cli shelf ACTION [PATH...]`; args are those after "shelf".
int RunShelfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const CliOptions& options);

// `quarnex-cli [--letter L] --shelf COMMAND ARGS...`: the command's output
// on each reachable disc, each line prefixed with the disc's label and ": ".
// leading holds the options before the command (--letter), command the
// command's name and args what follows it.
int RunShelfSearch(const std::vector<std::string>& leading, const std::string& command,
                   const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliOptions& options);

}  // namespace quarnex::cli
