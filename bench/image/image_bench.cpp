// File Find, Description Search and a 16-word HyperSearch on the disc of
// 65,535 files, read from its ISO 9660 images (plain level 1, and Joliet
// with Rock Ridge) and from its folder in the same run. Each figure is the
// image's time next to the folder's, as a ratio (goal: within 1.5).
// Needs xorriso.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "catalog/catalog_store.hpp"
#include "common/silent_ui.hpp"
#include "hypersearch/query_evaluation.hpp"
#include "platform/dos_machine.hpp"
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
  std::unique_ptr<CatalogStore> folder, plain, joliet;

  std::unique_ptr<CatalogStore> Open(char letter, const fs::path& where) {
    std::string problem;
    if (!machine.Dos.MapDrive(letter, where, &problem)) {
      std::cerr << "cannot map " << where << ": " << problem << '\n';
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
    if (!e.empty()) {
      std::cerr << e << '\n';
      std::exit(1);
    }
    folder = Open('D', root / "disc");
    plain = Open('F', root / "plain.iso");
    joliet = Open('G', root / "joliet.iso");
  }
  ~Discs() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  CatalogStore& Store(int which) { return which == 0 ? *folder : which == 1 ? *plain : *joliet; }
};

Discs& TheDiscs() {
  static Discs discs;
  return discs;
}

void FileFindOn(benchmark::State& state, int which) {
  Discs& d = TheDiscs();
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = FindFiles(d.Store(which), d.ui, kMainWindow, "*.ZIP").size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void DescriptionSearchOn(benchmark::State& state, int which) {
  Discs& d = TheDiscs();
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = SearchDescriptions(d.Store(which), d.ui, kMainWindow, "ZYZZYVA").size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void HyperSearchOn(benchmark::State& state, int which) {
  Discs& d = TheDiscs();
  HyperRefBuffer result{};
  for (auto _ : state) {
    const HyperQueryResult r = RunHyperQuery(d.Store(which), kSixteenWords, result);
    if (r.Error) state.SkipWithError(r.Error->c_str());
    benchmark::DoNotOptimize(r.Count);
  }
}

// GROUP/KIND/quarnex is the image, GROUP/KIND/reference the folder (bench/ratios.py pairs them).
void Register() {
  struct Group {
    const char* name;
    void (*run)(benchmark::State&, int);
  };
  const Group groups[] = {{"FileFind", FileFindOn}, {"DescriptionSearch", DescriptionSearchOn},
                          {"HyperSearch16", HyperSearchOn}};
  for (const Group& g : groups) {
    for (const auto& [kind, which] : {std::pair{"plain", 1}, std::pair{"joliet-rr", 2}}) {
      benchmark::RegisterBenchmark((std::string(g.name) + "/" + kind + "/reference").c_str(), g.run, 0)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((std::string(g.name) + "/" + kind + "/quarnex").c_str(), g.run, which)
          ->Unit(benchmark::kMillisecond);
    }
  }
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
