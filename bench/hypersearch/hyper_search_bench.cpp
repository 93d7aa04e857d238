// HyperSearch on a disc of 500,000 words and 5,000,000 postings written by
// the catalog writer: LookupWord with and without the HyperCache, and
// RunHyperQuery over 1, 4 and 16 words, each next to the same work done in
// memory (a binary search over the whole word table held in a vector, and
// for queries the same AND/OR over lists held in memory).
//
// Pairs are named GROUP/CASE/quarnex and GROUP/CASE/reference; the counter
// reads_per_lookup is the WordEntry reads from the disc per lookup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "catalog/catalog_store.hpp"
#include "common/silent_ui.hpp"
#include "hypersearch/query_evaluation.hpp"
#include "hypersearch/word_lookup.hpp"
#include "hypersearch/word_resolution.hpp"
#include "platform/drive_map.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex {
namespace {

constexpr int kWords = 500'000;
constexpr int kPostingsPerWord = 10;  // 5,000,000 in all
constexpr std::size_t kPicks = 4096;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "hypersearch bench: %s\n", what.c_str());
  std::exit(1);
}

struct BenchDisc {
  BenchDisc() {
    root = std::filesystem::temp_directory_path() / ("quarnex-bench-hyper-" + std::to_string(::getpid()));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(5, 12);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<std::int32_t> ref(1, 1'000'000);
    std::set<std::string> words;
    while (words.size() < static_cast<std::size_t>(kWords)) {
      std::string w(static_cast<std::size_t>(length(rng)), 'A');
      for (char& c : w) c = static_cast<char>(letter(rng));
      if (!ContainsBlockedWord(w)) words.insert(w);
    }
    DiscDescription d;
    d.AddDirectory("\\BENCH\\");
    d.AddFile(0, "BENCH.ZIP", 1);
    d.ExtractWords = false;
    for (const std::string& w : words) {
      RawWordSpec spec{w, {}, {}};
      for (int i = 0; i < kPostingsPerWord; ++i) spec.Postings.push_back(ref(rng));
      // Stored ascending, as the writer stores the lists of the words it finds.
      std::sort(spec.Postings.begin(), spec.Postings.end());
      d.RawWords.push_back(std::move(spec));
    }
    BuiltIndex built;
    if (Status s = BuildIndexFiles(d, built); !s.Ok()) Fail(s.Message());
    if (Status s = WriteIndexFiles(built, root / "cached" / kIndexFolderName); !s.Ok()) Fail(s.Message());
    built.Files.erase(kHyperCacheName);
    if (Status s = WriteIndexFiles(built, root / "plain" / kIndexFolderName); !s.Ok()) Fail(s.Message());

    machine.Dos.MapDrive('D', root / "cached");
    machine.Dos.MapDrive('F', root / "plain");
    cached.OpenCatalog('D');
    plain.OpenCatalog('F');
    if (!cached.IsCatalogOpen() || !plain.IsCatalogOpen() || !cached.HasHyperCache() || plain.HasHyperCache()) {
      Fail("cannot open the bench discs");
    }
    if (cached.Header().WordCount != kWords) Fail("unexpected word count");

    for (const WordEntry& e : built.Words) table.push_back(e.Word);
    for (std::size_t i = 0; i < built.Postings.size(); ++i) {
      std::vector<std::int32_t> list = built.Postings[i];
      std::sort(list.begin(), list.end());
      postings.push_back(std::move(list));
    }
    std::uniform_int_distribution<std::size_t> pick(0, table.size() - 1);
    for (auto& p : picks) p = pick(rng);
  }
  ~BenchDisc() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  std::filesystem::path root;
  SilentUi ui;
  DosMachine machine;
  CatalogStore cached{ui, machine};
  CatalogStore plain{ui, machine};
  std::vector<std::string> table;                   // entry k at [k-1]
  std::vector<std::vector<std::int32_t>> postings;  // sorted, entry k at [k-1]
  std::array<std::size_t, kPicks> picks{};
};

BenchDisc& Disc() {
  static BenchDisc disc;
  return disc;
}

// The reference lookup: a binary search over the whole table in memory.
std::int32_t LookupInMemory(const std::vector<std::string>& table, const std::string& word) {
  const auto it = std::lower_bound(table.begin(), table.end(), word);
  if (it == table.end() || *it != word) return -1;
  return static_cast<std::int32_t>(it - table.begin()) + 1;
}

void Lookup(benchmark::State& state, CatalogStore& store) {
  BenchDisc& d = Disc();
  const std::int64_t readsBefore = store.WordEntryReads();
  std::size_t i = 0;
  for (auto _ : state) {
    WordEntry entry;
    const std::int32_t k = LookupWord(store, d.table[d.picks[i]], entry);
    if (k < 0) state.SkipWithError("word not found");
    benchmark::DoNotOptimize(k);
    i = (i + 1) % kPicks;
  }
  state.counters["reads_per_lookup"] = benchmark::Counter(
      static_cast<double>(store.WordEntryReads() - readsBefore), benchmark::Counter::kAvgIterations);
}

void LookupReference(benchmark::State& state) {
  BenchDisc& d = Disc();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LookupInMemory(d.table, d.table[d.picks[i]]));
    i = (i + 1) % kPicks;
  }
}

// Queries of n picked words each, consecutive picks, as word lists and as texts.
struct QuerySet {
  std::vector<std::vector<std::string>> words;
  std::vector<std::string> texts;
};

QuerySet MakeQueries(int n, const char* op) {
  BenchDisc& d = Disc();
  QuerySet set;
  for (std::size_t first = 0; first < kPicks; first += static_cast<std::size_t>(n)) {
    std::vector<std::string> words;
    std::string text;
    for (int j = 0; j < n; ++j) {
      words.push_back(d.table[d.picks[(first + static_cast<std::size_t>(j)) % kPicks]]);
      text += (text.empty() ? "" : std::string(" ") + op + " ") + words.back();
    }
    set.words.push_back(std::move(words));
    set.texts.push_back(std::move(text));
  }
  return set;
}

void Query(benchmark::State& state, CatalogStore& store, const char* op, int n) {
  const QuerySet queries = MakeQueries(n, op);
  HyperRefBuffer result{};
  std::size_t i = 0;
  const std::int64_t readsBefore = store.WordEntryReads();
  for (auto _ : state) {
    const HyperQueryResult outcome = RunHyperQuery(store, queries.texts[i], result);
    benchmark::DoNotOptimize(outcome.Count);
    if (outcome.Error) state.SkipWithError(outcome.Error->c_str());
    i = (i + 1) % queries.texts.size();
  }
  state.counters["reads_per_lookup"] = benchmark::Counter(
      static_cast<double>(store.WordEntryReads() - readsBefore) / n, benchmark::Counter::kAvgIterations);
}

// The same query in memory: lookups by binary search, then the lists
// combined from the left with the same cap.
void QueryReference(benchmark::State& state, bool isAnd, int n) {
  BenchDisc& d = Disc();
  const QuerySet queries = MakeQueries(n, isAnd ? "AND" : "OR");
  std::vector<std::int32_t> acc;
  std::vector<std::int32_t> next;
  std::size_t i = 0;
  for (auto _ : state) {
    bool started = false;
    for (const std::string& w : queries.words[i]) {
      const std::int32_t k = LookupInMemory(d.table, w);
      const auto& list = d.postings[static_cast<std::size_t>(k - 1)];
      if (!started) {
        acc = list;
        started = true;
        continue;
      }
      next.clear();
      if (isAnd) {
        std::set_intersection(acc.begin(), acc.end(), list.begin(), list.end(), std::back_inserter(next));
      } else {
        std::set_union(acc.begin(), acc.end(), list.begin(), list.end(), std::back_inserter(next));
      }
      if (next.size() > kMaxListLength) next.resize(kMaxListLength);
      acc.swap(next);
    }
    benchmark::DoNotOptimize(acc.data());
    i = (i + 1) % queries.words.size();
  }
}

void RegisterAll() {
  const auto us = benchmark::kMicrosecond;
  benchmark::RegisterBenchmark("LookupWord/hypercache/quarnex", [](benchmark::State& s) { Lookup(s, Disc().cached); })->Unit(us);
  benchmark::RegisterBenchmark("LookupWord/hypercache/reference", LookupReference)->Unit(us);
  benchmark::RegisterBenchmark("LookupWord/no-hypercache/quarnex", [](benchmark::State& s) { Lookup(s, Disc().plain); })->Unit(us);
  benchmark::RegisterBenchmark("LookupWord/no-hypercache/reference", LookupReference)->Unit(us);
  for (int n : {1, 4, 16}) {
    const std::string words = std::to_string(n);
    const auto name = [&words](const char* op, const char* cache, const char* side) {
      return "RunHyperQuery/" + std::string(op) + "-" + words + "-words-" + cache + "/" + side;
    };
    benchmark::RegisterBenchmark(name("or", "hypercache", "quarnex").c_str(),
                                 [n](benchmark::State& s) { Query(s, Disc().cached, "OR", n); })->Unit(us);
    benchmark::RegisterBenchmark(name("or", "hypercache", "reference").c_str(),
                                 [n](benchmark::State& s) { QueryReference(s, false, n); })->Unit(us);
    benchmark::RegisterBenchmark(name("or", "no-hypercache", "quarnex").c_str(),
                                 [n](benchmark::State& s) { Query(s, Disc().plain, "OR", n); })->Unit(us);
    benchmark::RegisterBenchmark(name("or", "no-hypercache", "reference").c_str(),
                                 [n](benchmark::State& s) { QueryReference(s, false, n); })->Unit(us);
    if (n > 1) {
      benchmark::RegisterBenchmark(name("and", "hypercache", "quarnex").c_str(),
                                   [n](benchmark::State& s) { Query(s, Disc().cached, "AND", n); })->Unit(us);
      benchmark::RegisterBenchmark(name("and", "hypercache", "reference").c_str(),
                                   [n](benchmark::State& s) { QueryReference(s, true, n); })->Unit(us);
    }
  }
}

}  // namespace
}  // namespace quarnex

int main(int argc, char** argv) {
  quarnex::RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
