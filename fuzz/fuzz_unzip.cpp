// UNZIP, the DOS layer's built-in command, on an archive of arbitrary bytes:
// the members the archive itself names, and names of the catalog's kind.
// Whatever it extracts lies in the destination under the name asked for,
// with nothing half-written beside it; a failure keeps only what it reports.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "fuzz_folder.hpp"
#include "zip_seed.hpp"
#include "platform/dos_unzip.hpp"

namespace {

namespace fs = std::filesystem;

// The last parts of the member names, as the catalog lists them.
std::vector<std::string> MemberNames(const fs::path& archive) {
  std::vector<std::string> names;
  int error = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (za == nullptr) return names;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count && names.size() < 6; ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name == nullptr) continue;
    std::string last = name;
    if (const auto slash = last.find_last_of("/\\"); slash != std::string::npos) last = last.substr(slash + 1);
    names.push_back(last);
  }
  zip_close(za);
  return names;
}

}  // namespace

// Seeds: archives as old discs hold them, stored and deflated, with a folder,
// mixed case and a nested archive.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quarnex::fuzz::MakeCorpusIfAsked(argc, argv, [](const std::filesystem::path& dir) {
    using quarnex::fuzz::MakeZip;
    const std::filesystem::path scratch = dir / "scratch.tmp";
    const std::string inner = MakeZip(scratch, {{"DEEP.TXT", "two levels down\r\n"}});
    quarnex::fuzz::WriteFile(dir / "plain.zip", MakeZip(scratch, {{"README.TXT", "hello\r\n"}, {"GAME.EXE", "MZ game"}}));
    quarnex::fuzz::WriteFile(dir / "stored.zip",
                             MakeZip(scratch, {{"DOCS/Manual.Doc", std::string(300, 'm')}, {"readme.txt", "x"}}, false));
    quarnex::fuzz::WriteFile(dir / "nested.zip", MakeZip(scratch, {{"INNER.ZIP", inner}, {"README.TXT", "top"}}));
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex;
  const fs::path folder = fuzz::FreshFolder("unzip");
  const fs::path archive = folder / "GAMES.ZIP";
  const fs::path work = folder / "0ZIPTEMP";
  fs::create_directories(work);
  fuzz::WriteFile(archive, fuzz::AsText(data, size));

  std::vector<std::string> names = MemberNames(archive);
  names.push_back("README.TXT");
  UnzipRequest request;
  request.archive = archive;
  request.destination = work;
  request.freeSpace = [](const fs::path&) -> std::int64_t { return 4 << 20; };
  // Names it refuses as a whole, and then the plain ones.
  request.names = names;
  const UnzipResult all = UnzipMembers(request);
  for (const std::string& n : names) {
    if (!IsPlainDosFileName(n) && all.outcome != UnzipOutcome::BadName) std::abort();
  }
  names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !IsPlainDosFileName(n); }),
              names.end());
  fs::remove_all(work);
  fs::create_directories(work);
  request.names = names;
  const UnzipResult result = UnzipMembers(request);

  std::set<fs::path> written(result.written.begin(), result.written.end());
  for (const fs::path& p : result.written) {
    if (p.parent_path() != work) std::abort();
  }
  // In the folder: what it says it wrote, nothing else.
  for (const auto& entry : fs::directory_iterator(work)) {
    if (written.count(entry.path()) == 0) std::abort();
    if (!entry.is_regular_file() || entry.is_symlink()) std::abort();
  }
  // Each member asked for came out whole, under its upper-case name.
  if (result.outcome == UnzipOutcome::Extracted) {
    for (const std::string& n : names) {
      std::string upper = n;
      for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      if (!fs::is_regular_file(work / upper)) std::abort();
    }
  }
  return 0;
}
