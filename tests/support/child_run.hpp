#pragma once
// Runs a piece of a test in a child process under limits that the test
// process itself must not take on: folder permissions that bind (as root the
// child gives up its rights and runs as nobody, since root writes into any
// folder), and a largest file size, past which writes fail as on a full disk.
// What the piece puts into its text comes back with its exit code.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quarnex::test {

struct ChildLimits {
  bool dropRights = true;
  std::optional<std::uint64_t> largestFile;  // bytes
};

struct ChildRun {
  int code = -1;  // the piece's result; -1 when the child did not end normally
  std::string text;
};

ChildRun RunInChild(const std::function<int(std::string& text)>& piece, const ChildLimits& limits = {});

}  // namespace quarnex::test
