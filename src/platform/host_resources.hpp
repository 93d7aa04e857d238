#pragma once
// What the system asks of the machine besides files: free memory and the
// largest free block (a settable budget, so low-memory paths can be tested),
// free disk space, and the clock. A run keeps them in its DosMachine; tests
// replace any of them there.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string_view>

namespace quarnex {

class DosSystem;

struct MemoryBudget {
  std::int64_t freeMemory = 64LL * 1024 * 1024;
  std::int64_t largestBlock = 64LL * 1024 * 1024;
};

// Bytes free on the file system that holds the DOS path; -1 when unknown.
using FreeSpaceQuery = std::function<std::int64_t(std::string_view dosPath)>;
// The host's own answer: the free space of the host folder the path maps to.
std::int64_t HostFreeSpace(const DosSystem& dos, std::string_view dosPath);
// The free bytes of the file system holding a host folder; -1 when unknown.
std::int64_t HostFolderFreeSpace(const std::filesystem::path& folder);

using ClockQuery = std::function<std::time_t()>;

}  // namespace quarnex
