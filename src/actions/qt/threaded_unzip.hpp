#pragma once
// UNZIP off the event loop's thread: the command runs on a thread of its
// own while a local event loop keeps every window working; how far it got
// reaches the request's progress from that loop every so often, and a
// progress that says stop, or the program quitting, stops the command.
#include <atomic>

#include "actions/action_ports.hpp"

namespace quarnex::qt {

class ThreadedUnzip : public UnzipRunner {
 public:
  UnzipResult Run(const UnzipRequest& request) override;
  bool KeepsWindowsWorking() const override { return true; }
  bool Running() const { return running_; }

 private:
  bool running_ = false;
};

}  // namespace quarnex::qt
