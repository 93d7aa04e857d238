#pragma once
// Starts the programs that ProgramRunner plans, and the helpers the viewers
// run (pictconv), on QProcess; the one wait for another program: an argument vector, never a shell, in the
// working directory given. A wait runs a local event loop, so every window
// keeps working while a viewer or helper runs (and may start further waits
// of its own).
//
// Quitting while programs run: EndAllWaits() ends every running wait (their
// children are ended too, since the callers remove the files those children
// were given), refuses new ones, and calls its argument once the last wait
// has returned to its caller, which has cleaned up by then. The program's
// quit goes through it; a quit of the application's event loop that comes
// first also ends the waits, as Aborted.
#include <QObject>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actions/program_runner.hpp"

class QEventLoop;

namespace quarnex::qt {

class ProcessRunner final : public QObject, public quarnex::ProcessLauncher {
  Q_OBJECT

 public:
  explicit ProcessRunner(QObject* parent = nullptr);
  ~ProcessRunner() override;

  ProgramOutcome Launch(const LaunchPlan& plan, ShowMode show, bool wait) override;

  // How many waits are running (nested ones included).
  int RunningWaits() const { return static_cast<int>(waits_.size()); }
  bool IsQuitting() const { return quitting_; }

  // Ends every running wait and refuses new starts. whenDone runs from the
  // event loop once no wait is left on the stack (at once, queued, when none
  // runs).
  void EndAllWaits(std::function<void()> whenDone = {});

 private:
  ProgramOutcome StartDetached(const LaunchPlan& plan);
  ProgramOutcome WaitFor(const LaunchPlan& plan);
  void FinishQuitWhenIdle();

  std::vector<QEventLoop*> waits_;
  bool quitting_ = false;
  std::function<void()> whenDone_;
};

}  // namespace quarnex::qt
