#pragma once
// A program directory E:\QUARNEX on a fresh host folder, in a run context of
// the test's own, and the environment variables the start values read, put
// back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "context/run_context.hpp"
#include "settings/settings.hpp"
#include "settings/settings_file.hpp"
#include "shell/settings_start.hpp"
#include "support/scoped_env.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {

class SettingsTest : public ::testing::Test {
 protected:
  static constexpr const char* kProgramDir = "E:\\QUARNEX";

  // No home and no desktop folders unless a test gives them: the copy path
  // then comes from the program directory, and no test writes into the
  // home of the person running it.
  ScopedEnv noHome_{"HOME", std::nullopt};
  ScopedEnv noXdgConfig_{"XDG_CONFIG_HOME", std::nullopt};

  SettingsTest() {
    std::filesystem::create_directories(ProgramHostDir());
    run.Dos.MapDrive('E', tmp_.path());
  }

  std::filesystem::path ProgramHostDir() const { return tmp_.path() / "QUARNEX"; }
  std::filesystem::path ConfigHostPath() const { return ProgramHostDir() / "QRNSCOUT.CFG"; }

  // The start of a run, up to (not including) the settings file.
  void StartUp() {
    ResetSettings(run.Settings);
    DeriveStartValues(run, kProgramDir);
    ApplyDefaults(run.Settings);
  }

  void WriteConfig(const std::string& bytes) const { tmp_.Write("QUARNEX/QRNSCOUT.CFG", bytes); }
  void WriteConfig(const SettingsFileImage& image) const {
    WriteConfig(std::string(reinterpret_cast<const char*>(image.data()), image.size()));
  }
  std::string ReadConfig() const { return ReadHostFile(ConfigHostPath()); }

  TempDir tmp_;
  ScriptedUi ui_;
  RunContext run{ui_};
};

}  // namespace quarnex::test
