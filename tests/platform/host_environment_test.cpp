/*
 * Checks what is taken from the host's environment variables: the search path for programs, the
 * XDG base folders and the root for temporary files. A value that is empty or not absolute is
 * passed over in favour of the next fallback. Variables are changed only through ScopedEnv
 * objects, each kept to the scope of its check.
 */
#include "platform/host_environment.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// Empty entries, which a shell would take as the current folder, are dropped like relative ones:
// ":/a::relative:./b:/c:" leaves /a and /c.
TEST(HostEnvironment, PathListsGiveTheirAbsoluteFoldersInOrder) {
  struct Case {
    const char* list;
    std::vector<fs::path> folders;
  };
  const Case cases[] = {
      {"/usr/bin:/bin", {"/usr/bin", "/bin"}},
      {"", {}},
      {":/a::relative:./b:/c:", {"/a", "/c"}},
      {"/only", {"/only"}},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPathFolders(c.list), c.folders) << c.list;
}

TEST(HostEnvironment, AProgramOnThePathIsAnExecutableFile) {
  TempDir tmp;
  const fs::path plain = tmp.Write("a/tool", "data");
  const fs::path runs = tmp.Write("b/tool", "#!/bin/sh\n");
  fs::permissions(runs, fs::perms::owner_exec, fs::perm_options::add);
  fs::create_directories(tmp.path() / "a" / "folder");
  fs::create_directories(tmp.path() / "b" / "folder");
  // A folder can carry execute bits too, so testing those bits alone would wrongly accept it as a
  // program.
  fs::permissions(tmp.path() / "b" / "folder", fs::perms::owner_all);
  const std::string list = (tmp.path() / "a").string() + ":" + (tmp.path() / "b").string();

  EXPECT_EQ(FindOnHostPath("tool", list), runs) << "a file that cannot run is passed over";
  EXPECT_EQ(FindOnHostPath("folder", list), std::nullopt) << "a folder is no program";
  EXPECT_EQ(FindOnHostPath("missing", list), std::nullopt);
  // b/tool exists below this folder and can run, so only the slash in the name rules it out.
  EXPECT_EQ(FindOnHostPath("b/tool", tmp.path().string()), std::nullopt) << "a name with a path is not searched";
  EXPECT_EQ(FindOnHostPath("", list), std::nullopt);

  // Without a list argument the search reads PATH itself.
  ScopedEnv path("PATH", (tmp.path() / "b").string());
  EXPECT_EQ(FindOnHostPath("tool"), runs);
}

TEST(HostEnvironment, XdgBaseFoldersFallBackToHomeThenTheTemporaryFolder) {
  struct Case {
    std::optional<std::string> variable;
    std::optional<std::string> home;
    fs::path folder;
  };
  const fs::path temp = fs::temp_directory_path();
  // The order is the variable, then HOME, then the temporary folder. The fallback name .cache is
  // added only to the last two; an empty string counts as unset.
  const Case cases[] = {
      {"/xdg/cache", "/home/u", "/xdg/cache"},
      {"relative/cache", "/home/u", "/home/u/.cache"},
      {std::nullopt, "/home/u", "/home/u/.cache"},
      {std::nullopt, std::nullopt, temp / ".cache"},
      {"", "", temp / ".cache"},
  };
  for (const Case& c : cases) {
    ScopedEnv variable("XDG_CACHE_HOME", c.variable);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(XdgBaseFolder("XDG_CACHE_HOME", ".cache"), c.folder) << c.variable.value_or("(unset)");
  }
}

TEST(HostEnvironment, TemporaryFoldersGoToAnAbsoluteTmpdirElseTmp) {
  TempDir tmp;
  {
    ScopedEnv dir("TMPDIR", tmp.path().string());
    EXPECT_EQ(HostTempRoot(), tmp.path());
  }
  for (const char* ignored : {"", "relative/tmp"}) {
    ScopedEnv dir("TMPDIR", std::string(ignored));
    EXPECT_EQ(HostTempRoot(), fs::path("/tmp")) << ignored;
  }
}

}  // namespace
}  // namespace quarnex::test
