#pragma once
// What went wrong with a host file, in the host's terms: the second line of
// a failure, after the system's own message.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/drive_map.hpp"

namespace quarnex::cli {

// A host error number in words: "no space left on the disk" for ENOSPC.
std::string HostErrorText(int error);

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

// "quarnex-cli: " + text, the prefix of every line of this program's own;
// control bytes in the text (from a name on the disc) are shown escaped.
std::string OwnLine(const std::string& text);

// Catalog text (CP437) for the terminal: UTF-8, control bytes escaped (an
// ESC in a description must not clear the screen).
std::string TerminalText(std::string_view cp437);

}  // namespace quarnex::cli
