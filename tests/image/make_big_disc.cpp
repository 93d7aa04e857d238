// make_big_disc DIR: writes the disc of 65,535 files into DIR/disc and its
// two images DIR/plain.iso and DIR/joliet-rr.iso (the tests of this folder
// share them; ctest builds them once per run).
#include <cstdio>
#include <filesystem>

#include "support/iso_discs.hpp"

int main(int argc, char** argv) {
  using namespace quarnex;
  using namespace quarnex::test;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_big_disc DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir / "disc", ec);
  if (const Status s = WriteDisc(BigDiscDescription(), dir / "disc"); !s.Ok()) {
    std::fprintf(stderr, "make_big_disc: %s\n", s.Message().c_str());
    return 1;
  }
  for (const IsoKind kind : {IsoKind::PlainLevel1, IsoKind::JolietRockRidge}) {
    if (std::string e = MakeIso(dir / "disc", dir / (std::string(IsoKindName(kind)) + ".iso"), kind); !e.empty()) {
      std::fprintf(stderr, "make_big_disc: %s\n", e.c_str());
      return 1;
    }
  }
  return 0;
}
