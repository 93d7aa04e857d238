#include "platform/host_resources.hpp"

#include <sys/statvfs.h>

#include <filesystem>

#include "platform/drive_map.hpp"

namespace quarnex {
namespace {

MemoryBudget& Budget() {
  static MemoryBudget budget;
  return budget;
}

std::int64_t RealFreeSpace(std::string_view dosPath) {
  auto host = Dos().ResolveExisting(dosPath);
  if (!host) host = Dos().ResolveForCreate(dosPath);
  if (!host) return -1;
  std::filesystem::path probe = *host;
  std::error_code ec;
  while (!probe.empty() && !std::filesystem::exists(probe, ec)) probe = probe.parent_path();
  struct statvfs st {};
  if (probe.empty() || ::statvfs(probe.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

FreeSpaceQuery& SpaceQuery() {
  static FreeSpaceQuery query = RealFreeSpace;
  return query;
}

ClockQuery& Clock() {
  static ClockQuery clock = [] { return std::time(nullptr); };
  return clock;
}

}  // namespace

MemoryBudget CurrentMemoryBudget() { return Budget(); }
void SetMemoryBudget(const MemoryBudget& budget) { Budget() = budget; }

std::int64_t FreeDiskSpace(std::string_view dosPath) { return SpaceQuery()(dosPath); }
void SetFreeSpaceQuery(FreeSpaceQuery query) { SpaceQuery() = query ? std::move(query) : FreeSpaceQuery(RealFreeSpace); }

std::time_t CurrentTime() { return Clock()(); }
void SetClock(ClockQuery clock) {
  Clock() = clock ? std::move(clock) : ClockQuery([] { return std::time(nullptr); });
}

}  // namespace quarnex
