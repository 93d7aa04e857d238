#include "mkindex/scan_command.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

bool RunScanCommand(const std::string& command, const std::string& path, std::string& output, std::string& error,
                    int timeoutSeconds) {
  std::vector<std::string> words;
  if (!SplitCommand(command, words) || words.empty()) {
    error = "bad scan command";
    return false;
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
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    return false;
  }
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    ::dup2(pipefd[1], 2);
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    ::execvp(argv[0], argv.data());
    const char msg[] = "cannot start the scan command\n";
    [[maybe_unused]] auto ignored = ::write(2, msg, sizeof msg - 1);
    ::_exit(127);
  }
  ::close(pipefd[1]);
  output.clear();
  char buf[8192];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool late = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      late = true;
      break;
    }
    pollfd p{pipefd[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;
    const ssize_t n = ::read(pipefd[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output.size() < (1u << 20)) output.append(buf, static_cast<std::size_t>(n));
  }
  // Output closed: the scanner has ended or is about to; it gets what is
  // left of its time to do so.
  int status = 0;
  for (;;) {
    const pid_t done = late ? 0 : ::waitpid(pid, &status, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done != 0) break;
    if (late || std::chrono::steady_clock::now() >= deadline) {
      late = true;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    ::usleep(10000);
  }
  ::close(pipefd[0]);
  if (late) {
    output.clear();
    error = "no end within " + std::to_string(timeoutSeconds) + " s; stopped";
    return false;
  }
  if (WIFSIGNALED(status)) {
    error = "ended by signal " + std::to_string(WTERMSIG(status));
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    error = "cannot start " + words[0];
    return false;
  }
  return true;
}

std::string ReportText(const std::string& output) {
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;  // CR LF: one line end
    text.push_back(c == '\n' ? '\r' : c);
  }
  if (!text.empty() && text.back() != '\r') text.push_back('\r');
  if (text.size() > 0xFFFF) {
    const std::size_t cut = text.rfind('\r', 0xFFFE);
    text.resize(cut == std::string::npos ? 0xFFFF : cut + 1);
  }
  return text;
}

}  // namespace quarnex
