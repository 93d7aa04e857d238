// The browse list's costly paths on a full disc of 65,535 files with long
// descriptions: one File Find scan, one Description Search scan, and a
// RebuildLines of a 2000-line listing. Each figure is printed next to
// `grep -c` over a plain text dump of the same names and descriptions,
// measured in the same run, as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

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

struct BenchDisc {
  std::filesystem::path root;
  std::filesystem::path dump;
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
    std::ofstream text(root / "dump.txt", std::ios::binary);
    for (int i = 0; i < kFiles; ++i) {
      const char* ext = i % 10 == 0 ? ".GIF" : i % 3 == 0 ? ".TXT" : ".ZIP";
      std::string name = "F";
      name.append(std::to_string(i)).append(ext);
      FileSpec& f = d.AddFile(static_cast<std::uint16_t>(i % kDirectories), name, i, 0,
                              "Short description " + std::to_string(i));
      f.LongDesc = LongDescription(i);
      f.WithRef = false;
      text << f.Name << ' ' << f.LongDesc << '\n';
    }
    d.ExtractWords = false;
    d.WriteHyperCache = false;
    dump = root / "dump.txt";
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

void BM_FileFindScan(benchmark::State& state) {
  BenchDisc& disc = Disc();
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = FindFiles(*disc.store, disc.ui, kMainWindow, "*.GIF").size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_DescriptionSearchScan(benchmark::State& state) {
  BenchDisc& disc = Disc();
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = SearchDescriptions(*disc.store, disc.ui, kMainWindow, kAbsentWord).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_RebuildLines2000(benchmark::State& state) {
  BenchDisc& disc = Disc();
  disc.run.Settings.BrowseColumns = kColumnSize | kColumnDate | kColumnPath;
  MemoryListControl control(80);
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

void BM_GrepCount(benchmark::State& state) {
  BenchDisc& disc = Disc();
  const std::string command = "grep -c -i " + std::string(kAbsentWord) + " '" + disc.dump.string() + "' > /dev/null";
  for (auto _ : state) {
    // grep exits 1 when nothing matched; the count is still printed.
    const int status = std::system(command.c_str());
    benchmark::DoNotOptimize(status);
  }
}

BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FileFindScan)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DescriptionSearchScan)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RebuildLines2000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints every figure after the runs, in milliseconds and as a ratio to grep -c.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const double ms = run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      figures_.emplace_back(run.benchmark_name(), ms);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double grep = 0;
    for (const auto& [name, ms] : figures_) {
      if (name.find("GrepCount") != std::string::npos) grep = ms;
    }
    std::printf("\n%-32s %12s %12s %10s\n", "figure", "ms", "grep -c ms", "ratio");
    for (const auto& [name, ms] : figures_) {
      if (name.find("GrepCount") != std::string::npos) continue;
      std::printf("%-32s %12.2f %12.2f %10.2f\n", name.c_str(), ms, grep, grep > 0 ? ms / grep : 0.0);
    }
  }

 private:
  std::vector<std::pair<std::string, double>> figures_;
};

}  // namespace
}  // namespace quarnex::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quarnex::bench::Disc();  // built before any timing
  quarnex::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
