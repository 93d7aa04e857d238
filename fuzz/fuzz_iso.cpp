// The disc image reader on arbitrary bytes: finding the data track (an .iso
// or raw 2352-byte sectors), reading the volume descriptors and the whole
// tree by extent (Rock Ridge, Joliet and ISO names, files in several
// extents, names twinned in letter case), and reading every file never
// reads outside the image or a file's extents. The same bytes are read as a
// Nero image and as a CUE sheet too.
// fuzz_iso --make-corpus=DIR writes seed images (made by xorriso) into DIR.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/iso_image.hpp"
#include "support/iso_discs.hpp"

namespace {

namespace fs = std::filesystem;

bool WriteSeeds(const fs::path& dir) {
  const fs::path tree = dir / ".tree";
  fs::remove_all(tree);
  fs::create_directories(tree / "00INDEX");
  fs::create_directories(tree / "Games" / "Deep.Dir" / "x");
  fs::create_directories(tree / "MEDIA");
  fs::create_directories(tree / "media");
  const char* files[] = {"00INDEX/0CDDIR.DAT", "README", "Games/lower.zip", "Games/Deep.Dir/A long name.txt", "EMPTY.DAT",
                         "MEDIA/UPPER.TXT", "media/lower.txt"};
  for (const char* f : files) {
    FILE* out = std::fopen((tree / f).c_str(), "wb");
    if (out == nullptr) return false;
    if (std::string(f) != "EMPTY.DAT") std::fputs(f, out);
    std::fclose(out);
  }
  bool ok = true;
  for (const auto kind : {quarnex::test::IsoKind::PlainLevel1, quarnex::test::IsoKind::JolietRockRidge}) {
    const fs::path seed = dir / quarnex::test::IsoKindName(kind);
    ok = ok && quarnex::test::MakeIso(tree, seed, kind).empty();
    // Without the padding behind the volume the seeds stay small.
    std::error_code ec;
    if (ok) fs::resize_file(seed, 64 * 2048, ec);
  }
  // The Rock Ridge seed as the start of a raw MODE2 (form 1) track, as a BIN holds it.
  if (ok) {
    FILE* in = std::fopen((dir / quarnex::test::IsoKindName(quarnex::test::IsoKind::JolietRockRidge)).c_str(), "rb");
    FILE* out = std::fopen((dir / "raw-mode2.bin").c_str(), "wb");
    std::vector<std::uint8_t> sector(2352);
    for (std::uint32_t lba = 0; in != nullptr && out != nullptr && lba < 52; ++lba) {
      std::fill(sector.begin(), sector.end(), 0);
      std::fill(sector.begin() + 1, sector.begin() + 11, 0xFF);
      sector[15] = 2;
      if (std::fread(sector.data() + 24, 1, 2048, in) != 2048) break;
      std::fwrite(sector.data(), 1, sector.size(), out);
    }
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
  }
  fs::remove_all(tree);
  return ok;
}

void Walk(const quarnex::IsoImage& image, const quarnex::IsoNode& dir, std::vector<std::uint8_t>& buf) {
  for (const quarnex::IsoNode& child : image.Children(dir)) {
    if (child.isDirectory) {
      Walk(image, child, buf);
      continue;
    }
    for (std::uint64_t at = 0; at < child.size && at < (1u << 20);) {
      const std::int64_t n = image.Read(child, at, buf);
      if (n > static_cast<std::int64_t>(buf.size()) || n > static_cast<std::int64_t>(child.size - at)) std::abort();
      if (n <= 0) break;
      at += static_cast<std::uint64_t>(n);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string flag = "--make-corpus=";
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    if (arg.rfind(flag, 0) == 0) std::exit(WriteSeeds(arg.substr(flag.size())) ? 0 : 1);
  }
  return 0;
}

// The same bytes as a Nero image and as a CUE sheet (whose BIN is the bytes
// again), in a folder of this process's own.
void AsNamedImages(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    std::string pattern = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                          "/fuzz-iso-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return fs::path();
    static const fs::path made = pattern;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(made, ec);
    });
    return made;
  }();
  if (dir.empty()) return;
  for (const char* name : {"disc.nrg", "disc.cue", "DISC.BIN"}) {
    FILE* out = std::fopen((dir / name).c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::vector<std::uint8_t> buf(4096);
  for (const char* name : {"disc.nrg", "disc.cue"}) {
    if (const auto image = quarnex::IsoImage::Open(dir / name)) {
      Walk(**image, (*image)->Root(), buf);
    } else if (image.Message().empty()) {
      std::abort();
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AsNamedImages(data, size);
  static const int fd = ::memfd_create("fuzz-iso", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  const fs::path path = "/proc/self/fd/" + std::to_string(fd);
  const auto opened = quarnex::IsoImage::Open(path);
  if (!opened) {
    if (opened.Message().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const quarnex::IsoImage& image = **opened;
  std::vector<std::uint8_t> buf(4096);
  Walk(image, image.Root(), buf);
  // Every folder is listed by now; the problems come folder by folder.
  for (const std::string& line : image.Problems()) {
    if (line.empty()) std::abort();
  }
  // The same through the drive map, as the catalog reads it.
  quarnex::DosSystem dos;
  if (dos.MapDrive('D', path)) {
    if (auto f = quarnex::DosFile::Open(dos, "D:\\00INDEX\\0CDDIR.DAT", quarnex::DosFile::Mode::Read)) {
      (void)f->ReadExactly(0, std::span<std::uint8_t>(buf.data(), 119));
    }
    (void)quarnex::DirExists(dos, "D:\\GAMES\\DEEP.DIR");
    (void)quarnex::FileExists(dos, "D:\\media\\UPPER.TXT");
  }
  return 0;
}
