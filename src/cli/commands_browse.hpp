#pragma once
// quarnex-cli's listing commands: list, find, descsearch and hyper. Each
// prints the display lines of the browse listing it builds (or, with
// --recnos, the FileRecord number of each listed file).
#include "cli/cli_context.hpp"

namespace quarnex::cli {

int CommandList(CliContext& ctx, const Arguments& args);
int CommandFind(CliContext& ctx, const Arguments& args);
int CommandDescSearch(CliContext& ctx, const Arguments& args);
// hyper QUERY: the listing form, and --refs through RunHyperRefs.
int CommandHyperSearch(CliContext& ctx, const Arguments& args);

}  // namespace quarnex::cli
