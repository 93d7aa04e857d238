// The disc of 65,535 files read from its ISO 9660 images (plain level 1,
// Joliet with Rock Ridge, and that one as a BIN/CUE of raw 2,352-byte
// sectors) and from its folder in the same run: `info`
// as a whole process, File Find, Description Search and a 16-word
// HyperSearch, and reading a file through. Each figure is the image's time
// next to the folder's, as a ratio (goal: within 1.5). Opening an image of
// 1,024 folders and listing all of them is set against the same for one of
// 64 (goal: within 32, linear).
// bench/image/image_ratios.py runs it and prints medians with min and max.
// Needs xorriso.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "catalog/catalog_store.hpp"
#include "common/silent_ui.hpp"
#include "hypersearch/query_evaluation.hpp"
#include "platform/dos_files.hpp"
#include "platform/dos_machine.hpp"
#include "platform/iso_image.hpp"
#include "support/iso_discs.hpp"

namespace quarnex::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSixteenWords =
    "SHAREWARE OR GAME OR UTILITY OR ARCADE OR CLASSIC OR VERSION OR DISK OR GRAPHICS OR "
    "SOUND OR PLAYER OR LEVELS OR EDITOR OR REGISTERED OR WINDOWS OR MUSIC OR FAST";

struct Discs {
  fs::path root;
  SilentUi ui;
  DosMachine machine;
  std::unique_ptr<CatalogStore> folder, plain, joliet, raw;

  std::unique_ptr<CatalogStore> Open(char letter, const fs::path& where) {
    if (const DosStatus mapped = machine.Dos.MapDrive(letter, where); !mapped) {
      std::cerr << "cannot map " << where << ": " << mapped.Message() << '\n';
      std::exit(1);
    }
    auto store = std::make_unique<CatalogStore>(ui, machine);
    store->OpenCatalog(letter);
    if (!store->IsCatalogOpen()) {
      std::cerr << "cannot open the disc on " << where << '\n';
      std::exit(1);
    }
    return store;
  }

  Discs() {
    root = fs::temp_directory_path() / ("quarnex-bench-image-" + std::to_string(getpid()));
    fs::create_directories(root / "disc");
    if (!test::HaveXorriso()) {
      std::cerr << "xorriso is not installed\n";
      std::exit(1);
    }
    const Status written = WriteDisc(test::BigDiscDescription(), root / "disc");
    std::string e = written.Message();
    if (e.empty()) e = test::MakeIso(root / "disc", root / "plain.iso", test::IsoKind::PlainLevel1);
    if (e.empty()) e = test::MakeIso(root / "disc", root / "joliet.iso", test::IsoKind::JolietRockRidge);
    if (e.empty()) e = WriteRawBinCue(root / "joliet.iso", root / "joliet.bin", root / "joliet.cue");
    if (!e.empty()) {
      std::cerr << e << '\n';
      std::exit(1);
    }
    folder = Open('D', root / "disc");
    plain = Open('F', root / "plain.iso");
    joliet = Open('G', root / "joliet.iso");
    raw = Open('H', root / "joliet.cue");
    for (const int folders : {64, 1024}) {
      const fs::path tree = root / ("folders" + std::to_string(folders));
      for (int i = 0; i < folders; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "D%02d/SUB%04d", i % 16, i);
        fs::create_directories(tree / name);
        for (int f = 0; f < 4; ++f) std::ofstream(tree / name / ("F" + std::to_string(f) + ".TXT")) << name;
      }
      if (std::string made = test::MakeIso(tree, root / ("folders" + std::to_string(folders) + ".iso"),
                                           test::IsoKind::JolietRockRidge);
          !made.empty()) {
        std::cerr << made << '\n';
        std::exit(1);
      }
    }
  }
  // The image's sectors as MODE1/2352 ones (sync, header, data, no EDC/ECC) and a CUE sheet naming them.
  static std::string WriteRawBinCue(const fs::path& iso, const fs::path& bin, const fs::path& cue) {
    std::ifstream in(iso, std::ios::binary);
    std::ofstream out(bin, std::ios::binary | std::ios::trunc);
    std::vector<char> sector(2352);
    for (std::uint32_t lba = 0;; ++lba) {
      std::fill(sector.begin(), sector.end(), '\0');
      if (!in.read(sector.data() + 16, 2048) && in.gcount() == 0) break;
      std::fill(sector.begin() + 1, sector.begin() + 11, static_cast<char>(0xFF));
      const std::uint32_t at = lba + 150;
      const auto bcd = [](std::uint32_t v) { return static_cast<char>(((v / 10) << 4) | (v % 10)); };
      sector[12] = bcd(at / (75 * 60));
      sector[13] = bcd(at / 75 % 60);
      sector[14] = bcd(at % 75);
      sector[15] = 1;
      out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
    }
    std::ofstream(cue) << "FILE \"" << bin.filename().string() << "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    return out.good() ? "" : "cannot write " + bin.string();
  }
  fs::path Where(int which) const {
    return which == 0 ? root / "disc" : which == 1 ? root / "plain.iso" : which == 2 ? root / "joliet.iso" : root / "joliet.cue";
  }
  ~Discs() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  CatalogStore& Store(int which) { return which == 0 ? *folder : which == 1 ? *plain : which == 2 ? *joliet : *raw; }
};

Discs& TheDiscs() {
  static Discs discs;
  return discs;
}

// One run of an operation on one disc: nothing, or what went wrong.
using Operation = std::string (*)(Discs&, int which);

std::string FileFindFor(Discs& d, int which, const char* pattern) {
  benchmark::DoNotOptimize(FindFiles(d.Store(which), d.ui, kMainWindow, pattern).size());
  return {};
}

// 1,024 archives: the 512th hit comes a quarter into the table, and the rest
// of it is read without a record being looked at.
std::string FileFindOn(Discs& d, int which) { return FileFindFor(d, which, "*.ZIP"); }

// Ten hits spread over the table: every record is looked at.
std::string FileFindFewOn(Discs& d, int which) { return FileFindFor(d, which, "F1234?.*"); }

std::string DescriptionSearchOn(Discs& d, int which) {
  benchmark::DoNotOptimize(SearchDescriptions(d.Store(which), d.ui, kMainWindow, "ZYZZYVA").size());
  return {};
}

std::string HyperSearchOn(Discs& d, int which) {
  HyperRefBuffer result{};
  const HyperQueryResult r = RunHyperQuery(d.Store(which), kSixteenWords, result);
  benchmark::DoNotOptimize(r.Count);
  return r.Error ? *r.Error : std::string();
}

// `quarnex-cli --disc X info`, start to end, its output thrown away.
std::string InfoProcessOn(Discs& d, int which) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string cli = QUARNEX_CLI, flag = "--disc", path = d.Where(which).string(), command = "info";
  char* argv[] = {cli.data(), flag.data(), path.data(), command.data(), nullptr};
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ) == 0 &&
                   ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ran ? std::string() : "quarnex-cli info failed";
}

// Reads the largest index file through in 4 KB reads, as the catalog does.
std::string ReadThroughOn(Discs& d, int which) {
  const char letter = "DFGH"[which];
  std::vector<std::uint8_t> buf(4096);
  auto f = DosFile::Open(d.machine.Dos, std::string(1, letter) + ":\\00INDEX\\0CDDESC.DAT", DosFile::Mode::Read);
  if (!f) return "0CDDESC.DAT cannot be opened";
  std::uint64_t at = 0;
  for (std::int64_t n; (n = f->ReadSome(at, buf)) > 0;) at += static_cast<std::uint64_t>(n);
  benchmark::DoNotOptimize(at);
  return {};
}

std::size_t CountEntries(const IsoImage& image, const IsoNode& dir) {
  std::size_t count = 0;
  for (const IsoNode& child : image.Children(dir)) count += 1 + (child.isDirectory ? CountEntries(image, child) : 0);
  return count;
}

// Opening an image of `folders` folders and listing every folder (folders
// are listed when first asked for, so opening alone reads only the root).
std::string ImageOpen(Discs& d, int folders) {
  const auto opened = IsoImage::Open(d.root / ("folders" + std::to_string(folders) + ".iso"));
  if (!opened) return opened.Message();
  benchmark::DoNotOptimize(CountEntries(**opened, (*opened)->Root()));
  return {};
}

// One figure: in every iteration the image and its reference take turns
// (which of them goes first alternates), each timed on its own, so both run
// in the same state of a shared machine; a load that comes and goes between
// repetitions slows both alike. The counters hold each one's time per run.
void Paired(benchmark::State& state, Operation op, int image, int reference) {
  Discs& d = TheDiscs();
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  bool imageFirst = true;
  for (auto _ : state) {
    for (const bool onImage : {imageFirst, !imageFirst}) {
      const Clock::time_point start = Clock::now();
      const std::string error = op(d, onImage ? image : reference);
      (onImage ? ours : theirs) += Clock::now() - start;
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    imageFirst = !imageFirst;
  }
  const auto ms = [](Clock::duration t) { return std::chrono::duration<double, std::milli>(t).count(); };
  state.counters["quarnex_ms"] = benchmark::Counter(ms(ours), benchmark::Counter::kAvgIterations);
  state.counters["reference_ms"] = benchmark::Counter(ms(theirs), benchmark::Counter::kAvgIterations);
}

// GROUP/KIND: the image against the folder of the same disc
// (bench/image/image_ratios.py prints the two times and their ratio).
void Register() {
  struct Group {
    const char* name;
    Operation run;
  };
  const Group groups[] = {{"InfoProcess", InfoProcessOn}, {"FileFind", FileFindOn}, {"FileFindFewHits", FileFindFewOn},
                          {"DescriptionSearch", DescriptionSearchOn}, {"HyperSearch16", HyperSearchOn},
                          {"ReadThrough", ReadThroughOn}};
  for (const Group& g : groups) {
    for (const auto& [kind, which] : {std::pair{"plain", 1}, std::pair{"joliet-rr", 2}, std::pair{"joliet-rr-bincue", 3}}) {
      benchmark::RegisterBenchmark((std::string(g.name) + "/" + kind).c_str(), Paired, g.run, which, 0)
          ->Unit(benchmark::kMillisecond);
    }
  }
  // The 64-folder image is the reference: linear growth gives a ratio of 16.
  benchmark::RegisterBenchmark("ImageOpen/1024-vs-64-folders", Paired, ImageOpen, 1024, 64)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace quarnex::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quarnex::bench::TheDiscs();  // built before any timing
  quarnex::bench::Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
