#include "support/folder_run.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace fs = std::filesystem;

void OpenToAll(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

void Lock(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

void LockedOutput(const fs::path& dir, const std::string& name) {
  WriteHostFile(dir / "locked" / name, "older");
  fs::permissions(dir / "locked" / name,
                  fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  WriteHostFile(dir / "locked" / "other.txt", "neighbour");
  Lock(dir / "locked");
}

ChildRun RunInFreshFolder(const std::function<void(const fs::path& dir)>& setUp,
                          const std::vector<std::string>& relativeArgs, const ChildLimits& limits,
                          const Contents& changes,
                          const std::function<int(const std::vector<std::string>& args, std::string& text)>& command) {
  TempDir dir;
  setUp(dir.path());
  Contents expected = FolderContents(dir.path());
  for (const auto& [name, value] : changes) expected[name] = value;
  std::vector<std::string> args;
  for (const std::string& a : relativeArgs) args.push_back((dir.path() / a).string());
  const ChildRun run = RunInChild([&](std::string& text) { return command(args, text); }, limits);
  EXPECT_EQ(FolderContents(dir.path()), expected);
  return run;
}

}  // namespace quarnex::test
