// desklink: creates the QUARNEX menu group and item, and takes itself out of
// WIN.INI's LOAD= line. No output; exit code 0.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "desklink/desklink.hpp"
#include "desklink/progman.hpp"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace quarnex::desklink;
  // Asked for help or version, it answers and installs nothing.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::fputs("desklink (Quarnex) " QUARNEX_VERSION "\n", stdout);
    return 0;
  }
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs("Usage: desklink\nAdds Quarnex to the desktop menu; run once after installation.\n\n"
               "  --help      show this text\n  --version   show the version\n", stdout);
    return 0;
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
