#pragma once
// What ships with the program, found beside the running executable or in the
// install tree: companion programs (pictconv, installed in
// <prefix>/libexec/quarnex) and shared data (the demo disc, in
// <prefix>/share/quarnex). An installed tree may be moved: the paths
// relative to the executable come before the prefix it was built for.
#include <filesystem>
#include <optional>
#include <string_view>

namespace quarnex {

// The folder of the running executable ("" when it cannot be told).
std::filesystem::path ExecutableFolder();

// The companion program's executable: beside `exeFolder`, then in
// exeFolder/../libexec/quarnex, then in the configured prefix's.
std::optional<std::filesystem::path> FindCompanionProgram(std::string_view name,
                                                          const std::filesystem::path& exeFolder = ExecutableFolder());

// A file or folder of the shared data: exeFolder/../share/quarnex/NAME, then
// the configured prefix's.
std::optional<std::filesystem::path> FindSharedData(std::string_view name,
                                                    const std::filesystem::path& exeFolder = ExecutableFolder());

}  // namespace quarnex
