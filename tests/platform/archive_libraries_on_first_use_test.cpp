// The archive readers in a program linked as the desktop program is: libzip
// and libarchive are not loaded before the first archive of their kind is
// read, and every reading path (a file, bytes in memory, a damaged archive
// and its message) works through the functions that hand calls on to them.
#include <gtest/gtest.h>
#include <link.h>

#include <map>
#include <string>

#include "platform/archive_reader.hpp"
#include "support/era_archives.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

bool Loaded(const char* library) {
  struct Search {
    const char* name;
    bool found;
  } search{library, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name != nullptr && std::string_view(info->dlpi_name).find(s->name) != std::string_view::npos) {
          s->found = true;
        }
        return 0;
      },
      &search);
  return search.found;
}

// Every plain member's bytes, or the first failure with the library's words.
struct ReadBack {
  ArchiveStatus failure = ArchiveStatus::Ok;
  std::string problem;
  std::map<std::string, std::string> members;
};

ReadBack ReadAll(ArchiveOpening opening) {
  ReadBack r;
  if (opening.status != ArchiveStatus::Ok) {
    r.failure = opening.status;
    r.problem = opening.problem;
    return r;
  }
  for (ArchiveEntry e;;) {
    const ArchiveStatus next = opening.reader->Next(e);
    if (next == ArchiveStatus::End) return r;
    if (next != ArchiveStatus::Ok) {
      r.failure = next;
      r.problem = opening.reader->Problem();
      return r;
    }
    std::string data;
    const ArchiveStatus read = opening.reader->ReadData(
        [&data](const char* d, std::size_t n) {
          data.append(d, n);
          return true;
        },
        1u << 20);
    if (read != ArchiveStatus::Ok) {
      r.failure = read;
      r.problem = opening.reader->Problem();
      return r;
    }
    r.members[e.name] = data;
  }
}

TEST(ArchiveLibrariesOnFirstUse, LoadedWhenTheFirstArchiveOfTheirKindIsRead) {
  if (!HaveProgram("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  TempDir dir;
  const std::vector<EraMember> members = {{"README.TXT", "hello from an old archive\r\n"},
                                          {"NOISE.BIN", NoiseBytes(6000)}};
  std::map<std::string, std::string> expected;
  for (const auto& m : members) {
    WriteHostFile(dir.path() / m.name, m.bytes);
    expected[m.name] = m.bytes;
  }
  ASSERT_EQ(RunInFolder({"zip", "-q", "-X", "PACK.ZIP", "README.TXT", "NOISE.BIN"}, dir.path()), 0);
  const fs::path zip = dir.path() / "PACK.ZIP";
  const fs::path rar = dir.path() / "PACK.RAR";
  ASSERT_EQ(MakeEraArchive(EraKind::Rar, rar, members), "");
  const std::string zipBytes = ReadHostFile(zip);
  const std::string rarBytes = ReadHostFile(rar);

  EXPECT_FALSE(Loaded("libzip.so")) << "libzip is loaded before any archive is read";
  EXPECT_FALSE(Loaded("libarchive.so")) << "libarchive is loaded before any archive is read";

  struct Case {
    const char* what;
    std::function<ArchiveOpening()> open;
    const char* loadsLibrary;
  };
  const Case cases[] = {
      {"ZIP file", [&] { return OpenArchive(zip, "PACK.ZIP"); }, "libzip.so"},
      {"ZIP in memory", [&] { return OpenArchiveBytes(zipBytes, "PACK.ZIP"); }, "libzip.so"},
      {"RAR file", [&] { return OpenArchive(rar, "PACK.RAR"); }, "libarchive.so"},
      {"RAR in memory", [&] { return OpenArchiveBytes(rarBytes, "PACK.RAR"); }, "libarchive.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadBack r = ReadAll(c.open());
    EXPECT_EQ(r.failure, ArchiveStatus::Ok) << r.problem;
    EXPECT_EQ(r.members, expected);
    EXPECT_TRUE(Loaded(c.loadsLibrary));
    if (std::string_view(c.loadsLibrary) == "libzip.so") {
      EXPECT_FALSE(Loaded("libarchive.so")) << "a ZIP loaded libarchive too";
    }
  }

  // Damaged copies: refused or read up to the damage, with the library's words.
  for (const auto& [what, bytes, name] : {std::tuple{"cut ZIP", zipBytes.substr(0, zipBytes.size() / 2), "CUT.ZIP"},
                                          std::tuple{"cut RAR", rarBytes.substr(0, rarBytes.size() / 2), "CUT.RAR"}}) {
    SCOPED_TRACE(what);
    const ReadBack r = ReadAll(OpenArchiveBytes(bytes, name));
    EXPECT_NE(r.failure, ArchiveStatus::Ok);
    EXPECT_FALSE(r.problem.empty());
  }
}

}  // namespace
}  // namespace quarnex::test
