// unzip_bench ROUNDS DEST ARCHIVE NAME [NAME...]: extracts NAME from ARCHIVE
// into DEST with our UNZIP, then each further NAME from the file extracted
// before (a member nested in archives, as the file actions extract it), and
// prints the best round in milliseconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_unzip.hpp"
#include "platform/host_resources.hpp"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: unzip_bench ROUNDS DEST ARCHIVE NAME [NAME...]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const int rounds = std::atoi(argv[1]);
  const fs::path dest = argv[2];
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    fs::path archive = argv[3];
    for (int i = 4; i < argc; ++i) {
      quarnex::UnzipRequest request{archive, {argv[i]}, dest, quarnex::HostFolderFreeSpace, nullptr};
      const auto result = quarnex::UnzipMembers(request);
      if (result.outcome != quarnex::UnzipOutcome::Extracted) {
        std::fprintf(stderr, "unzip_bench: %s from %s failed\n", argv[i], archive.c_str());
        return 1;
      }
      if (i > 4) fs::remove(archive);  // the inner archive goes, as in the file actions
      archive = result.written.back();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) best = ms;
    fs::remove(archive);
  }
  std::printf("%.2f\n", best);
  return 0;
}
