// desklink: creates the QUARNEX menu group and item, and takes itself out of
// WIN.INI's LOAD= line. No output; exit code 0. Asked for its help or version
// it prints them and changes nothing.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "desklink/desklink.hpp"
#include "desklink/progman.hpp"

namespace {

constexpr const char* kHelp =
    "Usage: desklink\n"
    "Adds Quarnex to the desktop menu: a QUARNEX group with an entry that starts\n"
    "the quarnex program (the one beside desklink, else the one on PATH), and\n"
    "takes desklink out of the LOAD= line of WIN.INI ($WINDIR, else\n"
    "$XDG_CONFIG_HOME/quarnex). It is run once after installation and takes no\n"
    "parameters.\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace quarnex::desklink;
  if (argc > 1) {
    const std::string_view a = argv[1];
    if (argc == 2 && (a == "--help" || a == "-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (argc == 2 && a == "--version") {
      std::fputs("desklink (Quarnex) " QUARNEX_VERSION "\n", stdout);
      return 0;
    }
    // Anything else may be a mistyped option: install nothing on a guess.
    const bool known = a == "--help" || a == "-h" || a == "--version";
    std::fprintf(stderr, "desklink: unexpected parameter '%s'\nUsage: desklink [--help | --version]\n",
                 known ? argv[2] : argv[1]);
    return 2;
  }
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv[0], ec);
  quarnex::dde::System system;
  system.RegisterService("PROGMAN", std::make_shared<ProgmanService>(HostDataHome(), HostConfigHome()));
  DesklinkSetup setup;
  setup.programDir = self.parent_path();
  setup.windowsDir = HostWindowsDirectory();
  RunDesklink(setup, system);
  return 0;
}
