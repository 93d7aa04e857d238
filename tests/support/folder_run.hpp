#pragma once
// A command that must never destroy a file, run against a folder made for
// each case: the case sets the folder up, the command runs in a child under
// the case's limits with its arguments made absolute, and afterwards the
// folder holds what it held before with the case's changes and nothing else.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/child_run.hpp"

namespace quarnex::test {

// Entries of a folder as FolderContents gives them.
using Contents = std::map<std::string, std::string>;

// The limits such cases run under.
struct FolderRunLimits {
  ChildLimits asIs;          // the test's own rights
  ChildLimits unprivileged;  // folder permissions bind, also as root
  ChildLimits smallDisk;     // the test's own rights; writes past 8 KiB fail
  FolderRunLimits() {
    asIs.dropRights = false;
    smallDisk = asIs;
    smallDisk.largestFile = 8192;
  }
};

// A folder that others may enter, and one that nobody but root may write.
void OpenToAll(const std::filesystem::path& folder);
void Lock(const std::filesystem::path& folder);
// dir/locked, locked, holding an older `name` that may itself be written and
// a neighbour: no fresh file can go beside them.
void LockedOutput(const std::filesystem::path& dir, const std::string& name);

// Checks the folder afterwards and returns the command's code and text.
ChildRun RunInFreshFolder(const std::function<void(const std::filesystem::path& dir)>& setUp,
                          const std::vector<std::string>& relativeArgs, const ChildLimits& limits,
                          const Contents& changes,
                          const std::function<int(const std::vector<std::string>& args, std::string& text)>& command);

}  // namespace quarnex::test
