#pragma once
// Runs quarnex-cli in-process on a disc folder and keeps what it printed.
// Tests that use it link quarnex_cli_lib.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_main.hpp"

namespace quarnex::test {

struct CliRun {
  int code = 0;
  std::string out;
  std::string err;
};

inline CliRun RunCliArgs(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliRun r;
  r.code = cli::RunCli(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// quarnex-cli --disc DISC ARGS...
inline CliRun RunCliOnDisc(const std::filesystem::path& disc, std::vector<std::string> args) {
  args.insert(args.begin(), {"--disc", disc.string()});
  return RunCliArgs(args);
}

}  // namespace quarnex::test
