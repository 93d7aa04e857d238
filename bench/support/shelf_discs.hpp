#pragma once
// A shelf of many discs of 65,535 files for the shelf benchmarks: the index
// of the generated disc is built once and hard-linked into every disc's
// folder, and the shelf file lists them all. Removed with the object.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "shelf/shelf.hpp"
#include "support/iso_discs.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::bench {

struct ShelfDiscs {
  explicit ShelfDiscs(int discs) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("quarnex-bench-shelf-" + std::to_string(getpid()));
    BuiltIndex built;
    Status status = BuildIndexFiles(test::BigDiscDescription(), built);
    if (status.Ok()) status = WriteIndexFiles(built, root / "first" / "00INDEX");
    if (!status.Ok()) {
      std::cerr << "bench: " << status.Message() << '\n';
      std::exit(1);
    }
    for (int i = 0; i < discs; ++i) {
      const fs::path disc = root / ("DISC" + std::to_string(i));
      fs::create_directories(disc / "00INDEX");
      for (const auto& entry : fs::directory_iterator(root / "first" / "00INDEX")) {
        fs::create_hard_link(entry.path(), disc / "00INDEX" / entry.path().filename());
      }
      shelf.AddOrUpdate({disc.string(), "DISC" + std::to_string(i), "GAMES", test::kBigDiscFiles, ""});
    }
    std::string error;
    if (!WriteShelf(File(), shelf, &error)) {
      std::cerr << "bench: " << error << '\n';
      std::exit(1);
    }
  }
  ~ShelfDiscs() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  ShelfDiscs(const ShelfDiscs&) = delete;
  ShelfDiscs& operator=(const ShelfDiscs&) = delete;

  std::filesystem::path File() const { return ShelfFile(root); }

  std::filesystem::path root;
  Shelf shelf;
};

}  // namespace quarnex::bench
