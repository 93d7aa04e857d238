#include "actions/qt/process_runner.hpp"

#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace quarnex::qt {
namespace {

QString HostText(const std::string& text) { return QString::fromStdString(text); }

QStringList Arguments(const LaunchPlan& plan) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(plan.arguments.size()));
  for (const std::string& argument : plan.arguments) out << HostText(argument);
  return out;
}

// A child that does not stop on SIGTERM within this time is killed.
constexpr int kTerminateGraceMs = 2000;

}  // namespace

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner() = default;

ProgramOutcome ProcessRunner::Launch(const LaunchPlan& plan, ShowMode /*show*/, bool wait) {
  // A window manager places the windows of other programs itself: the show
  // mode has no meaning for a child here.
  if (quitting_) return ProgramOutcome::Aborted;
  return wait ? WaitFor(plan) : StartDetached(plan);
}

ProgramOutcome ProcessRunner::StartDetached(const LaunchPlan& plan) {
  QProcess process;
  process.setProgram(HostText(plan.program.string()));
  process.setArguments(Arguments(plan));
  process.setWorkingDirectory(HostText(plan.workingDirectory.string()));
  process.setStandardInputFile(QProcess::nullDevice());
  // Runs on after this program ends, as a viewer the user opened should.
  return process.startDetached() ? ProgramOutcome::Started : ProgramOutcome::StartFailed;
}

ProgramOutcome ProcessRunner::WaitFor(const LaunchPlan& plan) {
  QProcess process;
  process.setProgram(HostText(plan.program.string()));
  process.setArguments(Arguments(plan));
  process.setWorkingDirectory(HostText(plan.workingDirectory.string()));
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::ForwardedChannels);

  QEventLoop loop;
  bool failedToStart = false;
  connect(&process, &QProcess::finished, &loop, [&loop] { loop.quit(); });
  connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });

  waits_.push_back(&loop);
  process.start();
  // The loop also returns when the application's own loop is told to quit;
  // the child then still runs, which is the mark of an ended wait.
  if (!failedToStart && process.state() != QProcess::NotRunning) loop.exec();
  waits_.erase(std::find(waits_.begin(), waits_.end(), &loop));

  ProgramOutcome outcome = ProgramOutcome::Ended;
  if (failedToStart) {
    outcome = ProgramOutcome::StartFailed;
  } else if (process.state() != QProcess::NotRunning) {
    process.terminate();
    if (!process.waitForFinished(kTerminateGraceMs)) {
      process.kill();
      process.waitForFinished(kTerminateGraceMs);
    }
    outcome = ProgramOutcome::Aborted;
  } else if (quitting_) {
    outcome = ProgramOutcome::Aborted;
  }
  FinishQuitWhenIdle();
  return outcome;
}

void ProcessRunner::EndAllWaits(std::function<void()> whenDone) {
  quitting_ = true;
  if (whenDone) whenDone_ = std::move(whenDone);
  // Each loop returns once the handlers running inside it have returned;
  // the innermost returns first.
  for (QEventLoop* loop : waits_) loop->quit();
  FinishQuitWhenIdle();
}

void ProcessRunner::FinishQuitWhenIdle() {
  if (!quitting_ || !waits_.empty() || !whenDone_) return;
  // Queued: the caller of the last wait finishes its clean-up first.
  QTimer::singleShot(0, this, [this] {
    if (auto done = std::exchange(whenDone_, nullptr)) done();
  });
}

}  // namespace quarnex::qt
