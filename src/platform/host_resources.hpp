#pragma once
// What the system asks of the machine besides files: free memory and the
// largest free block (a settable budget, so low-memory paths can be tested),
// free disk space, and the clock. Tests replace any of them.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string_view>

namespace quarnex {

struct MemoryBudget {
  std::int64_t freeMemory = 64LL * 1024 * 1024;
  std::int64_t largestBlock = 64LL * 1024 * 1024;
};

MemoryBudget CurrentMemoryBudget();
void SetMemoryBudget(const MemoryBudget& budget);

// Bytes free on the file system that holds the DOS path; -1 when unknown.
using FreeSpaceQuery = std::function<std::int64_t(std::string_view dosPath)>;
std::int64_t FreeDiskSpace(std::string_view dosPath);
// Installs a replacement (tests); an empty function restores the real query.
void SetFreeSpaceQuery(FreeSpaceQuery query);

using ClockQuery = std::function<std::time_t()>;
std::time_t CurrentTime();
void SetClock(ClockQuery clock);

}  // namespace quarnex
