#include "support/child_run.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace quarnex::test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotLimit = kChildCannotLimit;

bool WriteText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A user and mount namespace of the child's own, where it may mount a tmpfs
// without any right outside.
bool MountSmallDisk(std::uint64_t bytes, const std::string& at) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  if (!WriteText("/proc/self/setgroups", "deny") ||
      !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return false;
  }
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(bytes);
  return ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

}  // namespace

ChildRun RunInChild(const std::function<int(std::string& text)>& piece, const ChildLimits& limits) {
  return RunInChildOnSmallDisk(piece, SmallDisk{}, limits);
}

ChildRun RunInChildOnSmallDisk(const std::function<int(std::string& text)>& piece, const SmallDisk& disk,
                               const ChildLimits& limits) {
  ChildRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return run;
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    if (limits.dropRights && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(kCannotLimit);
    }
    if (disk.bytes > 0 && !MountSmallDisk(disk.bytes, disk.at)) ::_exit(kCannotLimit);
    if (limits.largestFile) {
      // A write past the limit then fails with EFBIG instead of ending the process.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{static_cast<rlim_t>(*limits.largestFile), static_cast<rlim_t>(*limits.largestFile)};
      if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(kCannotLimit);
    }
    std::string text;
    const int code = piece(text);
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(code & 0xFF);
  }
  ::close(pipeFds[1]);
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

}  // namespace quarnex::test
