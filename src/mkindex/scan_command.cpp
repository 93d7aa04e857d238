#include "mkindex/scan_command.hpp"

#include "mkindex/stop_cleanup.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <chrono>
#include <cstring>

namespace quarnex {


bool SplitCommand(const std::string& command, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : command) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word.push_back(c);
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (quote != 0) return false;
  if (inWord) words.push_back(word);
  return true;
}

ScanOutcome RunScanCommand(const std::string& command, const std::string& path, std::string& output,
                           std::string& error, int timeoutSeconds) {
  std::vector<std::string> words;
  if (!SplitCommand(command, words) || words.empty()) {
    error = "bad scan command";
    return ScanOutcome::CannotStart;
  }
  bool replaced = false;
  for (auto& w : words) {
    for (std::size_t at = w.find("{}"); at != std::string::npos; at = w.find("{}", at + path.size())) {
      w.replace(at, 2, path);
      replaced = true;
    }
  }
  if (!replaced) words.push_back(path);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return ScanOutcome::Failed;
  }
  // A failed exec writes its errno here; a successful one closes it unwritten.
  // So "cannot start" is told apart from a scanner that exits with 127.
  int execfd[2];
  if (::pipe2(execfd, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    return ScanOutcome::Failed;
  }
  // The scanner runs in a process group of its own, so that a time-out ends
  // everything it started; a stop signal to mkindex is passed on to it.
  const StopCleanup forward;
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    for (int fd : {pipefd[0], pipefd[1], execfd[0], execfd[1]}) ::close(fd);
    return ScanOutcome::Failed;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(pipefd[1], 1);
    ::dup2(pipefd[1], 2);
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    ::execvp(argv[0], argv.data());
    const int failure = errno;
    [[maybe_unused]] auto ignored = ::write(execfd[1], &failure, sizeof failure);
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here, so that the group exists before it is signalled
  SetStopScanGroup(pid);
  ::close(pipefd[1]);
  ::close(execfd[1]);
  int execError = 0;
  ssize_t got = 0;
  do {
    got = ::read(execfd[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(execfd[0]);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    SetStopScanGroup(0);
    ::close(pipefd[0]);
    error = "cannot start " + words[0] + " (" + std::strerror(execError) + ")";
    return ScanOutcome::CannotStart;
  }
  output.clear();
  char buf[8192];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  auto left = [&deadline] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  };
  int status = 0;
  bool ended = false;
  bool late = false;
  for (;;) {
    if (left() <= 0) {
      late = true;
      break;
    }
    pollfd p{pipefd[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, ended ? 0 : static_cast<int>(std::min<long long>(left(), 100)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      const ssize_t n = ::read(pipefd[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (output.size() < kMaxScanOutput)
        output.append(buf, std::min(static_cast<std::size_t>(n), kMaxScanOutput - output.size()));
      continue;
    }
    if (ready < 0 || ended) break;  // the scanner is gone: what it left running is not waited for
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  while (!ended && !late) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (left() <= 0) late = true;
    if (!late) ::usleep(10000);
  }
  if (late) {
    ::kill(-pid, SIGKILL);  // with whatever it started
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  SetStopScanGroup(0);
  ::close(pipefd[0]);
  if (late) {
    output.clear();
    error = "no end within " + std::to_string(timeoutSeconds) + " s; stopped";
    return ScanOutcome::TimedOut;
  }
  if (WIFSIGNALED(status)) {
    error = "ended by signal " + std::to_string(WTERMSIG(status));
    return ScanOutcome::Failed;
  }
  // 0 nothing found, 1 something found (and said what); above 1 the scan
  // itself failed, and what the scanner said is its error, not a report.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  const bool silent = output.find_first_not_of(" \t\r\n") == std::string::npos;
  if (code > 1 || (code == 1 && silent)) {
    error = "exit status " + std::to_string(code);
    if (silent) {
      error += code == 1 ? ", a finding without a report" : ", no output";
    } else {
      std::string first = output.substr(output.find_first_not_of(" \t\r\n"));
      first = first.substr(0, std::min(first.find_first_of("\r\n"), std::size_t{200}));
      error += ": " + first;
    }
    output.clear();
    return ScanOutcome::Failed;
  }
  return ScanOutcome::Done;
}

std::string ReportText(const std::string& output, bool* cut) {
  if (cut != nullptr) *cut = false;
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;  // CR LF: one line end
    text.push_back(c == '\n' ? '\r' : c);
  }
  if (!text.empty() && text.back() != '\r') text.push_back('\r');
  if (text.size() > 0xFFFF) {
    const std::size_t end = text.rfind('\r', 0xFFFE);
    text.resize(end == std::string::npos ? 0xFFFF : end + 1);
    if (cut != nullptr) *cut = true;
  }
  return text;
}

}  // namespace quarnex
