#pragma once
// A sound output without a device, for tests whose viewers play nothing.
#include "viewers/wave_player.hpp"

namespace quarnex::test {

class NoSound : public AudioOutput {
 public:
  bool HasOutputDevice() override { return false; }
  bool Open(const std::filesystem::path&) override { return false; }
  bool SetTimeFormatSamples() override { return false; }
  std::optional<std::string> Play(std::function<void()>) override { return "no sound output"; }
  std::int64_t LengthSamples() override { return 0; }
  std::int64_t PositionSamples() override { return 0; }
  bool Failed() override { return true; }
  void Stop() override {}
};

}  // namespace quarnex::test
