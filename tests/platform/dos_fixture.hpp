#pragma once
#include <gtest/gtest.h>

#include "platform/dos_machine.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {

// A DOS machine of the test's own with a disc folder mapped to D: and a work
// folder mapped to E:.
class DosFixture : public ::testing::Test {
 protected:
  DosFixture() {
    machine.Dos.MapDrive('D', disc.path());
    machine.Dos.MapDrive('E', work.path());
  }

  TempDir disc;
  TempDir work;
  DosMachine machine;
  DosSystem& dos = machine.Dos;
};

}  // namespace quarnex::test
