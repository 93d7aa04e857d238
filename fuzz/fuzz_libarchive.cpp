// The libarchive reader on arbitrary bytes under each of its archive names:
// opening, walking every entry and reading its data never crashes, never
// hangs, and a read that succeeds yields exactly the size the entry
// declared. The first byte picks the name, the rest is the archive.
// fuzz_libarchive --make-corpus=DIR writes seeds made by lha, 7-Zip, gcab
// and Python (those installed) and a stored RAR written here.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/archive_reader.hpp"
#include "support/era_archives.hpp"

namespace {

namespace fs = std::filesystem;
using quarnex::test::EraKind;

struct NamedKind {
  const char* name;
  EraKind kind;
};
constexpr NamedKind kNames[] = {{"A.LZH", EraKind::Lzh}, {"A.7Z", EraKind::SevenZip}, {"A.CAB", EraKind::Cab},
                                {"A.TAR", EraKind::Tar}, {"A.TGZ", EraKind::Tgz},     {"A.GZ", EraKind::Gz},
                                {"A.RAR", EraKind::Rar}, {"A.LHA", EraKind::Lzh}};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

bool WriteSeeds(const fs::path& dir) {
  fs::create_directories(dir);
  const std::vector<quarnex::test::EraMember> members = {{"README.TXT", "hello from an old archive\r\n"},
                                                          {"NOISE.BIN", quarnex::test::NoiseBytes(600)}};
  std::size_t written = 0;
  for (std::size_t i = 0; i < kNameCount; ++i) {
    const fs::path made = dir / ".made";
    const auto chosen = kNames[i].kind == EraKind::Gz ? std::vector{members[1]} : members;
    if (!quarnex::test::MakeEraArchive(kNames[i].kind, made, chosen).empty()) continue;
    std::string seed(1, static_cast<char>(i));
    seed += quarnex::test::EraReadFile(made);
    fs::remove(made);
    quarnex::test::EraWriteFile(dir / (std::string("seed") + std::to_string(i)), seed);
    ++written;
  }
  return written > 0;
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* name = kNames[data[0] % kNameCount].name;
  // Through a byte source, as an archive on a disc image or nested in another is read.
  const std::uint8_t* bytes = data + 1;
  quarnex::ArchiveByteSource source;
  source.size = size - 1;
  source.readAt = [bytes, total = source.size](std::uint64_t offset, std::span<std::uint8_t> out) -> std::int64_t {
    if (offset > total) std::abort();  // a reader never asks beyond the end it was told
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), total - offset));
    std::copy_n(bytes + offset, n, out.data());
    return static_cast<std::int64_t>(n);
  };
  quarnex::ArchiveOpening opening = quarnex::OpenLibarchiveArchive(nullptr, &source, name);
  if (opening.status != quarnex::ArchiveStatus::Ok) {
    if (opening.reader) std::abort();
    return 0;
  }
  for (int entries = 0; entries < 256; ++entries) {
    quarnex::ArchiveEntry e;
    const quarnex::ArchiveStatus next = opening.reader->Next(e);
    if (next != quarnex::ArchiveStatus::Ok) break;
    if (entries % 2 == 1) continue;  // every other entry is skipped unread
    std::uint64_t total = 0;
    const quarnex::ArchiveStatus read = opening.reader->ReadData(
        [&total](const char*, std::size_t n) {
          total += n;
          return true;
        },
        1u << 20);
    if (read == quarnex::ArchiveStatus::Ok && e.size && *e.size != total) std::abort();
    if (total > (1u << 20)) std::abort();
  }
  return 0;
}
