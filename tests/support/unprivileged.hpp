#pragma once
// Runs a piece of a test in a child process that folder permissions bind:
// as root the child gives up its rights and runs as nobody (root writes into
// any folder, so a read-only folder would not be one). What the piece puts
// into its text comes back with its exit code.
#include <functional>
#include <string>

namespace quarnex::test {

struct ChildRun {
  int code = -1;  // the piece's result; -1 when the child did not end normally
  std::string text;
};

ChildRun RunUnprivileged(const std::function<int(std::string& text)>& piece);

}  // namespace quarnex::test
