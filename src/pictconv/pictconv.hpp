#pragma once
// The converter's run: PICTCONV <infile> <outfile>, its console lines, the
// GIF reading and the BMP writing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_resources.hpp"

namespace quarnex::pictconv {

// Where the console lines go; the program's console clears the rest of the
// line on a terminal.
class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void ClearToEndOfLine() = 0;
  // One line about a problem, on the error output ("pictconv: ..."), so that
  // the console lines stay as they are.
  virtual void Problem(std::string_view line) = 0;
};

inline constexpr std::string_view kBanner = "PICTCONV Version 1.0 - GIF to BMP converter";
inline constexpr std::string_view kUsage = "Command line example: PICTCONV <infile> <outfile>";
inline constexpr std::string_view kCannotFindInput = "Cannot find input file.";
inline constexpr std::string_view kCannotCreateOutput = "Cannot create output file.";

// Bytes free in a host folder; -1 when unknown.
using FolderFreeSpace = std::function<std::int64_t(const std::filesystem::path& folder)>;

// args: the parameters after the program name (host paths). Returns the exit
// code: 0 when a picture was converted (a damaged one as far as its data go,
// which a problem line says); 1 when the input is missing or no GIF, the
// bitmap would not fit into the output folder's free space, or the output
// cannot be created or written (an output naming the input is refused; a
// problem line names the cause); 2 for a parameter count other than two. An
// existing output is replaced only by a converted picture, and never left
// half written. The memory budget and free space are the machine's (the real
// program keeps the defaults).
int RunPictconv(const std::vector<std::string>& args, Console& console, const MemoryBudget& budget = {},
                const FolderFreeSpace& freeSpace = {});

}  // namespace quarnex::pictconv
