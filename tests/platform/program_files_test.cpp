/*
 * Checks where the program looks for its helpers and data, starting from the folder of its
 * executable. Companion programs are sought beside it and then in libexec/quarnex of the install
 * tree, shared data in share/quarnex. Each test builds such a tree in a temporary folder, except
 * the last, which asks for the real folder of the running test.
 */
#include "platform/program_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// Makes a file with mode 0755, since a companion is accepted only if it can be run.
fs::path Program(const TempDir& tree, const std::string& relative) {
  const fs::path p = tree.Write(relative, "#!/bin/sh\n");
  ::chmod(p.c_str(), 0755);
  return p;
}

// pictconv beside the program (a build tree), else in the install tree's libexec.
TEST(ProgramFiles, CompanionBesideTheProgramThenInTheInstallTree) {
  TempDir tree;
  const fs::path bin = tree.path() / "bin";
  fs::create_directories(bin);
  EXPECT_FALSE(FindCompanionProgram("no-such-companion", bin));

  const fs::path installed = Program(tree, "libexec/quarnex/pictconv-test");
  EXPECT_EQ(FindCompanionProgram("pictconv-test", bin), installed);
  // Added after the installed copy was found, so that both exist and the one beside the program
  // has to win.
  const fs::path beside = Program(tree, "bin/pictconv-test");
  EXPECT_EQ(FindCompanionProgram("pictconv-test", bin), beside);

  // A file that cannot be run is no program.
  tree.Write("bin/plain-file", "data");
  EXPECT_FALSE(FindCompanionProgram("plain-file", bin));
}

TEST(ProgramFiles, SharedDataInTheInstallTree) {
  TempDir tree;
  const fs::path bin = tree.path() / "bin";
  fs::create_directories(bin);
  EXPECT_FALSE(FindSharedData("no-such-data", bin));
  fs::create_directories(tree.path() / "share/quarnex/demo-disc-test/00INDEX");
  EXPECT_EQ(FindSharedData("demo-disc-test", bin), tree.path() / "share/quarnex/demo-disc-test");
}

TEST(ProgramFiles, ExecutableFolderIsThisTestsFolder) {
  const fs::path folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // Relies on the test binary being named test_platform.
  EXPECT_TRUE(fs::exists(folder / "test_platform"));
}

}  // namespace
}  // namespace quarnex::test
