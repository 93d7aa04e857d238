#pragma once
// A test with a disc: the disc folder on D:, a work folder on E: that is
// also the current directory (where local copies would be looked for), the
// scripted UI seam and a fatal-I/O handler that throws. The DOS state is
// reset afterwards.
#include <gtest/gtest.h>

#include "platform/drive_map.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {

class DiscFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Dos().Reset();
    Dos().MapDrive('D', disc.path());
    Dos().MapDrive('E', work.path());
    Dos().ChangeDirectory("E:\\");
  }
  void TearDown() override { Dos().Reset(); }

  // Writes the disc's index files (and file contents) below the disc folder.
  void WriteTestDisc(const DiscDescription& description) {
    const std::string error = WriteDisc(description, disc.path(), &built);
    ASSERT_EQ(error, "");
  }

  TempDir disc;
  TempDir work;
  BuiltIndex built;
  ScriptedUi ui;
  ThrowingFatalIo fatalIo;
};

}  // namespace quarnex::test
