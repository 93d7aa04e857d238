#include <iostream>

#include "mkindex/mkindex_cli.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quarnex::RunMkindex(args, std::cout, std::cerr);
}
