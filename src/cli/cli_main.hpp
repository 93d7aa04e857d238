#pragma once
// quarnex-cli: the headless front end over the same core.
#include <ostream>
#include <string>
#include <vector>

namespace quarnex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CliOptions {
  // The locale's character set (nl_langinfo(CODESET) after setlocale), in
  // which text typed on the command line arrives. The C locale's by default.
  std::string Codeset = "ANSI_X3.4-1968";
};

// Runs one command line (without the program name); returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliOptions& options = {});

}  // namespace quarnex::cli
