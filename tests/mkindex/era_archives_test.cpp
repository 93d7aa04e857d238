// mkindex on the archives of the era: LZH, 7-Zip, CAB, ARJ, RAR, ARC, TAR
// and gzip made by the real tools (or written byte by byte where none is
// installed), nested in each other; HyperSearch then finds every member.
// Archives that lie about their members are listed only as far as they can
// be trusted, each lie reported with the file and the cause.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>

#include "index_fixture.hpp"
#include "mkindex/member_listing.hpp"
#include "mkindex/mkindex_cli.hpp"
#include "mkindex/tree_indexer.hpp"
#include "support/cli_run.hpp"
#include "support/era_archives.hpp"
#include "support/status_assert.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;
using test::EraKind;
using test::EraMember;

std::string Make(EraKind kind, const fs::path& out, const std::vector<EraMember>& members) {
  return test::MakeEraArchive(kind, out, members);
}

std::string AllReported(const TreeIndexReport& report) {
  std::string all;
  for (const auto& s : report.Skipped) all += s + "\n";
  for (const auto& s : report.Warnings) all += s + "\n";
  return all;
}

const FileSpec* FileNamed(const DiscDescription& disc, const std::string& name) {
  for (const auto& f : disc.Files) {
    if (f.Name == name) return &f;
  }
  return nullptr;
}

std::vector<std::string> Names(const std::vector<MemberSpec>& members) {
  std::vector<std::string> out;
  for (const auto& m : members) out.push_back(m.Name);
  return out;
}

// mkindex, then quarnex-cli --disc TREE hyper MEMBER for a member of each kind.
TEST(EraArchives, HyperSearchFindsTheMembersOfEveryKind) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  struct Case {
    EraKind kind;
    const char* archive;
    const char* member;
  };
  const Case cases[] = {
      {EraKind::Lzh, "PACK.LZH", "LZHMEMB.TXT"}, {EraKind::SevenZip, "PACK.7Z", "SEVMEMB.TXT"},
      {EraKind::Cab, "PACK.CAB", "CABMEMB.TXT"}, {EraKind::Arj, "PACK.ARJ", "ARJMEMB.TXT"},
      {EraKind::Rar, "PACK.RAR", "RARMEMB.TXT"}, {EraKind::Arc, "PACK.ARC", "ARCMEMB.TXT"},
      {EraKind::Tar, "PACK.TAR", "TARMEMB.TXT"}, {EraKind::Gz, "GZMEMB.GZ", "GZMEMB.TXT"},
  };
  const bool unar = test::HaveProgram("lsar") && test::HaveProgram("unar");
  std::vector<const Case*> made;
  std::string missing;
  for (const auto& c : cases) {
    if (!unar && (c.kind == EraKind::Arj || c.kind == EraKind::Arc)) {
      missing += std::string(c.archive) + ": lsar/unar is not installed\n";
      continue;
    }
    const std::string why = Make(c.kind, src / "ARCH" / c.archive, {{c.member, std::string("member of ") + c.archive}});
    if (!why.empty()) {
      missing += std::string(c.archive) + ": " + why + "\n";
      continue;
    }
    made.push_back(&c);
  }
  // An LZH inside a TGZ: found through both.
  const std::string inner = Make(EraKind::Lzh, tmp.path() / "NESTED.LZH", {{"DEEPMEMB.TXT", "two levels down"}});
  const bool nested = inner.empty() && Make(EraKind::Tgz, src / "ARCH" / "OUTER.TGZ",
                                            {{"NESTED.LZH", test::ReadHostFile(tmp.path() / "NESTED.LZH")}})
                                           .empty();
  if (made.empty()) GTEST_SKIP() << missing;

  std::ostringstream out, err;
  ASSERT_EQ(RunMkindex({src.string(), "--no-progress"}, out, err), 0) << err.str();
  EXPECT_EQ(err.str().find("warning"), std::string::npos) << err.str();
  for (const Case* c : made) {
    const std::string word = std::string(c->member).substr(0, std::string(c->member).find('.'));
    const test::CliRun r = test::RunCliOnDisc(src, {"hyper", word});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(c->archive), std::string::npos) << word << "\n" << r.out << r.err;
  }
  if (nested) {
    const test::CliRun r = test::RunCliOnDisc(src, {"hyper", "DEEPMEMB"});
    EXPECT_NE(r.out.find("OUTER.TGZ"), std::string::npos) << r.out << r.err;
  }
  if (!missing.empty()) std::cout << "not tested here:\n" << missing;
}

// Names with "..", absolute paths, control bytes, no name at all, or too
// long; a member that claims more bytes than the archive holds. What is
// listed is the last part of a name; nothing is written anywhere.
TEST(EraArchives, ArchivesThatLieAreListedOnlyAsFarAsTrusted) {
  if (!test::HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  fs::create_directories(src);
  const std::string script =
      "import io, sys, tarfile\n"
      "def add(t, name, data):\n"
      "  i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, io.BytesIO(data))\n"
      "with tarfile.open(sys.argv[1], 'w', format=tarfile.GNU_FORMAT) as t:\n"
      "  add(t, '../../EVIL1.TXT', b'up')\n"
      "  add(t, '/etc/EVIL2.TXT', b'absolute')\n"
      "  add(t, 'CTRL\\x01\\x1b.TXT', b'control')\n"
      "  add(t, 'sub/..', b'dots')\n"
      "  add(t, 'A_NAME_TOO_LONG.TXT', b'long')\n"
      "  add(t, 'LONGER_NAME_1.TXT', b'long')\n"
      "  add(t, 'LONGER_NAME_2.TXT', b'long')\n"
      "  add(t, 'OK.TXT', b'fine')\n"
      "with tarfile.open(sys.argv[3], 'w') as t:\n"
      "  add(t, 'ONE_LONG_NAME.TXT', b'long')\n"
      "with tarfile.open(sys.argv[2], 'w', format=tarfile.USTAR_FORMAT) as t:\n"
      "  add(t, 'FIRST.TXT', b'first')\n"
      "  add(t, 'HUGE.BIN', b'x' * 100000)\n";
  ASSERT_EQ(test::RunInFolder({"python3", "-c", script, (src / "LIES.TAR").string(), (tmp.path() / "full.tar").string(),
                               (src / "ONELONG.TAR").string()},
                              tmp.path()),
            0);
  // The second member claims 100,000 bytes; the file ends long before.
  const std::string full = test::ReadHostFile(tmp.path() / "full.tar");
  test::WriteHostFile(src / "SHORT.TAR", full.substr(0, 512 * 3 + 1000));
  test::WriteHostFile(src / "NOTHING.7Z", "7z\xBC\xAF\x27\x1C but nothing behind");
  const auto before = test::FolderContents(tmp.path());

  DiscDescription disc;
  TreeIndexReport report;
  ASSERT_TRUE(test::Succeeded(IndexTree(src, TreeIndexOptions{}, disc, report)));
  const std::string all = AllReported(report);
  const FileSpec* lies = FileNamed(disc, "LIES.TAR");
  ASSERT_NE(lies, nullptr);
  EXPECT_EQ(Names(lies->Members), (std::vector<std::string>{"EVIL1.TXT", "EVIL2.TXT", "OK.TXT"}));
  for (const char* expected : {"LIES.TAR: member CTRL\\x01\\x1B.TXT has control characters in its name; not listed",
                               "LIES.TAR: member sub/.. has no file name; not listed",
                               "LIES.TAR: 3 members have names longer than 12 characters and are not listed (the first: "
                               "A_NAME_TOO_LONG.TXT)",
                               "ONELONG.TAR: member ONE_LONG_NAME.TXT has a name longer than 12 characters; not listed",
                               "SHORT.TAR: damaged after 2 entries", "NOTHING.7Z: cannot be read as a 7-Zip archive"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
  const FileSpec* cut = FileNamed(disc, "SHORT.TAR");
  ASSERT_NE(cut, nullptr);
  ASSERT_FALSE(cut->Members.empty());
  EXPECT_EQ(cut->Members[0].Name, "FIRST.TXT");
  const FileSpec* nothing = FileNamed(disc, "NOTHING.7Z");
  ASSERT_NE(nothing, nullptr);
  EXPECT_TRUE(nothing->Members.empty());
  EXPECT_EQ(test::FolderContents(tmp.path()), before);
}

// Archives nested in archives of other kinds, up to the depth limit.
TEST(EraArchives, NestingOfAnyKindStopsAtTheLimit) {
  test::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  // LEVEL1.TAR > LEVEL2.TGZ > LEVEL3.TAR > BOTTOM.TXT
  std::string why = Make(EraKind::Tar, tmp.path() / "LEVEL3.TAR", {{"BOTTOM.TXT", "bottom"}});
  if (why.empty()) why = Make(EraKind::Tgz, tmp.path() / "LEVEL2.TGZ", {{"LEVEL3.TAR", test::ReadHostFile(tmp.path() / "LEVEL3.TAR")}});
  if (why.empty()) why = Make(EraKind::Tar, src / "LEVEL1.TAR", {{"LEVEL2.TGZ", test::ReadHostFile(tmp.path() / "LEVEL2.TGZ")}});
  if (!why.empty()) GTEST_SKIP() << why;
  for (const int depth : {8, 2}) {
    SCOPED_TRACE(depth);
    TreeIndexOptions options;
    options.MaxArchiveDepth = depth;
    DiscDescription disc;
    TreeIndexReport report;
    ASSERT_TRUE(test::Succeeded(IndexTree(src, options, disc, report)));
    const FileSpec* top = FileNamed(disc, "LEVEL1.TAR");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(Names(top->Members), std::vector<std::string>{"LEVEL2.TGZ"});
    const auto& level2 = top->Members[0];
    ASSERT_EQ(Names(level2.Members), std::vector<std::string>{"LEVEL3.TAR"});
    if (depth == 8) {
      EXPECT_EQ(Names(level2.Members[0].Members), std::vector<std::string>{"BOTTOM.TXT"});
      EXPECT_EQ(AllReported(report), "");
    } else {
      EXPECT_TRUE(level2.Members[0].Members.empty());
      EXPECT_NE(AllReported(report).find("LEVEL3.TAR: nested deeper than 2 archives; listed only"), std::string::npos)
          << AllReported(report);
    }
  }
}

}  // namespace
}  // namespace quarnex

namespace quarnex {
namespace {

// The virus scanner runs on every archive mkindex lists, the era's too.
TEST(EraArchives, ScannerRunsOnTheEraArchivesToo) {
  test::TempDir tmp;
  for (const char* name : {"src/A.RAR", "src/B.7Z", "src/C.TGZ", "src/D.TXT"}) tmp.Write(name, "x");
  const fs::path scanner = tmp.Write("scan.sh", "echo clean\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunMkindex({(tmp.path() / "src").string(), "--no-progress", "--scan-command", "sh " + scanner.string() + " {}"},
                       out, err),
            0)
      << err.str();
  const test::ReadIndex index(tmp.path() / "src" / "00INDEX");
  ASSERT_EQ(index.Files.size(), 4u);
  for (const auto& f : index.Files)
    EXPECT_EQ(index.ReportOf(index.Ref(f.RefNo)), f.Name == "D.TXT" ? "" : "clean\r") << f.Name;
}

}  // namespace
}  // namespace quarnex

namespace quarnex {
namespace {

// An archive read in place through a source (as from a disc image) lists
// as the same archive as a host file does.
TEST(EraArchives, ASourceListsAsTheHostFileDoes) {
  test::TempDir tmp;
  const fs::path file = tmp.path() / "PACK.7Z";
  const std::string why = Make(EraKind::SevenZip, file, {{"ONE.TXT", "one"}, {"TWO.TXT", "two two"}});
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string bytes = test::ReadHostFile(file);
  ArchiveByteSource source;
  source.size = bytes.size();
  source.readAt = [&bytes](std::uint64_t at, std::span<std::uint8_t> out) -> std::int64_t {
    const std::size_t n = std::min<std::size_t>(out.size(), bytes.size() - static_cast<std::size_t>(at));
    std::copy_n(bytes.data() + at, n, reinterpret_cast<char*>(out.data()));
    return static_cast<std::int64_t>(n);
  };
  std::vector<MemberSpec> fromFile, fromSource;
  TreeIndexReport r1, r2;
  ListArchiveMembers(file.string(), "PACK.7Z", "PACK.7Z", TreeIndexOptions{}, fromFile, r1);
  ListArchiveMembers(source, "PACK.7Z", "PACK.7Z", TreeIndexOptions{}, fromSource, r2);
  EXPECT_EQ(Names(fromFile), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
  EXPECT_EQ(Names(fromSource), Names(fromFile));
  ASSERT_EQ(fromSource.size(), 2u);
  EXPECT_EQ(fromSource[1].Size, 7);
  EXPECT_TRUE(r1.Warnings.empty() && r2.Warnings.empty());
}

}  // namespace
}  // namespace quarnex

#include "support/iso_discs.hpp"

namespace quarnex {
namespace {

// On a disc image the archives are read in place: an LZH and a TAR (with
// an LZH nested in it) on an ISO, their members all in the index.
TEST(EraArchives, ArchivesOnADiscImageAreListedInPlace) {
  if (!test::HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  test::TempDir tmp;
  const fs::path tree = tmp.path() / "tree";
  std::string why = Make(EraKind::Lzh, tree / "ARCH" / "PICS.LZH", {{"IMGMEMB.TXT", "on an image"}});
  if (why.empty()) why = Make(EraKind::Lzh, tmp.path() / "IN.LZH", {{"INNERMEM.TXT", "nested on an image"}});
  if (why.empty()) why = Make(EraKind::Tar, tree / "ARCH" / "OUTER.TAR", {{"IN.LZH", test::ReadHostFile(tmp.path() / "IN.LZH")}});
  if (!why.empty()) GTEST_SKIP() << why;
  const fs::path iso = tmp.path() / "disc.iso";
  const std::string made = test::MakeIso(tree, iso, test::IsoKind::PlainLevel1);
  if (!made.empty()) GTEST_SKIP() << made;
  const fs::path out = tmp.path() / "out";
  std::ostringstream o, e;
  ASSERT_EQ(RunMkindex({iso.string(), "--out", out.string(), "--no-progress"}, o, e), 0) << e.str();
  EXPECT_EQ(e.str().find("warning"), std::string::npos) << e.str();
  const test::ReadIndex index(out / "00INDEX");
  std::set<std::string> names;
  for (const auto& r : index.Refs) names.insert(r.Name);
  for (const char* name : {"PICS.LZH", "IMGMEMB.TXT", "OUTER.TAR", "IN.LZH", "INNERMEM.TXT"})
    EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
}  // namespace quarnex
