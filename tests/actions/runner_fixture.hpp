#pragma once
// Folders mapped to drive letters of a DosSystem of the test's own, and
// small programs written into them: shell scripts for host programs, files
// with an MZ header or a .COM name for DOS programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/drive_map.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {

class RunnerFixture : public ::testing::Test {
 protected:
  RunnerFixture() {
    dos.MapDrive('D', disc.path());
    dos.MapDrive('E', work.path());
  }

  // A host program: a shell script with the exec bit.
  std::filesystem::path WriteScript(const TempDir& where, std::string_view relative, std::string_view body) {
    const auto path = where.Write(relative, "#!/bin/sh\n" + std::string(body) + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    return path;
  }

  // A DOS executable by its header.
  std::filesystem::path WriteMz(const TempDir& where, std::string_view relative) {
    return where.Write(relative, std::string("MZ\x90\x00\x03\x00\x00\x00", 8));
  }

  DosSystem dos;
  TempDir disc;
  TempDir work;
};

}  // namespace quarnex::test
