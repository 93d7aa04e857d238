/*
 * Sends two expanded command templates to the PROGMAN service over a DDE conversation, and works
 * out the host folders that stand for the Windows, data and configuration directories. RunDesklink
 * connects first, cleans the WIN.INI settings, sends the commands and then releases its handles. A
 * failed connection does not stop the later steps, and the return value is 0 either way.
 */
#include "desklink/desklink.hpp"

#include <cstdlib>

#include "desklink/win_ini.hpp"
#include "platform/drive_map.hpp"
#include "common/text.hpp"

namespace quarnex::desklink {
namespace fs = std::filesystem;
namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched mark is
// not expanded again.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}


// An XDG folder variable counts only when it holds an absolute path.
fs::path HomeOr(const char* var, const char* fallback) {
  if (const char* v = std::getenv(var); v != nullptr && *v == '/') return v;
  const char* home = std::getenv("HOME");
  // Without HOME the fallback hangs off the root: ".config" becomes "/.config". The fallback must
  // be relative, since appending an absolute path would replace the home folder.
  return fs::path(home ? home : "/") / fallback;
}

}  // namespace

std::string ExpandCommand(const std::string& templ, const std::string& windowsDir, const std::string& programDir) {
  std::string text = ReplaceAll(templ, "$W", windowsDir);
  text = ReplaceAll(text, "$D", programDir);
  // The cut comes before RunDesklink adds the terminating zero, so at most 256 bytes are sent.
  if (text.size() > 255) text.resize(255);
  return text;
}

std::uint32_t DesklinkCallback(dde::Transaction type, bool& quitPosted) {
  switch (type) {
    case dde::Transaction::Request:
    case dde::Transaction::AdviseData: return dde::kPositiveAnswer;
    case dde::Transaction::Disconnect: quitPosted = true; return 0;
    default: return 0;
  }
}

// WINDIR is taken as it stands, even when relative; only an unset or empty one leads to the
// configuration folder.
fs::path HostWindowsDirectory() {
  if (const char* w = std::getenv("WINDIR"); w != nullptr && *w != '\0') return w;
  return HomeOr("XDG_CONFIG_HOME", ".config") / "quarnex";
}

fs::path HostDataHome() { return HomeOr("XDG_DATA_HOME", ".local/share"); }

fs::path HostConfigHome() { return HomeOr("XDG_CONFIG_HOME", ".config"); }

int RunDesklink(const DesklinkSetup& setup, dde::System& system) {
  bool quitPosted = false;
  // The connection is made while the window is set up; failures only leave it at 0.
  dde::StringHandle service = 0, topic = 0;
  dde::Conversation conversation = 0;
  const dde::Instance instance =
      system.Initialize([&quitPosted](dde::Transaction t) { return DesklinkCallback(t, quitPosted); });
  if (instance != 0) {
    // Service and topic share one name but get a handle each, and each is freed separately below.
    service = system.CreateStringHandle(instance, "PROGMAN");
    topic = system.CreateStringHandle(instance, "PROGMAN");
    if (service != 0 && topic != 0) conversation = system.Connect(instance, service, topic);
  }
  if (conversation == 0) quitPosted = true;

  // Both folders in their DOS form, as a fresh DOS view of the host names them.
  const DosSystem dos;
  const std::string programDir = AddBackslash(dos.ToDosPath(setup.programDir));
  const std::string windowsDir = AddBackslash(dos.ToDosPath(setup.windowsDir));

  CleanWinIni(setup.windowsDir);

  // Runs even when conversation is 0: Execute then records the command and returns false.
  for (const char* templ : {kCreateGroupTemplate, kAddItemTemplate}) {
    const std::string text = ExpandCommand(templ, windowsDir, programDir);
    std::vector<std::uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    (void)system.Execute(conversation, data, dde::kFormatText, 4000);  // the result is not examined
  }

  if (instance != 0) {
    if (service != 0) system.FreeStringHandle(instance, service);
    if (topic != 0) system.FreeStringHandle(instance, topic);
    // Also removes the conversation and the callback. The callback holds a reference to the local
    // quitPosted, so it must not stay registered after this function returns.
    system.Uninitialize(instance);
  }
  return 0;
}

}  // namespace quarnex::desklink
