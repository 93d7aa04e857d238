/*
 * Finds the sound module on disk, loads it late and passes the calls of an audio output on to the
 * object the module makes. NewAudioOutput only builds the forwarder; HasOutputDevice, Open,
 * SetTimeFormatSamples and Play trigger the one load attempt. The remaining calls use what is
 * already loaded and otherwise answer with a neutral value.
 */
#include "viewers/qt/qt_audio_output.hpp"

#include <QLibrary>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

namespace quarnex::qt {
namespace fs = std::filesystem;

namespace {

// Forwards to the module's output, loading the module at the first call that
// needs a device; Stop before that has nothing to stop.
class ModuleAudioOutput final : public AudioOutput {
 public:
  explicit ModuleAudioOutput(std::optional<fs::path> module) : module_(std::move(module)) {}

  bool HasOutputDevice() override {
    AudioOutput* out = Output();
    return out != nullptr && out->HasOutputDevice();
  }
  bool Open(const fs::path& hostPath) override {
    AudioOutput* out = Output();
    return out != nullptr && out->Open(hostPath);
  }
  bool SetTimeFormatSamples() override {
    AudioOutput* out = Output();
    return out != nullptr && out->SetTimeFormatSamples();
  }
  std::optional<std::string> Play(std::function<void()> onComplete) override {
    AudioOutput* out = Output();
    // A missing module becomes the error text of Play; nullopt would mean that the sound started.
    if (out == nullptr) return std::string(kNoWaveDevice);
    return out->Play(std::move(onComplete));
  }
  // Length, position and failure can be polled without loading anything: before a load, or after a
  // failed one, they are 0, 0 and false.
  std::int64_t LengthSamples() override { return output_ ? output_->LengthSamples() : 0; }
  std::int64_t PositionSamples() override { return output_ ? output_->PositionSamples() : 0; }
  bool Failed() override { return output_ && output_->Failed(); }
  void Stop() override {
    if (output_) output_->Stop();
  }

 private:
  AudioOutput* Output() {
    if (!tried_) {
      // Set before the attempt, so a failed load is not repeated and its message reaches stderr
      // once.
      tried_ = true;
      output_ = Load();
    }
    return output_.get();
  }

  std::unique_ptr<AudioOutput> Load() {
    if (!module_) module_ = FindSoundModule();
    if (!module_) {
      std::cerr << "quarnex: no sound: the sound module " << kSoundModuleFile << " is not installed\n";
      return nullptr;
    }
    // The module stays loaded to the end of the run: its output may be
    // deleted late, and Qt Multimedia does not expect to be unloaded.
    QLibrary library(QString::fromStdString(module_->string()));
    // resolve loads the library first if needed, so a null result covers both a module that cannot
    // be loaded and one that lacks the entry.
    auto make = reinterpret_cast<NewSoundModuleOutput>(library.resolve(kSoundModuleEntry));
    if (make == nullptr) {
      std::cerr << "quarnex: no sound: " << library.errorString().toStdString() << "\n";
      return nullptr;
    }
    return std::unique_ptr<AudioOutput>(make());
  }

  std::optional<fs::path> module_;
  bool tried_ = false;
  std::unique_ptr<AudioOutput> output_;
};

bool IsFile(const fs::path& p) {
  std::error_code ec;
  // The error_code form returns false for a path that cannot be examined, where the other form
  // would throw.
  return fs::is_regular_file(p, ec);
}

}  // namespace

std::optional<fs::path> FindSoundModule(const fs::path& exeFolder) {
  const fs::path installed = fs::path(QUARNEX_INSTALL_LIBDIR) / "quarnex" / kSoundModuleFile;
  const fs::path candidates[] = {
      exeFolder.empty() ? fs::path() : exeFolder / kSoundModuleFile,
      exeFolder.empty() ? fs::path() : exeFolder / ".." / installed,
      fs::path(QUARNEX_INSTALL_PREFIX) / installed,
  };
  for (const fs::path& c : candidates) {
    // The first existing file wins. With exeFolder /opt/q/bin and a library folder of lib, the
    // second candidate normalizes to /opt/q/lib/quarnex/quarnex-sound.so.
    if (!c.empty() && IsFile(c)) return c.lexically_normal();
  }
  return std::nullopt;
}

std::unique_ptr<AudioOutput> NewAudioOutput(std::optional<fs::path> module) {
  return std::make_unique<ModuleAudioOutput>(std::move(module));
}

}  // namespace quarnex::qt
