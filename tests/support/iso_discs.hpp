#pragma once
// Disc images for tests and benchmarks: xorriso images of a folder (plain
// ISO 9660 level 1 with upper-case 8.3 names, or with Joliet and Rock Ridge)
// and the generated disc of 65,535 files.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/dos_datetime.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {

enum class IsoKind { PlainLevel1, JolietRockRidge };

inline const char* IsoKindName(IsoKind kind) { return kind == IsoKind::PlainLevel1 ? "plain" : "joliet-rr"; }

inline bool HaveXorriso() { return std::system("xorriso -version >/dev/null 2>&1") == 0; }

// Runs xorriso without a shell; "" or what went wrong.
// A volume id, when given, names the volume (else xorriso's default).
inline std::string MakeIso(const std::filesystem::path& folder, const std::filesystem::path& iso, IsoKind kind,
                           const std::string& volumeId = "") {
  std::vector<std::string> args = {"xorriso", "-as", "mkisofs", "-quiet", "-o", iso.string()};
  if (!volumeId.empty()) args.insert(args.end(), {"-V", volumeId});
  if (kind == IsoKind::PlainLevel1) {
    args.insert(args.end(), {"-iso-level", "1", "--norock"});
  } else {
    args.insert(args.end(), {"-J", "-R"});
  }
  args.push_back(folder.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stderr);
    ::execvp("xorriso", argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return "xorriso could not be started";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "xorriso failed on " + folder.string();
  return "";
}

inline constexpr int kBigDiscFiles = 65535;
inline constexpr int kBigDiscDirectories = 256;

// 65,535 files in 256 folders: names, sizes, dates and descriptions that
// differ from file to file, long descriptions on every seventh, and every
// 64th file an archive with members and a virus report. Each file holds a
// few bytes of its own, so that the image carries them all.
inline DiscDescription BigDiscDescription() {
  static const char* const kWords[] = {"shareware", "game", "utility", "arcade", "classic", "version", "disk",
                                       "graphics", "sound", "player", "levels", "editor", "registered",
                                       "windows", "dos", "fast", "small", "archive", "picture", "music"};
  DiscDescription d;
  for (int dir = 0; dir < kBigDiscDirectories; ++dir) {
    char path[32];
    std::snprintf(path, sizeof path, "\\AREA%02d\\SUB%03d\\", dir / 16, dir);
    d.AddDirectory(dir == 0 ? "\\" : path);
  }
  d.Files.reserve(kBigDiscFiles);
  unsigned seed = 12345;
  for (int i = 0; i < kBigDiscFiles; ++i) {
    seed = seed * 1103515245U + 12345U;
    const auto dir = static_cast<std::uint16_t>(i % kBigDiscDirectories);
    const bool archive = i % 64 == 0;
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.%s", i, archive ? "ZIP" : (i % 3 == 0 ? "TXT" : "EXE"));
    std::string desc;
    for (int w = 0; w < 4 + static_cast<int>((seed >> 8) % 4); ++w) {
      if (!desc.empty()) desc += ' ';
      desc += kWords[(seed >> (w + 4)) % 20];
    }
    const int year = 1985 + static_cast<int>((seed >> 12) % 15);
    FileSpec& f = d.AddFile(dir, name, static_cast<std::int32_t>((seed >> 10) % 900000),
                            PackDosDateTime({year, 1 + static_cast<int>((seed >> 3) % 12),
                                             1 + static_cast<int>((seed >> 5) % 28), 12, 0, 0}),
                            desc.substr(0, 50));
    if (i % 7 == 0) f.LongDesc = desc + " with a longer text about " + name + " that wraps over lines";
    if (archive) {
      f.Report = "Scanned: no virus found\r";
      for (int m = 0; m < 3; ++m) {
        MemberSpec member;
        member.Name = "MEMBER" + std::to_string(m) + ".DOC";
        member.Size = 100 * (m + 1);
        f.Members.push_back(member);
      }
    }
    f.Content = std::string(name) + "\n";
  }
  for (int main = 0; main < 16; ++main) {
    d.AddMainCategory("AREA " + std::to_string(main));
    for (int s = 0; s < 16; ++s) d.AddSubCategory(main * 16 + s, "Sub " + std::to_string(main * 16 + s));
  }
  return d;
}

}  // namespace quarnex::test
