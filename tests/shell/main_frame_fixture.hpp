#pragma once
// A run of the shell as the program starts it, on the scripted seam: a fresh
// program directory, a disc folder written by the catalog writer, fresh
// settings and DOS state, put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "../catalog/catalog_test_disc.hpp"
#include "platform/drive_map.hpp"
#include "platform/host_resources.hpp"
#include "shell/main_frame.hpp"
#include "shell/settings.hpp"
#include "shell/start_up.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dos().Reset();
    CurrentSettings() = Settings{};
    SetMemoryBudget(MemoryBudget{});
    home_ = tmp_.path() / "home";
  }
  void TearDown() override {
    frame_.reset();
    run_.reset();
    CurrentSettings() = Settings{};
    SetMemoryBudget(MemoryBudget{});
    Dos().Reset();
  }

  void WriteDisc(const std::filesystem::path& folder, const DiscDescription& d = SmallDisc()) {
    BuiltIndex built;
    ASSERT_EQ(quarnex::WriteDisc(d, folder, &built), "");
  }

  // Start-up up to the shown main window; Start() delivers command 201.
  MainFrame& Build(std::optional<std::filesystem::path> disc) {
    frame_.reset();
    run_.reset();
    Dos().Reset();
    run_ = std::make_unique<ShellRun>(Dos(), CurrentSettings(), ui_, StartOptions{home_, std::move(disc)});
    PrepareRun(run_->Context());
    frame_ = std::make_unique<MainFrame>(run_->Context());
    return *frame_;
  }
  MainFrame& StartRun(std::optional<std::filesystem::path> disc) {
    MainFrame& frame = Build(std::move(disc));
    frame.Start();
    return frame;
  }

  CatalogStore& Store() { return run_->Store(); }
  std::filesystem::path ConfigFile() const { return home_ / "QRNSCOUT.CFG"; }

  TempDir tmp_;
  std::filesystem::path home_;
  ScriptedUi ui_;
  ThrowingFatalIo fatalIo_;
  std::unique_ptr<ShellRun> run_;
  std::unique_ptr<MainFrame> frame_;
};

}  // namespace quarnex::test
