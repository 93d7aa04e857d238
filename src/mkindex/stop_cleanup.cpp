#include "mkindex/stop_cleanup.hpp"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

namespace quarnex {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlots = 24;

struct Slot {
  char path[PATH_MAX];
  volatile std::sig_atomic_t used;
  bool folder;
};

Slot gSlots[kSlots];
volatile std::sig_atomic_t gScanGroup = 0;
int gDepth = 0;
struct sigaction gOld[std::size(kSignals)];
bool gInstalled[std::size(kSignals)];

extern "C" void OnStop(int sig) {
  if (gScanGroup > 0) ::kill(-static_cast<pid_t>(gScanGroup), sig);
  for (int i = kSlots; i-- > 0;) {
    if (!gSlots[i].used) continue;
    if (gSlots[i].folder) {
      ::rmdir(gSlots[i].path);
    } else {
      ::unlink(gSlots[i].path);
    }
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

StopCleanup::StopCleanup() {
  if (gDepth++ > 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction now{};
    now.sa_handler = OnStop;
    sigemptyset(&now.sa_mask);
    for (const int s : kSignals) sigaddset(&now.sa_mask, s);  // one cleanup, not one per signal
    gInstalled[i] = ::sigaction(kSignals[i], nullptr, &gOld[i]) == 0 && gOld[i].sa_handler == SIG_DFL &&
                    ::sigaction(kSignals[i], &now, nullptr) == 0;
  }
}

StopCleanup::~StopCleanup() {
  if (--gDepth > 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (gInstalled[i]) ::sigaction(kSignals[i], &gOld[i], nullptr);
    gInstalled[i] = false;
  }
}

void SetStopScanGroup(pid_t group) { gScanGroup = group; }

int AddStopPath(const std::string& path, bool folder) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gSlots[i].used) continue;
    std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
    gSlots[i].folder = folder;
    gSlots[i].used = 1;  // last: the handler sees the slot only once it is whole
    return i;
  }
  return -1;
}

void DropStopPath(int slot) {
  if (slot >= 0 && slot < kSlots) gSlots[slot].used = 0;
}

}  // namespace quarnex
