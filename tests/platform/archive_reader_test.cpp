// The archive readers and UNZIP on archives of every kind, made by the real
// tools, and on damaged copies of each: a damaged archive is refused or
// read up to the damage, never passed off as whole.
#include <gtest/gtest.h>

#include <map>

#include "platform/archive_reader.hpp"
#include "platform/dos_unzip.hpp"
#include "platform/lsar_listing.hpp"
#include "support/era_archives.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

const std::vector<EraMember> kMembers = {{"README.TXT", "hello from an old archive\r\n"},
                                         {"NOISE.BIN", NoiseBytes(6000)}};

struct ReadBack {
  ArchiveStatus failure = ArchiveStatus::Ok;  // the first failure, Ok when none
  std::map<std::string, std::string> members;  // read whole and checked
};

ReadBack ReadAll(const fs::path& file, const std::string& name) {
  ReadBack r;
  ArchiveOpening opening = OpenArchive(file, name);
  if (opening.status != ArchiveStatus::Ok) {
    r.failure = opening.status;
    return r;
  }
  for (;;) {
    ArchiveEntry e;
    const ArchiveStatus next = opening.reader->Next(e);
    if (next == ArchiveStatus::End) return r;
    if (next != ArchiveStatus::Ok) {
      r.failure = next;
      return r;
    }
    if (!e.plainFile) continue;
    std::string data;
    const ArchiveStatus read = opening.reader->ReadData(
        [&](const char* d, std::size_t n) {
          data.append(d, n);
          return true;
        },
        1u << 30);
    if (read != ArchiveStatus::Ok) {
      if (r.failure == ArchiveStatus::Ok) r.failure = read;
      continue;
    }
    if (e.size) {
      EXPECT_EQ(*e.size, data.size()) << e.name;
    }
    r.members[e.name] = data;
  }
}

std::string KindName(EraKind kind) { return EraExtension(kind).substr(1); }

class EraArchiveTest : public ::testing::TestWithParam<EraKind> {
 protected:
  void SetUp() override {
    kind_ = GetParam();
    if (kind_ == EraKind::Arj || kind_ == EraKind::Arc) {
      if (!HaveProgram("lsar") || !HaveProgram("unar")) GTEST_SKIP() << "lsar/unar (Debian unar) is not installed";
    }
    name_ = "PACK" + EraExtension(kind_);
    file_ = dir_.path() / name_;
    const auto members = kind_ == EraKind::Gz ? std::vector<EraMember>{kMembers[1]} : kMembers;
    const std::string why = MakeEraArchive(kind_, file_, members);
    if (!why.empty()) GTEST_SKIP() << why;
    for (const auto& m : members) expected_[m.name] = m.bytes;
  }

  EraKind kind_{};
  TempDir dir_;
  std::string name_;
  fs::path file_;
  std::map<std::string, std::string> expected_;
};

TEST_P(EraArchiveTest, ListsAndReadsEveryMemberExactly) {
  const ReadBack r = ReadAll(file_, name_);
  EXPECT_EQ(r.failure, ArchiveStatus::Ok) << ArchiveStatusText(r.failure);
  EXPECT_TRUE(r.members == expected_) << r.members.size() << " members read";
  // The same archive from memory, as a nested one is read.
  ArchiveOpening opening = OpenArchiveBytes(ReadHostFile(file_), name_);
  ASSERT_EQ(opening.status, ArchiveStatus::Ok) << opening.problem;
  std::size_t count = 0;
  for (ArchiveEntry e; opening.reader->Next(e) == ArchiveStatus::Ok;) count += e.plainFile ? 1 : 0;
  EXPECT_EQ(count, expected_.size());
}

// A copy made for unar is told when it is made and when it is gone, so that
// mkindex can remove it if stopped in between; no copy stays behind.
TEST_P(EraArchiveTest, TemporaryCopiesAreToldMadeAndGone) {
  std::vector<std::string> made;
  std::vector<int> gone;
  ArchiveOpenOptions options;
  options.tempMade = [&](const std::string& path) {
    EXPECT_TRUE(fs::exists(path));
    made.push_back(path);
    return static_cast<int>(made.size()) + 40;
  };
  options.tempGone = [&](int token) { gone.push_back(token); };
  {
    ArchiveOpening opening = OpenArchiveBytes(ReadHostFile(file_), name_, options);
    ASSERT_EQ(opening.status, ArchiveStatus::Ok) << opening.problem;
    EXPECT_TRUE(gone.empty());  // the copy lives as long as its reader
  }
  // Only the era's archives that unar reads need a copy; a damaged one is removed at once.
  const bool copied = ArchiveFamilyOfName(name_) == ArchiveFamily::Unar;
  ASSERT_EQ(made.size(), copied ? 1u : 0u);
  if (copied) {
    EXPECT_EQ(gone, std::vector<int>{41});
    EXPECT_FALSE(fs::exists(made[0]));
    ArchiveOpening damaged = OpenArchiveBytes(std::string(300, 'x'), name_, options);
    EXPECT_NE(damaged.status, ArchiveStatus::Ok);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(gone, (std::vector<int>{41, 42}));
    EXPECT_FALSE(fs::exists(made[1]));
  }
}

TEST_P(EraArchiveTest, UnzipExtractsTheExactBytes) {
  const fs::path out = dir_.path() / "out";
  fs::create_directory(out);
  for (const auto& [name, bytes] : expected_) {
    UnzipRequest r{file_, {name}, out, {}, nullptr};
    EXPECT_EQ(UnzipMembers(r).outcome, UnzipOutcome::Extracted) << name;
    EXPECT_TRUE(ReadHostFile(out / name) == bytes) << name;
  }
  // No room for the larger member: refused before a byte is written.
  UnzipRequest full{file_, {"NOISE.BIN"}, out / "full", [](const fs::path&) -> std::int64_t { return 100; }, nullptr};
  fs::create_directory(full.destination);
  EXPECT_EQ(UnzipMembers(full).outcome, UnzipOutcome::NoRoom);
  EXPECT_TRUE(FolderContents(full.destination).empty());
  UnzipRequest missing{file_, {"NONE.TXT"}, out, {}, nullptr};
  EXPECT_EQ(UnzipMembers(missing).outcome, UnzipOutcome::MemberMissing);
}

// A flipped byte in the member data, and the archive cut short: each is
// found (a format without a checksum of its data, TAR, only by the cut).
TEST_P(EraArchiveTest, DamagedCopiesAreNeverTakenForWhole) {
  const std::string bytes = ReadHostFile(file_);
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::vector<Damage> damages;
  damages.push_back({"cut short", bytes.substr(0, bytes.size() * 6 / 10)});
  if (kind_ != EraKind::Tar) {
    std::string flipped = bytes;
    // Inside the noise member: stored, it is found; packed, it fills most of the file.
    std::size_t at = bytes.find(kMembers[1].bytes.substr(3000, 16));
    if (at == std::string::npos) at = bytes.size() / 2;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    damages.push_back({"a flipped byte", flipped});
  }
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    const fs::path bad = dir_.path() / ("BAD" + EraExtension(kind_));
    WriteHostFile(bad, d.bytes);
    const ReadBack r = ReadAll(bad, "BAD" + EraExtension(kind_));
    EXPECT_NE(r.failure, ArchiveStatus::Ok);
    for (const auto& [name, data] : r.members) EXPECT_TRUE(data == expected_.at(name)) << name << " read back wrong";
    // UNZIP leaves nothing of a member it cannot take whole.
    const fs::path out = dir_.path() / "bad-out";
    fs::remove_all(out);
    fs::create_directory(out);
    UnzipRequest u{bad, {"NOISE.BIN"}, out, {}, nullptr};
    const UnzipOutcome outcome = UnzipMembers(u).outcome;
    if (outcome == UnzipOutcome::Extracted) {
      EXPECT_TRUE(ReadHostFile(out / "NOISE.BIN") == expected_.at("NOISE.BIN"));
    } else {
      EXPECT_TRUE(FolderContents(out).empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EraArchiveTest, ::testing::ValuesIn(kEraKinds),
                         [](const auto& p) { return KindName(p.param) == "7Z" ? std::string("SevenZip") : KindName(p.param); });

TEST(ArchiveFamily, ExtensionsPickTheirReaders) {
  const struct {
    const char* name;
    ArchiveFamily family;
  } cases[] = {
      {"A.ZIP", ArchiveFamily::Zip},        {"A.SDN", ArchiveFamily::Zip},        {"a.lzh", ArchiveFamily::Libarchive},
      {"A.LHA", ArchiveFamily::Libarchive}, {"A.RAR", ArchiveFamily::Libarchive}, {"A.7Z", ArchiveFamily::Libarchive},
      {"A.CAB", ArchiveFamily::Libarchive}, {"A.TAR", ArchiveFamily::Libarchive}, {"A.TGZ", ArchiveFamily::Libarchive},
      {"A.GZ", ArchiveFamily::Libarchive},  {"A.ARJ", ArchiveFamily::Unar},       {"A.ARC", ArchiveFamily::Unar},
      {"A.ZOO", ArchiveFamily::None},       {"A.TXT", ArchiveFamily::None},       {".GZ", ArchiveFamily::None},
      {"A.GZX", ArchiveFamily::None},       {"ARJ", ArchiveFamily::None},
  };
  for (const auto& c : cases) EXPECT_EQ(ArchiveFamilyOfName(c.name), c.family) << c.name;
}

// An ARJ named .LZH is read by what it is; a plain text named .LZH is no archive.
TEST(ArchiveFamily, ContentDecidesBetweenArjAndTheRest) {
  if (!HaveProgram("lsar")) GTEST_SKIP() << "lsar/unar (Debian unar) is not installed";
  TempDir dir;
  const std::string why = MakeEraArchive(EraKind::Arj, dir.path() / "X.ARJ", kMembers);
  if (!why.empty()) GTEST_SKIP() << why;
  fs::rename(dir.path() / "X.ARJ", dir.path() / "X.LZH");
  EXPECT_EQ(ReadAll(dir.path() / "X.LZH", "X.LZH").members.size(), 2u);
  WriteHostFile(dir.path() / "T.LZH", "just some text, no archive");
  EXPECT_NE(ReadAll(dir.path() / "T.LZH", "T.LZH").failure, ArchiveStatus::Ok);
  WriteHostFile(dir.path() / "T.GZ", "just some text, no gzip stream");
  EXPECT_NE(ReadAll(dir.path() / "T.GZ", "T.GZ").failure, ArchiveStatus::Ok);
}

// A DOS archive's name bytes stay bytes through lsar, as libzip's raw names do.
TEST(ArchiveFamily, ArjNamesComeBackAsTheStoredBytes) {
  if (!HaveProgram("lsar")) GTEST_SKIP() << "lsar/unar (Debian unar) is not installed";
  TempDir dir;
  const std::string why = MakeEraArchive(EraKind::Arj, dir.path() / "X.ARJ", {{"CAF\x82.TXT", "x"}});
  if (!why.empty()) GTEST_SKIP() << why;
  const ReadBack r = ReadAll(dir.path() / "X.ARJ", "X.ARJ");
  EXPECT_EQ(r.failure, ArchiveStatus::Ok);
  ASSERT_EQ(r.members.size(), 1u);
  EXPECT_EQ(r.members.begin()->first, "CAF\x82.TXT");
}

// A ZIP that holds two members of one name is listed as it holds them,
// from a file and from memory alike.
TEST(ArchiveFamily, ZipWithTwoMembersOfOneNameIsListedWhole) {
  if (!HaveProgram("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  TempDir dir;
  WriteHostFile(dir.path() / "A.TXT", "first");
  WriteHostFile(dir.path() / "B.TXT", "other");
  ASSERT_EQ(RunInFolder({"zip", "-q", "-X", "-0", "two.zip", "A.TXT", "B.TXT"}, dir.path()), 0);
  std::string bytes = ReadHostFile(dir.path() / "two.zip");
  for (std::size_t at = bytes.find("B.TXT"); at != std::string::npos; at = bytes.find("B.TXT", at + 1)) bytes[at] = 'A';
  WriteHostFile(dir.path() / "TWO.ZIP", bytes);
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory);
    ArchiveOpening opening = inMemory ? OpenArchiveBytes(bytes, "TWO.ZIP") : OpenArchive(dir.path() / "TWO.ZIP", "TWO.ZIP");
    ASSERT_EQ(opening.status, ArchiveStatus::Ok) << opening.problem;
    std::vector<std::string> names;
    for (ArchiveEntry e; opening.reader->Next(e) == ArchiveStatus::Ok;) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "A.TXT"}));
  }
}

TEST(LsarListing, ReadsTheFieldsItKnows) {
  const std::string json = R"({"lsarFormatVersion": 2, "lsarContents": [
    {"XADFileName": "DIR\/A\u00e9.TXT", "XADIndex": 0, "XADFileSize": 12, "ARJCRC32": -1358415059,
     "XADLastModificationDate": "2020-05-17 12:30:10 +0200", "Other": [1, 2.5e3, null, {"x": true}]},
    {"XADFileName": "SUB", "XADIndex": 1, "XADIsDirectory": 1},
    {"XADFileName": "B.TXT", "XADIndex": 2, "ARCCRC16": 39855, "XADFileSize": 16}],
    "lsarFormatName": "ARJ"})";
  std::vector<LsarEntry> entries;
  std::string problem;
  ASSERT_TRUE(ParseLsarListing(json, entries, problem)) << problem;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "DIR/A\xE9.TXT");  // Latin-1: one byte per character
  EXPECT_EQ(entries[0].size, 12u);
  EXPECT_EQ(entries[0].crc32, 0xAF083B2Du);
  EXPECT_EQ(entries[0].mtime, 1589718610 - 7200);
  EXPECT_TRUE(entries[1].directory);
  EXPECT_FALSE(entries[1].size.has_value());
  EXPECT_EQ(entries[2].crc16, 39855);
  EXPECT_EQ(entries[2].index, 2);
}

TEST(LsarListing, RefusesWhatIsNoListing) {
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  const char* bad[] = {
      "",
      "{",
      "[]",
      R"({"lsarFormatVersion": 2, "lsarError": 1})",
      R"({"lsarContents": [{"XADIndex": 0}]})",                               // no name
      R"({"lsarContents": [{"XADFileName": "A", "XADIndex": -1}]})",         // bad index
      R"({"lsarContents": [{"XADFileName": "A\u0000B", "XADIndex": 0}]})",  // a NUL in a name
      R"({"lsarContents": [{"XADFileName": "A\ud800", "XADIndex": 0}]})",   // half a surrogate pair
      R"({"lsarContents": [{"XADFileName": "A\q", "XADIndex": 0}]})",
      R"({"lsarContents": [{"XADFileName": "A", "XADIndex": 0},]})",
      R"({"lsarContents": [1]})",
      R"({"lsarContents": []} trailing)",
  };
  for (const char* text : bad) {
    std::vector<LsarEntry> entries;
    std::string problem;
    EXPECT_FALSE(ParseLsarListing(text, entries, problem)) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
  std::vector<LsarEntry> entries;
  std::string problem;
  EXPECT_FALSE(ParseLsarListing(R"({"lsarContents": )" + deep + "}", entries, problem));
  // A size beyond 64 bits, or not a whole number, is no size.
  ASSERT_TRUE(ParseLsarListing(R"({"lsarContents": [{"XADFileName": "A", "XADIndex": 0, "XADFileSize": 99999999999999999999999}]})",
                               entries, problem));
  EXPECT_FALSE(entries.at(0).size.has_value());
}

TEST(LsarListing, DatesOnlyInTheirOneForm) {
  EXPECT_EQ(ParseLsarDate("1970-01-01 00:00:00 +0000"), 0);
  EXPECT_EQ(ParseLsarDate("1970-01-01 01:00:00 +0100"), 0);
  for (const char* bad : {"", "2020-13-01 00:00:00 +0000", "2020-01-01 00:00:00", "2020-01-01T00:00:00 +0000",
                          "2020-01-01 00:00:00 +00000"})
    EXPECT_FALSE(ParseLsarDate(bad).has_value()) << bad;
}

}  // namespace
}  // namespace quarnex::test
