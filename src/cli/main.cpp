#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_main.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quarnex::cli::RunCli(args, std::cout, std::cerr);
}
