#pragma once
// A run of the shell as the program starts it, on the scripted seam: a fresh
// program directory, a disc folder written by the catalog writer, and each
// run with a run context of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "../catalog/catalog_test_disc.hpp"
#include "shell/main_frame.hpp"
#include "settings/settings.hpp"
#include "shell/start_up.hpp"
#include "support/scoped_env.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {

class MainFrameTest : public ::testing::Test {
 protected:
  MainFrameTest() : home_(tmp_.path() / "home") { std::filesystem::create_directories(UserHome()); }
  std::filesystem::path UserHome() const { return tmp_.path() / "user"; }
  void TearDown() override {
    frame_.reset();
    run_.reset();
  }

  void WriteDisc(const std::filesystem::path& folder, const DiscDescription& d = SmallDisc()) {
    BuiltIndex built;
    ASSERT_TRUE(Succeeded(quarnex::WriteDisc(d, folder, &built)));
  }

  // Start-up up to the shown main window; Start() delivers command 201.
  MainFrame& Build(std::optional<std::filesystem::path> disc) {
    frame_.reset();
    run_.reset();
    run_ = std::make_unique<ShellRun>(ui_, StartOptions{home_, std::move(disc)});
    run_->Context().index = index_;
    run_->Run().FatalIo = ThrowFatalIoRaised;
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
  // The run context of the last run built.
  RunContext& ThisRun() { return run_->Run(); }
  std::filesystem::path ConfigFile() const { return home_ / "QRNSCOUT.CFG"; }

  TempDir tmp_;
  // The person's home is a folder of the test (copies would go there), with
  // no desktop folders named.
  ScopedEnv userHome_{"HOME", (tmp_.path() / "user").string()};
  ScopedEnv noXdgConfig_{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv noXdgCache_{"XDG_CACHE_HOME", std::nullopt};
  std::filesystem::path home_;
  std::optional<std::filesystem::path> index_;  // the command line's --index
  ScriptedUi ui_;
  std::unique_ptr<ShellRun> run_;
  std::unique_ptr<MainFrame> frame_;
};

}  // namespace quarnex::test
