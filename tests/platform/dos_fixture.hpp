#pragma once
#include <gtest/gtest.h>

#include "platform/drive_map.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {

// A disc folder mapped to D: and a work folder mapped to E:, with the DOS
// state reset afterwards so that tests do not leak drive letters.
class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Dos().Reset();
    Dos().MapDrive('D', disc.path());
    Dos().MapDrive('E', work.path());
  }
  void TearDown() override { Dos().Reset(); }

  TempDir disc;
  TempDir work;
};

}  // namespace quarnex::test
