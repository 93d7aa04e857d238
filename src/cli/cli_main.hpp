#pragma once
// quarnex-cli: the headless front end over the same core.
#include <ostream>
#include <string>
#include <vector>

namespace quarnex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs one command line (without the program name); returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnex::cli
