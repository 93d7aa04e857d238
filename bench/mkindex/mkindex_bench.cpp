// mkindex over a generated tree of 50,000 files, 2,000 of them ZIP archives
// (every tenth with a nested ZIP), beside what a shell needs to see the same
// names: `find SOURCE -type f` and `zipinfo -1` on every archive. Prints
// files per second, peak memory of the mkindex process and the time ratio,
// and the same for an ISO image of the tree (when xorriso is there).
//
// Usage: bench_mkindex [--mkindex PATH] [--runs N] [--files N] [--archives N] [--keep]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/host_file_time.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Same bytes on every run, so that runs and machines compare.
class Random {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::size_t Below(std::size_t n) { return Next() % n; }

 private:
  std::uint64_t state_ = 0x5157524E4558ull;
};

const char* const kVocabulary[] = {
    "arcade", "shooter", "puzzle", "utility", "editor", "viewer", "graphics", "sound", "player", "driver",
    "modem", "terminal", "archive", "compress", "backup", "keyboard", "joystick", "levels", "network", "screen",
    "saver", "windows", "desktop", "fonts", "printer", "spreadsheet", "database", "calendar", "checkbook",
    "shareware", "registered", "version", "update", "patch", "manual", "tutorial", "adventure", "strategy",
    "simulation", "flight", "racing", "chess", "cards", "solitaire", "trivia", "educational", "children",
    "math", "spelling", "music", "midi", "sampler", "tracker", "bitmap", "icons", "cursors", "wallpaper"};

std::string Words(Random& rng, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (!s.empty()) s += ' ';
    s += kVocabulary[rng.Below(std::size(kVocabulary))];
  }
  return s;
}

std::string Text(Random& rng, std::size_t size) {
  std::string s;
  while (s.size() < size) s += Words(rng, 8) + "\r\n";
  s.resize(size);
  return s;
}

// A ZIP made in memory with libzip; the buffers must outlive zip_close.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members, std::time_t when) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(out);
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  for (const auto& [name, data] : members) {
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    const zip_int64_t i = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_GUESS);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), when, 0);
  }
  zip_close(za);
  std::string bytes;
  zip_stat_t st;
  if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
    bytes.resize(static_cast<std::size_t>(st.size));
    const zip_int64_t got = zip_source_read(out, bytes.data(), st.size);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    zip_source_close(out);
  }
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

struct TreeStats {
  std::size_t files = 0;
  std::size_t archives = 0;
  std::size_t members = 0;
  std::uintmax_t bytes = 0;
};

// 10 top folders of 20 folders each (200 folders with files; a disc holds
// 256), every folder with a FILES.BBS describing its files.
bool Generate(const fs::path& root, std::size_t files, std::size_t archives, TreeStats& stats) {
  Random rng;
  const std::size_t folders = 200;
  const std::time_t base = 757382400;  // 1994-01-01
  std::size_t fileNo = 0, archiveNo = 0;
  for (std::size_t d = 0; d < folders; ++d) {
    char dirName[32];
    std::snprintf(dirName, sizeof dirName, "cat%02zu/sub%02zu", d / 20, d % 20);
    const fs::path dir = root / dirName;
    fs::create_directories(dir);
    // This folder's share of the files and archives, FILES.BBS included.
    const std::size_t nFiles = files * (d + 1) / folders - files * d / folders;
    const std::size_t nArchives = archives * (d + 1) / folders - archives * d / folders;
    std::string bbs;
    for (std::size_t i = 0; i + 1 < nFiles; ++i, ++fileNo) {
      const bool isZip = i < nArchives;
      char name[32];
      std::snprintf(name, sizeof name, isZip ? "a%07zu.zip" : "f%07zu.txt", fileNo);
      const std::time_t when = base + static_cast<std::time_t>(rng.Below(8 * 365 * 86400)) / 2 * 2;
      std::string bytes;
      if (isZip) {
        std::vector<std::pair<std::string, std::string>> members;
        const std::size_t n = 4 + rng.Below(9);
        for (std::size_t m = 0; m < n; ++m) {
          char member[32];
          std::snprintf(member, sizeof member, m % 3 ? "file%02zu.dat" : "docs/read%02zu.txt", m);
          members.emplace_back(member, Text(rng, 200 + rng.Below(3000)));
        }
        stats.members += n;
        if (archiveNo % 10 == 0) {
          const std::string inner = MakeZip({{"inner1.txt", Text(rng, 500)}, {"inner2.txt", Text(rng, 900)}}, when);
          members.emplace_back("nested.zip", inner);
          stats.members += 3;
          ++stats.archives;
        }
        bytes = MakeZip(members, when);
        if (bytes.empty()) return false;
        ++archiveNo;
        ++stats.archives;
      } else {
        bytes = Text(rng, rng.Below(2048));
      }
      if (!quarnex::WriteDatedFile(dir / name, bytes, when)) return false;
      stats.bytes += bytes.size();
      ++stats.files;
      std::string desc = Words(rng, 3 + rng.Below(i % 7 == 0 ? 30 : 8));
      desc[0] = static_cast<char>(desc[0] - 'a' + 'A');
      bbs += std::string(name) + "  " + desc.substr(0, 40) + "\r\n";
      for (std::size_t at = 40; at < desc.size(); at += 40) bbs += "               " + desc.substr(at, 40) + "\r\n";
    }
    if (!quarnex::WriteDatedFile(dir / "files.bbs", bbs, base)) return false;
    stats.bytes += bbs.size();
    ++stats.files;
  }
  return true;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  long maxRssKb = 0;
};

// Runs argv with stdout to outPath (or /dev/null) and stderr to /dev/null;
// wall time and the child's peak resident size from wait4.
ChildRun Spawn(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null") {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.maxRssKb = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

bool OnPath(const char* tool) {
  return Spawn({"sh", "-c", std::string("command -v ") + tool}).ok;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string mkindex = QUARNEX_MKINDEX_PATH;
  int runs = 3;
  std::size_t files = 50000, archives = 2000;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--mkindex" && more) {
      mkindex = argv[++i];
    } else if (a == "--runs" && more) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--files" && more) {
      files = std::strtoul(argv[++i], nullptr, 10);
    } else if (a == "--archives" && more) {
      archives = std::strtoul(argv[++i], nullptr, 10);
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::cerr << "usage: bench_mkindex [--mkindex PATH] [--runs N] [--files N] [--archives N] [--keep]\n";
      return 2;
    }
  }
  if (files < 400 || archives > files - 200 || files > 65536) {
    std::cerr << "bench_mkindex: --files must be 400 to 65536 and leave room beside the archives\n";
    return 2;
  }

  char pattern[] = "/tmp/quarnex-mkbench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path work = pattern;
  const fs::path source = work / "source";
  const fs::path out = work / "out";
  struct Cleanup {
    fs::path dir;
    bool keep;
    ~Cleanup() {
      std::error_code ec;
      if (keep) {
        std::cout << "tree kept in " << dir << "\n";
      } else {
        fs::remove_all(dir, ec);
      }
    }
  } cleanup{work, keep};

  std::cout << "generating " << files << " files with " << archives << " ZIP archives in " << source << " ...\n";
  TreeStats stats;
  const auto genStart = std::chrono::steady_clock::now();
  if (!Generate(source, files, archives, stats)) {
    std::cerr << "bench_mkindex: cannot write the tree\n";
    return 1;
  }
  std::printf("tree: %zu files, %zu archives (nested included), %zu members, %.1f MB, made in %.1f s\n", stats.files,
              stats.archives, stats.members, static_cast<double>(stats.bytes) / 1e6,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - genStart).count());

  // mkindex: best wall time of the runs, the highest peak memory.
  const fs::path summary = work / "summary.txt";
  const std::vector<std::string> mkArgs = {mkindex, source.string(), "--out", out.string(), "--no-progress"};
  Spawn(mkArgs);  // warms the page cache for both sides
  double best = 0;
  long rss = 0;
  for (int r = 0; r < runs; ++r) {
    const ChildRun run = Spawn(mkArgs, summary.string());
    if (!run.ok) {
      std::cerr << "bench_mkindex: " << mkindex << " failed\n";
      return 1;
    }
    best = r == 0 ? run.seconds : std::min(best, run.seconds);
    rss = std::max(rss, run.maxRssKb);
  }
  const std::string said = ReadText(summary);
  if (said.find("files: " + std::to_string(stats.files) + "\n") == std::string::npos ||
      said.find("archives: " + std::to_string(stats.archives) + "\n") == std::string::npos) {
    std::cerr << "bench_mkindex: mkindex did not index the whole tree:\n" << said;
    return 1;
  }
  std::printf("mkindex:   %.3f s (best of %d), %.0f files/s, peak memory %.1f MB\n", best, runs,
              static_cast<double>(stats.files) / best, static_cast<double>(rss) / 1024.0);

  // The same tree as a disc image, read in place.
  if (OnPath("xorriso")) {
    const fs::path iso = work / "tree.iso";
    if (!Spawn({"xorriso", "-as", "mkisofs", "-quiet", "-J", "-R", "-o", iso.string(), source.string()}).ok) {
      std::cerr << "bench_mkindex: xorriso failed\n";
      return 1;
    }
    const std::vector<std::string> isoArgs = {mkindex, iso.string(), "--out", (work / "out-iso").string(), "--no-progress"};
    double isoBest = 0;
    long isoRss = 0;
    for (int r = 0; r < runs; ++r) {
      const ChildRun run = Spawn(isoArgs, summary.string());
      if (!run.ok || ReadText(summary).find("files: " + std::to_string(stats.files) + "\n") == std::string::npos) {
        std::cerr << "bench_mkindex: mkindex failed on the image\n";
        return 1;
      }
      isoBest = r == 0 ? run.seconds : std::min(isoBest, run.seconds);
      isoRss = std::max(isoRss, run.maxRssKb);
    }
    std::printf("image:     %.3f s (best of %d), %.0f files/s, peak memory %.1f MB, %.2f times the folder's time\n",
                isoBest, runs, static_cast<double>(stats.files) / isoBest, static_cast<double>(isoRss) / 1024.0,
                isoBest / best);
  } else {
    std::printf("image:     skipped, xorriso is missing\n");
  }

  if (!OnPath("find") || !OnPath("zipinfo") || !OnPath("xargs")) {
    std::printf("reference: skipped, zipinfo (Debian: unzip), find or xargs is missing\n");
    return 0;
  }
  // The same names the plain way: every file, then every archive's members.
  const std::string script =
      "find \"$1\" -type f > \"$2\" && grep '\\.zip$' \"$2\" | xargs -d '\\n' -n 1 zipinfo -1 > /dev/null";
  const std::vector<std::string> refArgs = {"sh", "-c", script, "sh", source.string(), (work / "list.txt").string()};
  double refBest = 0;
  for (int r = 0; r < runs; ++r) {
    const ChildRun run = Spawn(refArgs);
    if (!run.ok) {
      std::cerr << "bench_mkindex: the find/zipinfo reference failed\n";
      return 1;
    }
    refBest = r == 0 ? run.seconds : std::min(refBest, run.seconds);
  }
  std::printf("reference: %.3f s (best of %d), find -type f + zipinfo -1 on %zu archives\n", refBest, runs, archives);
  std::printf("ratio:     %.2f (mkindex time / reference time; below 1: mkindex is faster)\n", best / refBest);
  return 0;
}
