// quarnex-cli check on the demo disc and on damaged copies of it: each copy
// is the demo's index with one fault put in by hand, and check must report
// exactly the problems that fault causes, each once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "catalog/catalog_check.hpp"
#include "catalog/records.hpp"
#include "common/bytes.hpp"
#include "support/cli_run.hpp"
#include "support/disc_fixture.hpp"
#include "writer/description_text.hpp"
#include "support/shared_postings_index.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

using Lines = std::vector<std::string>;
using Bytes = std::span<std::uint8_t>;

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string S(long long n) { return std::to_string(n); }

const char* kMethod[] = {"", "name", "size", "date"};

class CliCheck : public DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    const std::string text = ReadHostFile(QUARNEX_DEMO_DESCRIPTION);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(Succeeded(ParseDescriptionText(text, demo)));
    ASSERT_TRUE(Succeeded(BuildIndexFiles(demo, built)));
    header = built.Header;
  }

  std::string& File(const char* name) { return built.Files.at(name); }
  Bytes Span(std::string& bytes, std::size_t at, std::size_t n) {
    return Bytes(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, n);
  }

  // The demo's records as written.
  DirRecord Dir(int d) {
    return DecodeDirRecord(
        Span(File("0CDDIR.DAT"), kDirRecordSize * static_cast<std::size_t>(d), kDirRecordSize).first<kDirRecordSize>());
  }
  std::size_t RefAt(std::int32_t k) const {
    return static_cast<std::size_t>(header.RefTableBase) + kRefRecordSize * static_cast<std::size_t>(k);
  }
  int DirCount() { return static_cast<int>(File("0CDDIR.DAT").size() / kDirRecordSize); }
  int FileCount() { return static_cast<int>(demo.Files.size()); }
  int FileNamed(const std::string& name) {
    for (std::size_t i = 0; i < demo.Files.size(); ++i) {
      if (demo.Files[i].Name == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << name;
    return 0;
  }
  std::uint16_t SortEntry(const DirRecord& d, int m, int j) {
    return GetU16(Span(File("0CDSORT.DAT"), 0, File("0CDSORT.DAT").size()),
                  static_cast<std::size_t>(d.SortListOfs[static_cast<std::size_t>(m)] + 2 * j));
  }
  // The group file's line (1-based) that names directory d as a sub category.
  Lines GroupLinesNaming(int d) {
    Lines lines;
    const Lines all = SplitLines(File("0CDDIR.GRP"));
    for (std::size_t i = 0; i < all.size(); ++i) {
      std::string line = all[i];
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("  " + S(d) + " ", 0) == 0) lines.push_back(S(static_cast<long long>(i) + 1));
    }
    return lines;
  }

  // The postings of word w (0-based) that a search reads as references.
  using Postings = std::vector<std::int32_t>;
  Postings Searched(std::size_t w) const {
    const Postings& stored = built.Postings[w];
    const std::int32_t count = built.Words[w].PostingsCount;
    if (count <= 0 || stored.empty() || stored[0] > 1000000) return {};
    return Postings(stored.begin(), stored.begin() + std::min<std::ptrdiff_t>(count, 2048));
  }

  // Writes the (damaged) index and runs check.
  CliRun Check() {
    EXPECT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / "00INDEX")));
    return RunCliOnDisc(disc.path(), {"check"});
  }
  void ExpectProblems(const Lines& expected) {
    const CliRun r = Check();
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_EQ(Sorted(SplitLines(r.out)), Sorted(expected)) << r.out;
    EXPECT_EQ(r.err, "");
  }

  DiscDescription demo;
  HyperIndexHeader header;
};

TEST_F(CliCheck, TheIntactDemoDiscHasNoProblem) {
  const CliRun r = Check();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliCheck, DirectoryTableCutShort) {
  const int last = DirCount() - 1;
  Lines expected;
  for (int n = 0; n < FileCount(); ++n) {
    if (demo.Files[static_cast<std::size_t>(n)].DirNo == last) {
      expected.push_back("0CDINDEX.DAT FileRecord " + S(n) + ": DirNo " + S(last) + " names no directory (0CDDIR.DAT holds " +
                         S(last) + ")");
    }
  }
  for (const std::string& line : GroupLinesNaming(last)) {
    expected.push_back("0CDDIR.GRP line " + line + ": directory " + S(last) + " does not exist (0CDDIR.DAT holds " +
                       S(last) + ")");
  }
  ASSERT_GE(expected.size(), 2u);
  const std::string whole = File("0CDDIR.DAT");
  File("0CDDIR.DAT").resize(kDirRecordSize * static_cast<std::size_t>(last));
  ExpectProblems(expected);

  File("0CDDIR.DAT") = whole.substr(0, kDirRecordSize * static_cast<std::size_t>(last) + 59);
  expected.push_back("0CDDIR.DAT: " + S(119 * last + 59) + " bytes are not a whole number of 119-byte DirRecords (" +
                     S(last) + " and 59 bytes over)");
  ExpectProblems(expected);
}

TEST_F(CliCheck, FileTableCutShort) {
  const int last = FileCount() - 1;
  const int dir = demo.Files[static_cast<std::size_t>(last)].DirNo;
  const DirRecord d = Dir(dir);
  Lines expected;
  for (int m = 1; m <= 3; ++m) {
    for (int j = 0; j < d.SortListCount[static_cast<std::size_t>(m)]; ++j) {
      if (SortEntry(d, m, j) != last) continue;
      expected.push_back("0CDSORT.DAT directory " + S(dir) + " " + kMethod[m] + " list entry " + S(j + 1) + ": FileRecord " +
                         S(last) + " is past the end of 0CDINDEX.DAT (" + S(last) + " FileRecords)");
    }
  }
  ASSERT_EQ(expected.size(), 3u);
  // Every posting that leads to one of the lost file's references.
  std::set<std::int32_t> posted;
  for (std::size_t w = 0; w < built.Postings.size(); ++w) {
    const Postings p = Searched(w);
    posted.insert(p.begin(), p.end());
  }
  for (std::size_t k = 1; k <= built.Refs.size(); ++k) {
    if (built.Refs[k - 1].FileNo == last && posted.count(static_cast<std::int32_t>(k)) != 0) {
      expected.push_back("0HYPERIN.DEX RefRecord " + S(static_cast<long long>(k)) + ": FileNo " + S(last) +
                         " is past the end of 0CDINDEX.DAT (" + S(last) + " FileRecords)");
    }
  }
  const std::string whole = File("0CDINDEX.DAT");
  File("0CDINDEX.DAT").resize(kFileRecordSize * static_cast<std::size_t>(last));
  ExpectProblems(expected);

  File("0CDINDEX.DAT") = whole.substr(0, kFileRecordSize * static_cast<std::size_t>(last) + 41);
  expected.push_back("0CDINDEX.DAT: " + S(83 * last + 41) + " bytes are not a whole number of 83-byte FileRecords (" +
                     S(last) + " and 41 bytes over)");
  ExpectProblems(expected);
}

TEST_F(CliCheck, SortIndexCutShort) {
  const std::string whole = File("0CDSORT.DAT");
  const std::size_t size = whole.size();
  for (const std::size_t cut : {std::size_t{2}, std::size_t{1}}) {
    SCOPED_TRACE(cut);
    File("0CDSORT.DAT") = whole.substr(0, size - cut);
    const auto left = static_cast<long long>(size - cut);
    Lines expected;
    for (int dir = 0; dir < DirCount(); ++dir) {
      const DirRecord d = Dir(dir);
      for (int m = 1; m <= 3; ++m) {
        const long long ofs = d.SortListOfs[static_cast<std::size_t>(m)];
        const long long n = d.SortListCount[static_cast<std::size_t>(m)];
        if (n > 0 && ofs + 2 * n > left) {
          expected.push_back("0CDDIR.DAT DirRecord " + S(dir) + ": the " + kMethod[m] + " list of " + S(n) +
                             " entries at byte " + S(ofs) + " runs past the end of 0CDSORT.DAT (" + S(left) + " bytes)");
        }
      }
    }
    ASSERT_EQ(expected.size(), 1u);  // the last list of the last directory
    if (cut == 1) {
      expected.push_back("0CDSORT.DAT: " + S(left) + " bytes are not a whole number of 2-byte entries (" + S(left / 2) +
                         " and 1 bytes over)");
    }
    ExpectProblems(expected);
  }
}

TEST_F(CliCheck, HyperIndexCutInTheReferenceTable) {
  // The last RefRecord is lost, whole or in part, and the reports behind it.
  const auto last = static_cast<std::int32_t>(built.Refs.size());
  const std::string whole = File("0HYPERIN.DEX");
  for (const std::size_t into : {std::size_t{0}, std::size_t{27}}) {
    SCOPED_TRACE(into);
    File("0HYPERIN.DEX") = whole.substr(0, RefAt(last) + into);
    const std::string size = S(static_cast<long long>(RefAt(last) + into));
    const std::string pastEnd = "RefRecord " + S(last) + " lies past the end of 0HYPERIN.DEX (" + size + " bytes)";
    Lines expected{"0HYPERIN.DEX HyperIndexHeader: ReportBase " + S(header.ReportBase) + " lies outside the file (" +
                   size + " bytes)"};
    for (std::int32_t k = 1; k < last; ++k) {
      const RefRecord& ref = built.Refs[static_cast<std::size_t>(k - 1)];
      if (ref.ReportLen > 0) {
        expected.push_back("0HYPERIN.DEX RefRecord " + S(k) + ": its report of " + S(ref.ReportLen) + " bytes at ReportOfs " +
                           S(ref.ReportOfs) + " runs past the end of the file (" + size + " bytes)");
      }
      if (ref.FirstChildRef == last) expected.push_back("0HYPERIN.DEX RefRecord " + S(k) + ": FirstChildRef " + S(last) + ": " + pastEnd);
      if (ref.NextRef == last) expected.push_back("0HYPERIN.DEX RefRecord " + S(k) + ": NextRef " + S(last) + ": " + pastEnd);
    }
    for (std::size_t n = 0; n < built.FileRefNo.size(); ++n) {
      if (built.FileRefNo[n] == last) {
        expected.push_back("0CDINDEX.DAT FileRecord " + S(static_cast<long long>(n)) + ": RefNo " + S(last) + ": " + pastEnd);
      }
    }
    for (std::size_t w = 0; w < built.Postings.size(); ++w) {
      const Postings postings = Searched(w);
      for (std::size_t j = 0; j < postings.size(); ++j) {
        if (postings[j] == last) {
          expected.push_back("0HYPERIN.DEX WordEntry " + S(static_cast<long long>(w) + 1) + ": posting " +
                             S(static_cast<long long>(j) + 1) + ": " + pastEnd);
        }
      }
    }
    ASSERT_GE(expected.size(), 4u);
    ExpectProblems(expected);
  }
}

TEST_F(CliCheck, HyperCacheCutShort) {
  const std::string whole = File("0HYPCACH.DAT");
  for (const std::size_t cut : {std::size_t{17}, std::size_t{8}}) {
    File("0HYPCACH.DAT") = whole.substr(0, kHyperCacheSize - cut);
    ExpectProblems({"0HYPCACH.DAT: " + S(static_cast<long long>(kHyperCacheSize - cut)) +
                    " bytes instead of the 17391 bytes of 1023 entries"});
  }
}

TEST_F(CliCheck, DescriptionsCutShort) {
  // The entry stored last is that of the file with the highest DescOfs.
  const auto last = std::max_element(built.FileDescOfs.begin(), built.FileDescOfs.end());
  const auto n = static_cast<long long>(last - built.FileDescOfs.begin());
  const std::int32_t ofs = *last;
  const std::size_t length = demo.Files[static_cast<std::size_t>(n)].LongDesc.size();
  ASSERT_GT(length, 10u);
  const std::string whole = File("0CDDESC.DAT");
  File("0CDDESC.DAT").resize(static_cast<std::size_t>(ofs));
  ExpectProblems({"0CDINDEX.DAT FileRecord " + S(n) + ": DescOfs " + S(ofs) + " is past the end of 0CDDESC.DAT (" + S(ofs) +
                  " bytes)"});
  const std::size_t cut = static_cast<std::size_t>(ofs) + 6 + length / 2;
  File("0CDDESC.DAT") = whole.substr(0, cut);
  ExpectProblems({"0CDINDEX.DAT FileRecord " + S(n) + ": its description of " + S(static_cast<long long>(length)) +
                  " bytes at DescOfs " + S(ofs) + " runs past the end of 0CDDESC.DAT (" + S(static_cast<long long>(cut)) +
                  " bytes)"});
}

TEST_F(CliCheck, GroupFileCutShort) {
  std::string& group = File("0CDDIR.GRP");
  ASSERT_EQ(group.substr(group.size() - 2), "\r\n");
  const Lines lines = SplitLines(group);
  const std::size_t lastLine = group.rfind("\r\n", group.size() - 3) + 2;  // where the last line begins
  ASSERT_EQ(lines[lines.size() - 2], "UTILITIES\r");                      // a main category with one sub
  const std::string whole = group;
  group.resize(lastLine);
  ExpectProblems({"0CDDIR.GRP line " + S(static_cast<long long>(lines.size()) - 1) +
                  ": main category \"UTILITIES\" has no sub categories"});
  group = whole.substr(0, whole.size() - 5);
  ExpectProblems({"0CDDIR.GRP line " + S(static_cast<long long>(lines.size())) +
                  ": the last line has no line end (the file may be cut short)"});
}

TEST_F(CliCheck, ARefRecordLoop) {
  // The last member of ROCKETS.ZIP leads back to its first.
  const std::int32_t first = built.RefOf({"ROCKETS.ZIP", "ROCKETS.EXE"});
  const std::int32_t last = built.RefOf({"ROCKETS.ZIP", "FILE_ID.DIZ"});
  ASSERT_NE(first, 0);
  ASSERT_EQ(built.Refs[static_cast<std::size_t>(last - 1)].NextRef, 0);
  PutI32(Span(File("0HYPERIN.DEX"), RefAt(last), kRefRecordSize), 29, first);
  ExpectProblems({"0HYPERIN.DEX RefRecord " + S(last) + ": NextRef " + S(first) +
                  " leads back to a RefRecord already in the tree of FileRecord " + S(FileNamed("ROCKETS.ZIP")) +
                  " (a loop)"});
}

TEST_F(CliCheck, FileNoAndParentRefPairsThatDoNotMatch) {
  const int pacmaze = FileNamed("PACMAZE.ZIP");
  const int rockets = FileNamed("ROCKETS.ZIP");
  const std::int32_t rocketsRef = built.RefOf({"ROCKETS.ZIP"});
  const std::int32_t pacmazeRef = built.RefOf({"PACMAZE.ZIP"});
  const std::string index = File("0CDINDEX.DAT");
  const std::string hyper = File("0HYPERIN.DEX");

  // A FileRecord that names another file's RefRecord.
  PutI32(Span(File("0CDINDEX.DAT"), kFileRecordSize * static_cast<std::size_t>(pacmaze), kFileRecordSize), 75, rocketsRef);
  ExpectProblems({"0CDINDEX.DAT FileRecord " + S(pacmaze) + ": RefNo " + S(rocketsRef) + ", but RefRecord " +
                  S(rocketsRef) + " has FileNo " + S(rockets) + " and ParentRef 0 (the pair does not match)"});

  // A top RefRecord that claims to lie inside an archive.
  File("0CDINDEX.DAT") = index;
  PutI32(Span(File("0HYPERIN.DEX"), RefAt(pacmazeRef), kRefRecordSize), 25, rocketsRef);
  ExpectProblems({"0CDINDEX.DAT FileRecord " + S(pacmaze) + ": RefNo " + S(pacmazeRef) + ", but RefRecord " +
                  S(pacmazeRef) + " has FileNo " + S(pacmaze) + " and ParentRef " + S(rocketsRef) +
                  " (the pair does not match)"});

  // A member that says it belongs to another file.
  File("0HYPERIN.DEX") = hyper;
  const std::int32_t member = built.RefOf({"PACMAZE.ZIP", "README.TXT"});
  PutI32(Span(File("0HYPERIN.DEX"), RefAt(member), kRefRecordSize), 0, rockets);
  ExpectProblems({"0HYPERIN.DEX RefRecord " + S(member) + ": FileNo " + S(rockets) +
                  ", but it lies in the tree of FileRecord " + S(pacmaze)});
}

// A 92 KB word index whose 4000 words all hold the same 2048 bad postings
// once gave 8 million lines; now each problem is one line, the first
// thousand are listed and the rest counted.
TEST_F(CliCheck, AHugeReportIsCappedAndCounted) {
  File("0HYPERIN.DEX") = MakeSharedPostingsIndex(4000, 2048).Bytes;
  const CliRun r = Check();
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "");
  const Lines lines = SplitLines(r.out);
  ASSERT_EQ(lines.size(), kMaxListedProblems + 1) << r.out.substr(0, 2000);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
  const std::string& last = lines.back();
  const std::string head = "... and ", tail = " more problems (only the first 1000 are listed)";
  ASSERT_GT(last.size(), head.size() + tail.size()) << last;
  EXPECT_EQ(last.substr(0, head.size()), head);
  EXPECT_EQ(last.substr(last.size() - tail.size()), tail);
  // All 2048 postings count, each once, whatever else the swapped file breaks.
  EXPECT_GE(std::stoll(last.substr(head.size())), 2048 - static_cast<long long>(kMaxListedProblems));
}

TEST_F(CliCheck, NoDiscAtAll) {
  const CliRun r = RunCliOnDisc(work.path() / "nothing", {"check"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box.");
}

}  // namespace
}  // namespace quarnex::test
