// CheckCatalog on the small test disc with one fault each: the problems it
// lists, exactly, and nothing on the intact disc.
#include "catalog/catalog_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "catalog/catalog_test_disc.hpp"
#include "common/bytes.hpp"
#include "support/disc_fixture.hpp"
#include "support/shared_postings_index.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

using Lines = std::vector<std::string>;

std::string S(long long n) { return std::to_string(n); }

std::span<std::uint8_t> Span(std::string& bytes, std::size_t at, std::size_t n) {
  return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, n);
}

// The RefRecord k's bytes in a built HyperIndex.
std::span<std::uint8_t> Ref(BuiltIndex& b, std::int32_t k) {
  return Span(b.Files.at("0HYPERIN.DEX"),
              static_cast<std::size_t>(b.Header.RefTableBase) + kRefRecordSize * static_cast<std::size_t>(k),
              kRefRecordSize);
}

std::span<std::uint8_t> FileRec(BuiltIndex& b, std::size_t n) {
  return Span(b.Files.at("0CDINDEX.DAT"), kFileRecordSize * n, kFileRecordSize);
}

std::string HyperSize(const BuiltIndex& b) { return S(static_cast<long long>(b.Files.at("0HYPERIN.DEX").size())); }

struct CheckCase {
  const char* name;
  std::function<void(DiscDescription&)> describe;  // before the index is built
  std::function<void(BuiltIndex&)> damage;         // after
  std::function<Lines(const BuiltIndex&)> expected;
};

class CatalogCheck : public DiscFixture {
 protected:
  Lines Run(const CheckCase& c) {
    DiscDescription d = SmallDisc();
    if (c.describe) c.describe(d);
    EXPECT_TRUE(Succeeded(BuildIndexFiles(d, built)));
    if (c.damage) c.damage(built);
    std::filesystem::remove_all(disc.path() / "00INDEX");
    EXPECT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / "00INDEX")));
    CatalogPaths paths;
    paths.BuildFor('D');
    Lines lines;
    for (const CatalogProblem& p : CheckCatalog(run.Dos, paths).Problems) lines.push_back(FormatCatalogProblem(p));
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(CatalogCheck, EachFaultIsReportedOnce) {
  const CheckCase cases[] = {
      {"intact", nullptr, nullptr, [](const BuiltIndex&) { return Lines{}; }},
      {"group file lines",
       [](DiscDescription& d) {
         d.RawGroupFile = "ATTRIB 23\r\n  0 Orphan\r\nGAMES\r\n  A1 Arcade\r\n  300 Big\r\n  7 Missing\r\n  1\r\n   \r\n"
                          "  1 " + std::string(296, 'x') + "\r\nEMPTY\r\n";
       },
       nullptr,
       [](const BuiltIndex&) {
         return Lines{"0CDDIR.GRP line 2: a sub category line before any main category",
                      "0CDDIR.GRP line 4: \"A1\" is not a number (it reads as directory 0)",
                      "0CDDIR.GRP line 5: directory number 300 is outside 0 to 255 (it reads as 44)",
                      "0CDDIR.GRP line 6: directory 7 does not exist (0CDDIR.DAT holds 2)",
                      "0CDDIR.GRP line 7: the sub category has no name",
                      "0CDDIR.GRP line 8: holds only blanks (it reads as a sub category of directory 0 without a name)",
                      "0CDDIR.GRP line 9: is 300 characters long; only the first 255 are read",
                      "0CDDIR.GRP line 10: main category \"EMPTY\" has no sub categories"};
       }},
      {"sort lists",
       [](DiscDescription& d) {
         d.Directories[0].SortListOverride[1] = std::vector<std::uint16_t>{0, 2};
         d.Directories[1].SortListOverride[2] = std::vector<std::uint16_t>{2, 2, 9};
       },
       nullptr,
       [](const BuiltIndex&) {
         return Lines{"0CDSORT.DAT directory 0 name list entry 2: FileRecord 2 belongs to directory 1",
                      "0CDSORT.DAT directory 1 size list entry 3: FileRecord 9 is past the end of 0CDINDEX.DAT (3 FileRecords)",
                      "0CDDIR.DAT DirRecord 1: its name, size and date lists hold 1, 3 and 1 files"};
       }},
      {"RefNo out of range", [](DiscDescription& d) { d.Files[0].RefNoOverride = 999; }, nullptr,
       [](const BuiltIndex& b) {
         return Lines{"0CDINDEX.DAT FileRecord 0: RefNo 999: RefRecord 999 lies past the end of 0HYPERIN.DEX (" +
                      HyperSize(b) + " bytes)"};
       }},
      {"negative RefNo and DescOfs",
       [](DiscDescription& d) {
         d.Files[0].RefNoOverride = -3;
         d.Files[1].DescOfsOverride = -5;
       },
       nullptr,
       [](const BuiltIndex&) {
         return Lines{"0CDINDEX.DAT FileRecord 0: RefNo -3: RefRecord -3 does not exist (they are numbered from 1)",
                      "0CDINDEX.DAT FileRecord 1: DescOfs -5 is negative"};
       }},
      {"a posting past the reference table",
       [](DiscDescription& d) { d.RawWords = {{"GHOST", {9999}, {}}}; }, nullptr,
       [](const BuiltIndex& b) {
         return Lines{"0HYPERIN.DEX WordEntry " + S(b.WordNo("GHOST")) +
                      ": posting 1: RefRecord 9999 lies past the end of 0HYPERIN.DEX (" + HyperSize(b) + " bytes)"};
       }},
      {"words out of order",
       [](DiscDescription& d) { d.WriteHyperCache = false; },
       [](BuiltIndex& b) {
         // WordEntry 2 holds the word of entry 1.
         std::string& hyper = b.Files.at("0HYPERIN.DEX");
         const auto base = static_cast<std::size_t>(b.Header.WordTableBase);
         std::copy_n(hyper.begin() + static_cast<std::ptrdiff_t>(base + kWordEntrySize), 13,
                     hyper.begin() + static_cast<std::ptrdiff_t>(base + 2 * kWordEntrySize));
       },
       [](const BuiltIndex& b) {
         return Lines{"0HYPERIN.DEX WordEntry 2: Word \"" + b.Words[0].Word + "\" does not sort after \"" + b.Words[0].Word +
                      "\" of WordEntry 1"};
       }},
      {"a HyperCache entry without its word", nullptr,
       [](BuiltIndex& b) { PutI32(Span(b.Files.at("0HYPCACH.DAT"), 0, kHyperCacheEntrySize), 13, 0); },
       [](const BuiltIndex& b) {
         return Lines{"0HYPCACH.DAT entry 1: EntryNo 0 names no WordEntry (the word table holds " +
                      S(b.Header.WordCount) + ")"};
       }},
      {"a missing sort index", [](DiscDescription& d) { d.OmitFiles = {"0CDSORT.DAT"}; }, nullptr,
       [](const BuiltIndex&) { return Lines{"0CDSORT.DAT: is missing"}; }},
      {"a name too long for its field", nullptr, [](BuiltIndex& b) { FileRec(b, 2)[2] = 40; },
       [](const BuiltIndex&) { return Lines{"0CDINDEX.DAT FileRecord 2: Name length 40 is over 12"}; }},
      {"a directory number past the table", nullptr, [](BuiltIndex& b) { PutU16(FileRec(b, 2), 0, 5); },
       [](const BuiltIndex&) {
         return Lines{"0CDINDEX.DAT FileRecord 2: DirNo 5 names no directory (0CDDIR.DAT holds 2)",
                      "0CDSORT.DAT directory 1 name list entry 1: FileRecord 2 belongs to directory 5",
                      "0CDSORT.DAT directory 1 size list entry 1: FileRecord 2 belongs to directory 5",
                      "0CDSORT.DAT directory 1 date list entry 1: FileRecord 2 belongs to directory 5"};
       }},
      {"a path without its backslashes", nullptr,
       [](BuiltIndex& b) { Span(b.Files.at("0CDDIR.DAT"), kDirRecordSize, 1)[0] = 11; },  // "\UTILS\DISK"
       [](const BuiltIndex&) {
         return Lines{"0CDDIR.DAT DirRecord 1: Path \"\\UTILS\\DISK\" does not begin and end with a backslash"};
       }},
      {"a first member past the table", nullptr,
       [](BuiltIndex& b) { PutI32(Ref(b, b.RefOf({"BLOCKS.ZIP"})), 37, 5000); },
       [](const BuiltIndex& b) {
         return Lines{"0HYPERIN.DEX RefRecord " + S(b.RefOf({"BLOCKS.ZIP"})) +
                      ": FirstChildRef 5000: RefRecord 5000 lies past the end of 0HYPERIN.DEX (" + HyperSize(b) +
                      " bytes)"};
       }},
      {"a member of another archive", nullptr,
       [](BuiltIndex& b) { PutI32(Ref(b, b.RefOf({"BLOCKS.ZIP", "INNER.ZIP", "DEEP.TXT"})), 25, b.RefOf({"BLOCKS.ZIP"})); },
       [](const BuiltIndex& b) {
         return Lines{"0HYPERIN.DEX RefRecord " + S(b.RefOf({"BLOCKS.ZIP", "INNER.ZIP", "DEEP.TXT"})) + ": ParentRef " +
                      S(b.RefOf({"BLOCKS.ZIP"})) + ", but it is a member of RefRecord " +
                      S(b.RefOf({"BLOCKS.ZIP", "INNER.ZIP"}))};
       }},
      {"a report past the end", nullptr,
       [](BuiltIndex& b) { PutI32(Ref(b, b.RefOf({"BLOCKS.ZIP"})), 41, 1000000); },
       [](const BuiltIndex& b) {
         return Lines{"0HYPERIN.DEX RefRecord " + S(b.RefOf({"BLOCKS.ZIP"})) + ": its report of 30 bytes at ReportOfs "
                      "1000000 runs past the end of the file (" + HyperSize(b) + " bytes)"};
       }},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    built = BuiltIndex{};
    const Lines got = Run(c);
    Lines expected = c.expected(built);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}

// 4000 words that all hold the same 2048 bad postings: each posting is
// reported once, where it is first met, and the report stops at its limit
// with a count of the rest.
TEST_F(CatalogCheck, BadPostingsSharedByManyWordsAreReportedOnceAndTheReportIsCapped) {
  const SharedPostingsIndex crafted = MakeSharedPostingsIndex(4000, 2048);
  DiscDescription d = SmallDisc();
  for (FileSpec& f : d.Files) f.RefNoOverride = 0;
  d.WriteHyperCache = false;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(d, built)));
  built.Files.at("0HYPERIN.DEX") = crafted.Bytes;
  ASSERT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / "00INDEX")));
  CatalogPaths paths;
  paths.BuildFor('D');
  const CatalogCheckReport report = CheckCatalog(run.Dos, paths);
  ASSERT_EQ(report.Problems.size(), kMaxListedProblems);
  EXPECT_EQ(report.MoreProblems, 2048 - static_cast<std::int64_t>(kMaxListedProblems));
  EXPECT_FALSE(report.Clean());
  const std::string size = S(static_cast<long long>(crafted.Bytes.size()));
  for (std::size_t j = 0; j < report.Problems.size(); ++j) {
    EXPECT_EQ(FormatCatalogProblem(report.Problems[j]),
              "0HYPERIN.DEX WordEntry 1: posting " + S(static_cast<long long>(j + 1)) + ": RefRecord " +
                  S(crafted.FirstBadRef + static_cast<long long>(j)) + " lies past the end of 0HYPERIN.DEX (" + size +
                  " bytes) (and in 3999 more WordEntries)");
  }
}

// Below the limit nothing is held back, and a bad posting of one word only
// carries no count.
TEST_F(CatalogCheck, FewBadPostingsAreAllListed) {
  const SharedPostingsIndex crafted = MakeSharedPostingsIndex(1, 3);
  DiscDescription d = SmallDisc();
  for (FileSpec& f : d.Files) f.RefNoOverride = 0;
  d.WriteHyperCache = false;
  ASSERT_TRUE(Succeeded(BuildIndexFiles(d, built)));
  built.Files.at("0HYPERIN.DEX") = crafted.Bytes;
  ASSERT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / "00INDEX")));
  CatalogPaths paths;
  paths.BuildFor('D');
  const CatalogCheckReport report = CheckCatalog(run.Dos, paths);
  EXPECT_EQ(report.MoreProblems, 0);
  Lines lines;
  for (const CatalogProblem& p : report.Problems) lines.push_back(FormatCatalogProblem(p));
  const std::string tail = " lies past the end of 0HYPERIN.DEX (" + S(static_cast<long long>(crafted.Bytes.size())) + " bytes)";
  EXPECT_EQ(lines, (Lines{"0HYPERIN.DEX WordEntry 1: posting 1: RefRecord 100000" + tail,
                          "0HYPERIN.DEX WordEntry 1: posting 2: RefRecord 100001" + tail,
                          "0HYPERIN.DEX WordEntry 1: posting 3: RefRecord 100002" + tail}));
}

TEST_F(CatalogCheck, FileSizesAloneForInfo) {
  DiscDescription d = SmallDisc();
  ASSERT_TRUE(Succeeded(BuildIndexFiles(d, built)));
  built.Files.at("0CDINDEX.DAT").resize(83 * 2 + 1);
  built.Files.at("0CDDIR.DAT").resize(119 + 7);
  built.Files.at("0CDSORT.DAT").resize(built.Files.at("0CDSORT.DAT").size() - 1);
  built.Files.at("0HYPCACH.DAT") += "extra";
  ASSERT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / "00INDEX")));
  CatalogPaths paths;
  paths.BuildFor('D');
  Lines lines;
  for (const CatalogProblem& p : CheckCatalogFileSizes(run.Dos, paths)) lines.push_back(FormatCatalogProblem(p));
  const auto sort = static_cast<long long>(built.Files.at("0CDSORT.DAT").size());
  EXPECT_EQ(lines, (Lines{"0CDDIR.DAT: 126 bytes are not a whole number of 119-byte DirRecords (1 and 7 bytes over)",
                          "0CDINDEX.DAT: 167 bytes are not a whole number of 83-byte FileRecords (2 and 1 bytes over)",
                          "0CDSORT.DAT: " + S(sort) + " bytes are not a whole number of 2-byte entries (" + S(sort / 2) +
                              " and 1 bytes over)",
                          "0HYPCACH.DAT: 17396 bytes instead of the 17391 bytes of 1023 entries"}));
}

}  // namespace
}  // namespace quarnex::test
