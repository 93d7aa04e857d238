#pragma once
// What a stop signal (SIGINT, SIGTERM, SIGHUP) must not leave behind: while a
// StopCleanup lives, such a signal ends the scanner's process group, removes
// the files and folders registered here (the latest first), and then ends
// mkindex as it would have ended anyway. Handlers are put in only where the
// signal had its default action (a run in the background that ignores
// SIGINT keeps ignoring it).
#include <sys/types.h>

#include <string>

namespace quarnex {

class StopCleanup {
 public:
  StopCleanup();
  ~StopCleanup();
  StopCleanup(const StopCleanup&) = delete;
  StopCleanup& operator=(const StopCleanup&) = delete;
};

// The process group of the scanner now running; 0 for none.
void SetStopScanGroup(pid_t group);

// A file (unlinked) or an empty folder (removed) to go on a stop; the slot,
// or -1 when all slots are taken or the path is too long.
int AddStopPath(const std::string& path, bool folder);
// The path is gone or is to stay: no longer removed on a stop.
void DropStopPath(int slot);

}  // namespace quarnex
