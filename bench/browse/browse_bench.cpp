// The browse list's costly paths on a full disc of 65,535 files with
// descriptions of 224 characters: File Find scans (a pattern that stops
// keeping at 512 hits and one of few hits), a Description Search scan for an
// absent word, and a RebuildLines of a 2000-line listing. Each scan is
// printed next to its reference measured in the same run, as a ratio: `grep
// -c` over a text file of the names for File Find, `grep -ci` over one of the
// descriptions for Description Search (grep run directly, without a shell).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "browse/browse_list.hpp"
#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "browse/memory_list_control.hpp"
#include "support/long_description.hpp"
#include "catalog/catalog_store.hpp"
#include "common/silent_ui.hpp"
#include "platform/drive_map.hpp"
#include "context/run_context.hpp"
#include "settings/settings.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::bench {
namespace {

constexpr int kFiles = 65535;
constexpr int kDirectories = 255;
// Found nowhere, so Description Search reads every description to its end.
constexpr const char* kAbsentWord = "ZYZZYVA";

// The descriptions of this disc: 224 characters each.
std::string Description224(int file) {
  std::string text = LongDescription(file).substr(0, 224);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.resize(224, 'x');
  return text;
}

struct BenchDisc {
  std::filesystem::path root;
  std::filesystem::path names;
  std::filesystem::path descriptions;
  SilentUi ui;
  RunContext run{ui};
  CatalogStore* store = &run.Catalog;
  std::uint16_t listingDir = 0;

  BenchDisc() {
    root = std::filesystem::temp_directory_path() / ("quarnex-bench-browse-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "disc");
    std::filesystem::create_directories(root / "work");
    DiscDescription d;
    for (int i = 0; i < kDirectories; ++i) d.AddDirectory("\\DIR" + std::to_string(i) + "\\");
    names = root / "names.txt";
    descriptions = root / "descriptions.txt";
    std::ofstream nameText(names, std::ios::binary);
    std::ofstream descText(descriptions, std::ios::binary);
    for (int i = 0; i < kFiles; ++i) {
      const char* ext = i % 10 == 0 ? ".GIF" : i % 3 == 0 ? ".TXT" : ".ZIP";
      std::string name = "F";
      name.append(std::to_string(i)).append(ext);
      FileSpec& f = d.AddFile(static_cast<std::uint16_t>(i % kDirectories), name, i, 0,
                              "Short description " + std::to_string(i));
      f.LongDesc = Description224(i);
      f.WithRef = false;
      nameText << f.Name << '\n';
      descText << f.LongDesc << '\n';
    }
    d.ExtractWords = false;
    d.WriteHyperCache = false;
    nameText.close();
    descText.close();
    const Status written = WriteDisc(d, root / "disc");
    if (!written.Ok()) {
      std::cerr << "cannot write the disc: " << written.Message() << '\n';
      std::exit(1);
    }
    run.Dos.MapDrive('D', root / "disc");
    run.Dos.MapDrive('E', root / "work");
    run.Dos.ChangeDirectory("E:\\");
    store->OpenCatalog('D');
    if (!store->IsCatalogOpen()) {
      std::cerr << "cannot open the disc\n";
      std::exit(1);
    }
  }
  ~BenchDisc() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

BenchDisc& Disc() {
  static BenchDisc disc;
  return disc;
}

void FileFindScan(benchmark::State& state, const char* pattern) {
  BenchDisc& disc = Disc();
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = FindFiles(*disc.store, disc.ui, kMainWindow, pattern).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void DescriptionSearchScan(benchmark::State& state) {
  BenchDisc& disc = Disc();
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = SearchDescriptions(*disc.store, disc.ui, kMainWindow, kAbsentWord).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void RebuildLines2000(benchmark::State& state) {
  BenchDisc& disc = Disc();
  disc.run.Settings.BrowseColumns = kColumnSize | kColumnDate | kColumnPath;
  // Narrow enough that the 257 files of the directory fill the 2000 lines.
  MemoryListControl control(30);
  BrowseList list(disc.run, disc.ui, control);
  list.LoadDirectory(kSortByName, disc.listingDir, true);
  if (list.LineCount() != kMaxDisplayLines) {
    state.SkipWithError("the listing does not fill 2000 lines");
    return;
  }
  for (auto _ : state) {
    list.RebuildLines();
    benchmark::DoNotOptimize(control.Lines().data());
  }
  state.counters["lines"] = static_cast<double>(control.LineCount());
}

// grep itself, started without a shell, its output thrown away.
void Grep(benchmark::State& state, std::vector<std::string> args) {
  args.insert(args.begin(), "grep");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start grep");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    benchmark::DoNotOptimize(status);
  }
  posix_spawn_file_actions_destroy(&actions);
}

void RegisterAll() {
  const std::string names = Disc().names.string();
  const std::string descriptions = Disc().descriptions.string();
  const auto ms = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("FileFind/*.GIF/quarnex", FileFindScan, "*.GIF")->Unit(ms);
  benchmark::RegisterBenchmark("FileFind/*.GIF/reference", Grep, std::vector<std::string>{"-c", "\\.GIF$", names})
      ->Unit(ms);
  benchmark::RegisterBenchmark("FileFind/F1234?.*/quarnex", FileFindScan, "F1234?.*")->Unit(ms);
  benchmark::RegisterBenchmark("FileFind/F1234?.*/reference", Grep, std::vector<std::string>{"-c", "^F1234.\\.", names})
      ->Unit(ms);
  benchmark::RegisterBenchmark("DescriptionSearchScan/absent/quarnex", DescriptionSearchScan)->Unit(ms);
  benchmark::RegisterBenchmark("DescriptionSearchScan/absent/reference", Grep,
                               std::vector<std::string>{"-ci", kAbsentWord, descriptions})
      ->Unit(ms);
  benchmark::RegisterBenchmark("RebuildLines2000", RebuildLines2000)->Unit(ms);
}

// Prints each GROUP/quarnex figure after the runs beside its GROUP/reference, as a ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type == Run::RT_Aggregate) continue;
      const double ms = run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      figures_[run.run_name.str()].push_back(ms);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-40s %10s %12s %8s\n", "figure (median ms)", "quarnex", "reference", "ratio");
    for (const auto& [name, values] : figures_) {
      const std::string suffix = "/quarnex";
      if (!name.ends_with(suffix)) continue;
      const std::string group = name.substr(0, name.size() - suffix.size());
      const auto ref = figures_.find(group + "/reference");
      if (ref == figures_.end()) continue;
      const double ours = Median(values);
      const double theirs = Median(ref->second);
      std::printf("%-40s %10.2f %12.2f %8.2f\n", group.c_str(), ours, theirs, theirs > 0 ? ours / theirs : 0.0);
    }
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> figures_;
};

}  // namespace
}  // namespace quarnex::bench

int main(int argc, char** argv) {
  // The ratio table only on the console; any other format as it is asked for.
  bool ownFormat = false;
  for (int i = 1; i < argc; ++i) ownFormat = ownFormat || std::string_view(argv[i]).starts_with("--benchmark_format");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quarnex::bench::RegisterAll();  // builds the disc before any timing
  if (ownFormat) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    quarnex::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  return 0;
}
