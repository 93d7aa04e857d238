#pragma once
// The program's sound output. Qt Multimedia, and the twenty-odd libraries it
// brings, live in a module of their own (quarnex-sound.so) that is loaded
// when a sound first plays, so that a run which plays none never pays for
// them. The build tree has the module beside the program; an install keeps it
// in <libdir>/quarnex.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/program_files.hpp"
#include "viewers/wave_player.hpp"

namespace quarnex::qt {

inline constexpr const char* kSoundModuleFile = "quarnex-sound.so";
// What the module exports: a new output, which the caller owns.
inline constexpr const char* kSoundModuleEntry = "quarnex_new_audio_output";
using NewSoundModuleOutput = AudioOutput* (*)();

// The sound module: beside `exeFolder`, then in exeFolder/../<libdir>/quarnex
// (an install tree that was moved), then in the configured prefix's.
std::optional<std::filesystem::path> FindSoundModule(const std::filesystem::path& exeFolder = ExecutableFolder());

// The sound output. The module (`module`, else the one FindSoundModule finds)
// is loaded on the output's first use; without it there is no output device
// (the player says so) and why goes to stderr.
std::unique_ptr<AudioOutput> NewAudioOutput(std::optional<std::filesystem::path> module = std::nullopt);

}  // namespace quarnex::qt
