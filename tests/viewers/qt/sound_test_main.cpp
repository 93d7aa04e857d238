// The real sound output end to end: a PulseAudio server of our own with a
// null sink, started before Qt Multimedia looks for devices, and ended
// afterwards. Without pulseaudio the tests skip and say why.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Runs the sound tests inside a throwaway folder that holds the server's socket, home and log.
// StartPulse returns the server's process id or -1, and main turns -1 into g_soundSkipReason,
// which RealSound's SetUp reads to skip. The environment must be set before QApplication and the
// first use of Qt Multimedia, since both then run against it.
extern char** environ;

namespace quarnex::test {
std::string g_soundSkipReason;
}

namespace {

pid_t StartPulse(const std::filesystem::path& dir) {
  const std::string socket = (dir / "native").string();
  std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                   "-F", "/dev/null",
                                   "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
                                   "--load=module-null-sink sink_name=quarnex_null"};
  // These pointers reach into args, which must stay alive and unchanged until the spawn; the list
  // ends with a null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  ::setenv("HOME", dir.c_str(), 1);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, (dir / "pulse.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "pulseaudio", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  // The socket shows that the server is up: at most 100 waits of 50 ms, about 5 s, before giving
  // up and ending the child.
  for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!std::filesystem::exists(socket)) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string dir = (std::filesystem::temp_directory_path() / "quarnex-pulse-XXXXXX").string();
  pid_t pulse = -1;
  if (::mkdtemp(dir.data()) != nullptr) pulse = StartPulse(dir);
  if (pulse < 0) quarnex::test::g_soundSkipReason = "no PulseAudio server could be started (Debian: pulseaudio)";
  int result = 0;
  {
    // The block destroys the application before the server it may be connected to is ended.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (pulse > 0) {
    ::kill(pulse, SIGTERM);
    ::waitpid(pulse, nullptr, 0);
  }
  std::error_code ec;
  // With an error code, a failed removal doesn't throw and the test result is still returned.
  std::filesystem::remove_all(dir, ec);
  return result;
}
