// ReadFileRecord through the FileCache over a disc of 65,535 files, next to
// a plain pread of the same 83-byte record from the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "catalog/catalog_store.hpp"
#include "common/silent_ui.hpp"
#include "platform/drive_map.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex {
namespace {

constexpr int kFiles = 65535;

struct BenchDisc {
  BenchDisc() {
    root = std::filesystem::temp_directory_path() / ("quarnex-bench-catalog-" + std::to_string(::getpid()));
    DiscDescription d;
    // Names are appended piece by piece: GCC 12 warns falsely (-Wrestrict)
    // on chained concatenations at -O2.
    for (int dir = 0; dir < 256; ++dir) {
      std::string path = "\\DIR";
      path += std::to_string(dir);
      path += '\\';
      d.AddDirectory(path);
    }
    for (int i = 0; i < kFiles; ++i) {
      std::string name = "F";
      name += std::to_string(i);
      name += ".ZIP";
      std::string desc = "File number ";
      desc += std::to_string(i);
      d.AddFile(static_cast<std::uint16_t>(i % 256), name, i, 0x1A000000, desc);
    }
    d.ExtractWords = false;
    d.WriteHyperCache = false;
    if (const Status s = WriteDisc(d, root); !s.Ok()) {
      std::fprintf(stderr, "cannot write the bench disc: %s\n", s.Message().c_str());
      std::exit(1);
    }
    machine.Dos.MapDrive('D', root);
    store.OpenCatalog('D');
    if (!store.IsCatalogOpen()) std::exit(1);
    fd = ::open((root / "00INDEX" / "0CDINDEX.DAT").c_str(), O_RDONLY);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, kFiles - 1);
    for (auto& n : randomOrder) n = pick(rng);
  }
  ~BenchDisc() {
    ::close(fd);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  SilentUi ui;
  DosMachine machine;
  CatalogStore store{ui, machine};
  int fd = -1;
  std::array<int, 4096> randomOrder{};
};

BenchDisc& Disc() {
  static BenchDisc disc;
  return disc;
}

// The browse pattern: one directory's records again and again (mostly hits).
void CacheSequential(benchmark::State& state) {
  BenchDisc& d = Disc();
  FileRecord f;
  int n = 0;
  for (auto _ : state) {
    d.store.ReadFileRecord(n, f);
    benchmark::DoNotOptimize(f.Size);
    n = (n + 1) % 500;
  }
  state.counters["hit_rate"] = static_cast<double>(d.store.Counters().FileHits) /
                               static_cast<double>(d.store.Counters().FileHits + d.store.Counters().FileMisses);
}

void CacheRandom(benchmark::State& state) {
  BenchDisc& d = Disc();
  FileRecord f;
  std::size_t i = 0;
  for (auto _ : state) {
    d.store.ReadFileRecord(d.randomOrder[i], f);
    benchmark::DoNotOptimize(f.Size);
    i = (i + 1) % d.randomOrder.size();
  }
}

void PreadSequential(benchmark::State& state) {
  BenchDisc& d = Disc();
  std::array<std::uint8_t, kFileRecordSize> buf{};
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(::pread(d.fd, buf.data(), buf.size(), static_cast<off_t>(n) * 83));
    benchmark::DoNotOptimize(DecodeFileRecord(buf).Size);
    n = (n + 1) % 500;
  }
}

void PreadRandom(benchmark::State& state) {
  BenchDisc& d = Disc();
  std::array<std::uint8_t, kFileRecordSize> buf{};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(::pread(d.fd, buf.data(), buf.size(), static_cast<off_t>(d.randomOrder[i]) * 83));
    benchmark::DoNotOptimize(DecodeFileRecord(buf).Size);
    i = (i + 1) % d.randomOrder.size();
  }
}

BENCHMARK(CacheSequential)->Name("ReadFileRecord/sequential/quarnex");
BENCHMARK(PreadSequential)->Name("ReadFileRecord/sequential/reference");
BENCHMARK(CacheRandom)->Name("ReadFileRecord/random/quarnex");
BENCHMARK(PreadRandom)->Name("ReadFileRecord/random/reference");

}  // namespace
}  // namespace quarnex

BENCHMARK_MAIN();
