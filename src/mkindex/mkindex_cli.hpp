#pragma once
// The mkindex program as a function, so that tests run it in-process.
#include <iosfwd>
#include <string>
#include <vector>

namespace quarnex {

// Exit codes: 0 index written, 1 failure (no index written, an older one
// untouched), 2 bad usage, 3 index written from a tree that changed while
// it was read.
int RunMkindex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnex
