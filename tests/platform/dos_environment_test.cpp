/*
 * Checks how the host's environment and resources look from the DOS side. DosGetEnv turns host
 * paths into drive paths by the fixture's drive map, and what fits no mapped folder falls to the
 * host root on C:. Free space and memory are asked of the machine, where a test can replace them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dos_environment.hpp"
#include "platform/dos_fixture.hpp"
#include "platform/host_resources.hpp"

namespace quarnex::test {
namespace {

class DosEnvironment : public DosFixture {
 protected:
  void TearDown() override {
    if (savedPath_) ::setenv("PATH", savedPath_->c_str(), 1);
    ::unsetenv("COMSPEC");
  }
  // Copied while the fixture is built, before a test body changes PATH, since a later setenv may
  // invalidate the pointer from getenv.
  std::optional<std::string> savedPath_ = std::getenv("PATH") ? std::optional<std::string>(std::getenv("PATH")) : std::nullopt;
};

TEST_F(DosEnvironment, PathEntriesBecomeDosPaths) {
  // The relative entry is dropped; the work folder's bin lands on E:, /usr/bin on C:.
  const std::string path = work.path().string() + "/bin:relative:/usr/bin";
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(DosGetEnv(dos, "PATH"), "E:\\bin;C:\\usr\\bin");
}

TEST_F(DosEnvironment, ComspecPassesDosFormAndConvertsHostForm) {
  ::unsetenv("COMSPEC");
  EXPECT_EQ(DosGetEnv(dos, "COMSPEC"), "");
  ::setenv("COMSPEC", "C:\\COMMAND.COM", 1);
  EXPECT_EQ(DosGetEnv(dos, "COMSPEC"), "C:\\COMMAND.COM");
  const std::string host = (work.path() / "command.com").string();
  ::setenv("COMSPEC", host.c_str(), 1);
  EXPECT_EQ(DosGetEnv(dos, "COMSPEC"), "E:\\command.com");
}

TEST_F(DosEnvironment, FreeSpaceAndMemoryCanBeFaked) {
  EXPECT_GT(machine.FreeDiskSpace("E:\\"), 0);  // the real query on the work folder
  machine.FreeSpace = [](std::string_view) { return std::int64_t{1234}; };
  EXPECT_EQ(machine.FreeDiskSpace("E:\\"), 1234);
  machine.FreeSpace = nullptr;
  EXPECT_NE(machine.FreeDiskSpace("E:\\"), 1234);

  machine.Memory = MemoryBudget{1000, 500};
  EXPECT_EQ(machine.Memory.largestBlock, 500);
}

}  // namespace
}  // namespace quarnex::test
