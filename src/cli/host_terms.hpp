#pragma once
// What went wrong with a host file, in the host's terms: the second line of
// a failure, after the system's own message.
#include <filesystem>
#include <string>

#include "platform/drive_map.hpp"

namespace quarnex::cli {

// Why the file cannot be read ("no such file", "is a directory",
// "permission denied", ...); "" when it can.
std::string ReadProblem(const std::filesystem::path& file);

// Why the file cannot be created or replaced there; "" when it can.
std::string WriteProblem(const std::filesystem::path& file);

// Why the folder cannot be used as one; "" when it can.
std::string FolderProblem(const std::filesystem::path& folder);

// The host path of a DOS path, for messages: as far as it exists on the
// host, the rest as written; the DOS path itself for an unmapped drive.
std::string HostPathText(const DosSystem& dos, const std::string& dosPath);

// "quarnex-cli: " + text, the prefix of every line of this program's own.
std::string OwnLine(const std::string& text);

}  // namespace quarnex::cli
