#include <langinfo.h>

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_main.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Only the character set of the locale is wanted: in what form the
  // arguments arrive. Numbers and messages stay as they are.
  quarnex::cli::CliOptions options;
  if (std::setlocale(LC_CTYPE, "") != nullptr) options.Codeset = nl_langinfo(CODESET);
  return quarnex::cli::RunCli(args, std::cout, std::cerr, options);
}
