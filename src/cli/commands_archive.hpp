#pragma once
// quarnex-cli zipview and virus: an archive's contents list and its virus
// information, as the archive dialog and the virus window show them.
#include "cli/cli_context.hpp"

namespace quarnex::cli {

// zipview RECNO [--hits R1,R2,...]
int CommandZipview(CliContext& ctx, const Arguments& args);
// virus RECNO
int CommandVirus(CliContext& ctx, const Arguments& args);

}  // namespace quarnex::cli
