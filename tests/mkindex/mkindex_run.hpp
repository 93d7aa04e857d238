#pragma once
// mkindex run in the test's process, its exit code and both output streams.
#include <sstream>
#include <string>
#include <vector>

#include "mkindex/mkindex_cli.hpp"

namespace quarnex::test {

struct MkindexResult {
  int rc;
  std::string out, err;
};

inline MkindexResult RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int rc = RunMkindex(args, out, err);
  return {rc, out.str(), err.str()};
}

}  // namespace quarnex::test
