#pragma once
// UNZIP off the event loop's thread: the command runs on a thread of its
// own while a local event loop keeps every window working; when the program
// quits meanwhile, the command is told to stop and the wait ends.
#include <atomic>

#include "actions/action_ports.hpp"

namespace quarnex::qt {

class ThreadedUnzip : public UnzipRunner {
 public:
  UnzipResult Run(const UnzipRequest& request) override;
  bool Running() const { return running_; }

 private:
  bool running_ = false;
};

}  // namespace quarnex::qt
