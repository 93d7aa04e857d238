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

// A small tmpfs of `bytes` mounted over `at` (an existing folder) in a mount
// namespace of the child's own: writes past it fail with ENOSPC, as on a
// full disk. The mount goes with the child.
struct SmallDisk {
  std::uint64_t bytes = 0;
  std::string at;
};

// The exit code of a child that could not take on its limits (a tmpfs that
// the machine does not let it mount): the test skips.
inline constexpr int kChildCannotLimit = 125;

struct ChildRun {
  int code = -1;  // the piece's result; -1 when the child did not end normally
  std::string text;
};

ChildRun RunInChild(const std::function<int(std::string& text)>& piece, const ChildLimits& limits = {});
// The same on a small disk; kChildCannotLimit when the machine lets the child mount none.
ChildRun RunInChildOnSmallDisk(const std::function<int(std::string& text)>& piece, const SmallDisk& disk,
                               const ChildLimits& limits = {});

}  // namespace quarnex::test
