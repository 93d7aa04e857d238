#pragma once
// The entries of a DOS directory, on a folder drive or a disc image alike
// (the Pick Directory dialog lists folders this way).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

class DosSystem;

struct DosDirEntry {
  std::string name;  // as the disc or host shows it
  std::string alias;  // the 8.3 alias DOS programs see for a name that is no 8.3 name, else ""
  bool isDirectory = false;
  std::int64_t size = 0;
};

// Sorted by name without regard to case; no "." or "..". Nothing when the
// directory does not exist.
std::optional<std::vector<DosDirEntry>> ListDosDirectory(const DosSystem& dos, std::string_view dosPath);

}  // namespace quarnex
