#pragma once
// A test with a disc: a run context of its own whose D: is the disc folder
// and whose E: is a work folder that is also the current directory (where
// local copies would be looked for), the scripted UI seam and a fatal-I/O
// handler that throws.
#include <gtest/gtest.h>

#include "context/run_context.hpp"
#include "support/scripted_ui.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {

class DiscFixture : public ::testing::Test {
 protected:
  DiscFixture() {
    run.FatalIo = ThrowFatalIoRaised;
    run.Dos.MapDrive('D', disc.path());
    run.Dos.MapDrive('E', work.path());
    run.Dos.ChangeDirectory("E:\\");
  }

  // Writes the disc's index files (and file contents) below the disc folder.
  void WriteTestDisc(const DiscDescription& description) {
    ASSERT_TRUE(Succeeded(WriteDisc(description, disc.path(), &built)));
  }

  TempDir disc;
  TempDir work;
  BuiltIndex built;
  ScriptedUi ui;
  RunContext run{ui};
  CatalogStore& store = run.Catalog;
};

}  // namespace quarnex::test
