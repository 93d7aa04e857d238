// desklink: creates the QUARNEX menu group and item, and takes itself out of
// WIN.INI's LOAD= line. No output; exit code 0.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "desklink/desklink.hpp"
#include "desklink/progman.hpp"

int main(int /*argc*/, char** argv) {
  namespace fs = std::filesystem;
  using namespace quarnex::desklink;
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
