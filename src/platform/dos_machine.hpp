#pragma once
// What the DOS personality layer keeps for one run: the drive map with the
// current drive and each drive's current directory, the memory budget, the
// free-space query, the clock and the fatal-I/O handler. The run context is
// one of these; whatever reads files or asks the machine is handed it.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"
#include "platform/host_resources.hpp"

namespace quarnex {

struct DosMachine {
  DosSystem Dos;
  MemoryBudget Memory;
  FreeSpaceQuery FreeSpace;  // empty: the host file system's free space
  ClockQuery Clock;          // empty: the system clock
  FatalIoHandler FatalIo;    // empty: the report on stderr, exit with the code

  std::int64_t FreeDiskSpace(std::string_view dosPath) const {
    return FreeSpace ? FreeSpace(dosPath) : HostFreeSpace(Dos, dosPath);
  }
  std::time_t CurrentTime() const { return Clock ? Clock() : std::time(nullptr); }
  [[noreturn]] void RaiseFatalIo(int code, const std::string& file) const {
    quarnex::RaiseFatalIo(FatalIo, code, file);
  }
};

}  // namespace quarnex
