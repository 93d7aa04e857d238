// DESKLINK's two readers of outside text: the Program Manager commands that
// come by DDE (CreateGroup, AddItem) and WIN.INI, rewritten in its folder.
// Input: two commands and a WIN.INI text, parted by the bytes FF FE. The
// entries the commands make stay inside the data and config folders, and
// each holds one Name and at most one Exec line, whatever the names hold;
// WIN.INI becomes what the text cleaning gives, with no temporary file left.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>

#include "desklink/progman.hpp"
#include "desklink/win_ini.hpp"
#include "fuzz_folder.hpp"

namespace {

namespace fs = std::filesystem;

bool Inside(const fs::path& path, const fs::path& root) {
  const fs::path rel = path.lexically_normal().lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void CheckEntries(const fs::path& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string ext = it->path().extension().string();
    if (ext != ".desktop" && ext != ".directory") continue;
    std::istringstream lines(Read(it->path()));
    int names = 0, execs = 0;
    for (std::string line; std::getline(lines, line);) {
      names += line.rfind("Name=", 0) == 0;
      execs += line.rfind("Exec=", 0) == 0;
    }
    if (names != 1 || execs > 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex::desklink;
  const auto parts = quarnex::fuzz::SplitParts(quarnex::fuzz::AsText(data, size), "\xFF\xFE", 3);

  const fs::path home = quarnex::fuzz::FreshFolder("desklink");
  const fs::path dataHome = home / "data";
  const fs::path configHome = home / "config";
  ProgmanService progman(dataHome, configHome);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string text(parts[i]);
    if (const auto cmd = ParseProgmanCommand(text)) {
      if (cmd->args.empty()) std::abort();
      if (!cmd->args.empty()) {
        if (!Inside(progman.DirectoryEntry(cmd->args[0]), dataHome)) std::abort();
        if (!Inside(progman.DesktopEntry(cmd->args[0], cmd->args.back()), dataHome)) std::abort();
        if (!Inside(progman.MenuFile(cmd->args[0]), configHome)) std::abort();
      }
    }
    (void)progman.Execute("PROGMAN",
                          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                          1);
  }
  CheckEntries(dataHome);
  // Nothing but the two homes in the folder.
  for (const auto& entry : fs::directory_iterator(home)) {
    if (entry.path() != dataHome && entry.path() != configHome) std::abort();
  }

  const fs::path windows = home / "windows";
  fs::create_directories(windows);
  const std::string winIni(parts.back());
  quarnex::fuzz::WriteFile(windows / "win.ini", winIni);
  if (!CleanWinIni(windows)) std::abort();
  if (Read(windows / "win.ini") != CleanWinIniText(winIni)) std::abort();
  if (fs::exists(windows / "WIN$TEMP.INI")) std::abort();
  return 0;
}
