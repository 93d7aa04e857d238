#include "platform/child_output.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/host_environment.hpp"

extern char** environ;

namespace quarnex {

namespace {

void KillGroupAndReap(pid_t pid, int& status) {
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool HostProgramExists(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  return FindOnHostPath(name).has_value();
}

ChildResult RunForOutput(const ChildRun& run) {
  ChildResult result;
  if (run.arguments.empty()) {
    result.error = "no program named";
    return result;
  }
  std::vector<std::string> words = run.arguments;
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  // A SIGPIPE ignored by the caller stays ignored in the child otherwise.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(pipefd[1]);
  if (spawned != 0) {
    ::close(pipefd[0]);
    result.error = "cannot start " + words[0] + " (" + std::strerror(spawned) + ")";
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
  char buf[65536];
  bool stopped = false;
  bool late = false;
  for (;;) {
    if (run.cancel != nullptr && run.cancel->load()) {
      stopped = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      late = true;
      break;
    }
    pollfd p{pipefd[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;
    const ssize_t n = ::read(pipefd[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of output: the program is ending
    if (run.output && !run.output(buf, static_cast<std::size_t>(n))) {
      stopped = true;
      break;
    }
  }
  ::close(pipefd[0]);
  int status = 0;
  if (stopped || late) {
    KillGroupAndReap(pid, status);
    result.outcome = late ? ChildOutcome::TimedOut : ChildOutcome::Stopped;
    result.error = late ? "no end within " + std::to_string(run.timeoutSeconds) + " s; stopped" : "stopped";
    return result;
  }
  // Output closed: wait for the end, still within the time limit.
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      result.outcome = ChildOutcome::Signalled;
      result.error = std::strerror(errno);
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline || (run.cancel != nullptr && run.cancel->load())) {
      const bool timedOut = std::chrono::steady_clock::now() >= deadline;
      KillGroupAndReap(pid, status);
      result.outcome = timedOut ? ChildOutcome::TimedOut : ChildOutcome::Stopped;
      result.error = timedOut ? "no end within " + std::to_string(run.timeoutSeconds) + " s; stopped" : "stopped";
      return result;
    }
    ::usleep(5000);
  }
  if (WIFSIGNALED(status)) {
    result.outcome = ChildOutcome::Signalled;
    result.error = "ended by signal " + std::to_string(WTERMSIG(status));
    return result;
  }
  result.outcome = ChildOutcome::Exited;
  result.exitCode = WEXITSTATUS(status);
  if (result.exitCode == 127 && !HostProgramExists(words[0])) {
    result.outcome = ChildOutcome::CannotStart;
    result.error = "cannot start " + words[0];
  }
  return result;
}

}  // namespace quarnex
