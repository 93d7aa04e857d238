// A shelf of DISCS discs (default 100) of 65,535 files each. Prints, for each figure, the median of RUNS runs with its min and
// max beside the goal:
//   reading the shelf (the file and whether each disc is there),
//   File Find over every disc (a few-hit pattern and one at the 512-hit cap),
//   a 16-word HyperSearch over every disc (the word lists, and the listing),
//   the memory of the process with every disc open after the searches.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "hypersearch/query_evaluation.hpp"
#include "shelf/shelf.hpp"
#include "shelf/shelf_name_index.hpp"
#include "shelf/shelf_search.hpp"
#include "support/iso_discs.hpp"
#include "support/shelf_discs.hpp"

namespace quarnex::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSixteenWords =
    "SHAREWARE OR GAME OR UTILITY OR ARCADE OR CLASSIC OR VERSION OR DISK OR GRAPHICS OR "
    "SOUND OR PLAYER OR LEVELS OR EDITOR OR REGISTERED OR WINDOWS OR MUSIC OR FAST";

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const std::string& name, std::vector<double> times, double goal) {
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("%-44s median %8.2f ms  (min %8.2f, max %8.2f)  goal < %5.0f ms  %s\n", name.c_str(), median,
              times.front(), times.back(), goal, median < goal ? "met" : "NOT met");
}

std::vector<double> Time(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  return times;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace
}  // namespace quarnex::bench

int main(int argc, char** argv) {
  using namespace quarnex;
  using namespace quarnex::bench;
  const int discs = argc > 1 ? std::atoi(argv[1]) : 100;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (discs < 1 || runs < 1) {
    std::cerr << "usage: bench_shelf [DISCS] [RUNS]\n";
    return 2;
  }
  ShelfDiscs made(discs);
  const Shelf& shelf = made.shelf;
  const fs::path root = made.root;
  std::printf("a shelf of %d discs of %d files, %d runs each\n", discs, test::kBigDiscFiles, runs);

  Report("read the shelf", Time(runs, [&] {
           const ShelfRead read = ReadShelf(ShelfFile(root));
           int reachable = 0;
           for (const ShelfDisc& d : read.Contents.Discs) reachable += IsReachable(d) ? 1 : 0;
           if (reachable != discs) std::exit(1);
         }),
         100);

  ShelfSessions sessions;
  std::size_t lines = 0;
  const auto searchAll = [&](ShelfSearchKind kind, const char* text) {
    return [&sessions, &shelf, &lines, kind, text] {
      lines = 0;
      for (const ShelfDisc& d : shelf.Discs) {
        ShelfDiscAnswer instead;
        ShelfDiscSession* s = sessions.For(d, &instead);
        if (s == nullptr) std::exit(1);
        lines += s->Search(kind, text).Lines.size();
      }
    };
  };
  Report("open every disc (first search, F00001.*)", Time(1, searchAll(ShelfSearchKind::FileFind, "F00001.*")), 1000);
  Report("File Find over every disc, few hits", Time(runs, searchAll(ShelfSearchKind::FileFind, "F0000*.*")), 300);
  std::printf("  (%zu lines)\n", lines);
  Report("File Find over every disc, *.ZIP (512 cap)", Time(runs, searchAll(ShelfSearchKind::FileFind, "*.ZIP")), 300);
  std::printf("  (%zu lines)\n", lines);
  Report("16-word HyperSearch, word lists of every disc", Time(runs, [&] {
           for (const ShelfDisc& d : shelf.Discs) {
             ShelfDiscAnswer instead;
             HyperRefBuffer refs{};
             RunHyperQuery(sessions.For(d, &instead)->Run().Catalog, kSixteenWords, refs);
           }
         }),
         50);
  Report("16-word HyperSearch, listings of every disc",
         Time(runs, searchAll(ShelfSearchKind::HyperSearch, kSixteenWords)), 50);
  std::printf("  (%zu lines)\n", lines);
  ShelfNameIndex names;
  Report("names of every disc into memory", Time(1, [&] {
           for (std::size_t i = 0; i < shelf.Discs.size(); ++i) {
             ShelfDiscAnswer instead;
             names.AddDisc(i, sessions.For(shelf.Discs[i], &instead)->Run().Catalog);
           }
         }),
         1000);
  // Each keystroke of find as you type: the first screen (40 hits).
  for (const char* typed : {"F", "F0", "F00", "F001", "F0012", "F00123", "ZYZZY", "F6553?.*", "*.TXT", "*.ZI?"}) {
    std::size_t shown = 0;
    Report(std::string("find as you type \"") + typed + "\", first screen", Time(runs, [&] {
             shown = names.Find(typed, 40).size();
           }),
           16);
  }
  std::printf("%-44s %8.1f MB  goal < 200 MB\n", "memory with every disc open", static_cast<double>(ResidentKb()) / 1024.0);
  return 0;
}
