/*
 * Lays index files out in temporary folders, maps them to DOS drive letters and checks what
 * opening a catalog makes of them. A disc description becomes files, and the store then reports
 * its paths, feature switches and counts. Files in the current directory on E: can replace some of
 * those on the disc. A file that is missing or too short switches a feature off, leaves the
 * catalog closed, ends the program after a message, or raises an exception, depending on the file.
 * A drive has to be mapped and filled before it can be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/catalog_store.hpp"
#include "catalog/catalog_test_disc.hpp"
#include "platform/dos_files.hpp"
#include "support/disc_fixture.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

class OpenCatalog : public DiscFixture {
 protected:
  fs::path Index(const char* name) const { return disc.path() / "00INDEX" / name; }
  // Puts a copy of an index file into the current directory (E:\).
  void LocalCopy(const char* name, const char* as = nullptr) const {
    // Without a second name the copy keeps its own. copy_file throws when the source is missing or
    // the target exists, so a call must come after WriteTestDisc, and a target name can be used
    // once per test.
    fs::copy_file(Index(name), work.path() / (as ? as : name));
  }
};

TEST_F(OpenCatalog, OpensAllSevenFilesOnTheDriveLetter) {
  WriteTestDisc(SmallDisc(2));
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  const CatalogPaths& p = store.Paths();
  EXPECT_EQ(p.DirectoryTable, "D:\\00INDEX\\0CDDIR.DAT");
  EXPECT_EQ(p.SortIndex, "D:\\00INDEX\\0CDSORT.DAT");
  EXPECT_EQ(p.FileTable, "D:\\00INDEX\\0CDINDEX.DAT");
  EXPECT_EQ(p.HyperIndex, "D:\\00INDEX\\0HYPERIN.DEX");
  EXPECT_EQ(p.HyperCache, "D:\\00INDEX\\0HYPCACH.DAT");
  EXPECT_EQ(p.GroupFile, "D:\\00INDEX\\0CDDIR.GRP");
  EXPECT_EQ(p.Descriptions, "D:\\00INDEX\\0CDDESC.DAT");
  // ATTRIB 2: only HyperSearch, and the HyperCache is loaded.
  const CatalogFeatures& f = store.Features();
  EXPECT_FALSE(f.VirusInfo);
  EXPECT_TRUE(f.HyperSearch);
  EXPECT_FALSE(f.Zipview);
  EXPECT_FALSE(f.Read);
  EXPECT_TRUE(f.Descriptions);
  EXPECT_TRUE(store.HasHyperCache());
  EXPECT_EQ(store.DirCount(), 2);
  EXPECT_EQ(store.Directory(1).Path, "\\UTILS\\DISK\\");
  EXPECT_EQ(store.Categories().CategoryLabel(1), "[UTILITIES: Disk tools]");
  EXPECT_EQ(store.FileRecordCount(), 3);
  EXPECT_EQ(store.Header().WordCount, built.Header.WordCount);
  // The StandBy display was shown and closed again.
  ASSERT_EQ(ui.progress.size(), 1u);
  EXPECT_EQ(ui.progress[0].resource, ResourceId::RwStandLoad);
  EXPECT_EQ(ui.progress[0].caption, "StandBy");
  EXPECT_EQ(ui.progress[0].text, "Standby, Opening CD-ROM files...");
  EXPECT_TRUE(ui.AllProgressClosed());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenCatalog, FeatureSwitchesFollowTheAttribLine) {
  // Bit 1 stands for VirusInfo, 2 for HyperSearch, 4 for Zipview and 16 for Read: 22 is 2 + 4 + 16
  // and leaves only VirusInfo off, 23 adds the 1. In the last case 8 and 32 are set and touch none
  // of the four switches, and a disc without the line has them off too.
  const struct {
    std::optional<int> attrib;
    bool virus, hyper, zip, read;
  } cases[] = {{22, false, true, true, true}, {23, true, true, true, true}, {16, false, false, false, true},
               {std::nullopt, false, false, false, false}, {8 | 32, false, false, false, false}};
  for (const auto& c : cases) {
    TempDir fresh;
    DiscDescription d = SmallDisc();
    d.Attrib = c.attrib;
    ASSERT_TRUE(Succeeded(WriteDisc(d, fresh.path())));
    run.Dos.MapDrive('F', fresh.path());
    // Each case needs a store of its own, because opening a letter that is already open keeps the
    // switches of the first opening.
    CatalogStore s(ui, run);
    s.OpenCatalog('F');
    ASSERT_TRUE(s.IsCatalogOpen());
    EXPECT_EQ(s.Features().VirusInfo, c.virus);
    EXPECT_EQ(s.Features().HyperSearch, c.hyper);
    EXPECT_EQ(s.Features().Zipview, c.zip);
    EXPECT_EQ(s.Features().Read, c.read);
    EXPECT_EQ(s.HasHyperCache(), c.hyper);  // HyperSearch off: the cache file is not read
  }
}

TEST_F(OpenCatalog, ASecondOpeningKeepsTheSwitchesOfTheDisc) {
  WriteTestDisc(SmallDisc(2));
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  store.OpenCatalog('D');  // the next browse window
  EXPECT_TRUE(store.IsCatalogOpen());
  EXPECT_FALSE(store.Features().VirusInfo);
  EXPECT_TRUE(store.Features().HyperSearch);
  EXPECT_FALSE(store.Features().Zipview);
  EXPECT_FALSE(store.Features().Read);
  EXPECT_TRUE(store.Features().Descriptions);
  // Also while the disc is out for a moment.
  run.Dos.UnmapDrive('D');
  // The letter is the one already open, so the missing drive does not close the catalog; a change
  // to another letter without a disc would.
  store.OpenCatalog('D');
  EXPECT_TRUE(store.IsCatalogOpen());
  EXPECT_FALSE(store.Features().Zipview);
}

TEST_F(OpenCatalog, LocalCopiesTakeThePlaceOfTheDiscFiles) {
  WriteTestDisc(SmallDisc());
  LocalCopy("0HYPERIN.DEX");
  LocalCopy("0CDDIR.GRP");
  LocalCopy("0HYPCACH.DAT");
  // Both names now hold the same bytes, so only the path can tell which of the two was chosen.
  LocalCopy("0HYPCACH.DAT", "HYPCACHE.DAT");
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  EXPECT_EQ(store.Paths().HyperIndex, "0HYPERIN.DEX");
  EXPECT_EQ(store.Paths().GroupFile, "0CDDIR.GRP");
  EXPECT_EQ(store.Paths().HyperCache, "0HYPCACH.DAT");  // wins over HYPCACHE.DAT
  EXPECT_EQ(store.Paths().FileTable, "D:\\00INDEX\\0CDINDEX.DAT");

  // A second opening with the same letter changes nothing and stays open.
  store.OpenCatalog('D');
  EXPECT_TRUE(store.IsCatalogOpen());
  EXPECT_EQ(store.Paths().HyperIndex, "0HYPERIN.DEX");
}

TEST_F(OpenCatalog, HypcacheDatAloneIsUsedAndLocalDescriptionsGetAFullPath) {
  WriteTestDisc(SmallDisc());
  LocalCopy("0HYPCACH.DAT", "HYPCACHE.DAT");
  LocalCopy("0CDDESC.DAT");
  store.OpenCatalog('D');
  EXPECT_EQ(store.Paths().HyperCache, "HYPCACHE.DAT");
  EXPECT_TRUE(store.HasHyperCache());
  // The current directory is the root of E:, which already ends in a backslash, and a further one
  // is put before the name, hence two in a row. In a subfolder there is one.
  EXPECT_EQ(store.Paths().Descriptions, "E:\\\\0CDDESC.DAT");
  EXPECT_TRUE(store.Features().Descriptions);
}

TEST_F(OpenCatalog, DiscAbsentButLocalHyperIndexCountsAsPresent) {
  WriteTestDisc(SmallDisc());
  CatalogStore other(ui, run);
  other.OpenCatalog('Q');  // nothing mapped there: stays closed, says nothing
  EXPECT_FALSE(other.IsCatalogOpen());
  EXPECT_FALSE(other.IsDiscPresent());

  LocalCopy("0HYPERIN.DEX");
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  EXPECT_EQ(store.Paths().HyperIndex, "0HYPERIN.DEX");
  run.Dos.UnmapDrive('D');  // the disc is taken out
  EXPECT_TRUE(store.IsDiscPresent());  // the bare name in the current directory
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenCatalog, OtherMarkerFilesMakeTheDiscPresent) {
  disc.Write("viewers/dosview/vpic46.exe", "x");
  // The marker file is already on D:, but the check looks under the paths of the last letter given
  // to OpenCatalog. The call below moves them to D: even though it opens no catalog there.
  EXPECT_FALSE(store.IsDiscPresent());  // paths still built for C:
  store.OpenCatalog('D');
  EXPECT_TRUE(store.IsDiscPresent());
  EXPECT_FALSE(store.IsCatalogOpen());
}

TEST_F(OpenCatalog, GroupFileMissingEndsTheProgramAfterItsMessage) {
  DiscDescription d = SmallDisc();
  d.OmitFiles = {"0CDDIR.GRP"};
  WriteTestDisc(d);
  // Caught by hand and not with EXPECT_THROW so that the exit code can be read. The message is
  // recorded before the exception leaves OpenCatalog, which is why it can be checked afterwards.
  try {
    store.OpenCatalog('D');
    FAIL() << "the program did not end";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.exitCode, 0);
  }
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Group file (0CDDIR.GRP) missing. Wrong CD-ROM letter is set or a required archive (i.e. QUARNCD1.ZIP, "
            "RAV1.ARO, VI1.REZ, etc) is missing.");
  EXPECT_EQ(ui.messages[0].caption, "File Error");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
}

TEST_F(OpenCatalog, ARequiredFileMissingComesBeforeTheGroupFile) {
  for (const char* required : {"0CDINDEX.DAT", "0CDDIR.DAT", "0CDSORT.DAT"}) {
    TempDir fresh;
    DiscDescription d = SmallDisc();
    // Both files are left out on purpose: were the group file looked at first, the store would
    // show its message and throw. Instead the missing required file leaves the catalog closed
    // without a word.
    d.OmitFiles = {"0CDDIR.GRP", required};
    ASSERT_TRUE(Succeeded(WriteDisc(d, fresh.path())));
    run.Dos.MapDrive('F', fresh.path());
    CatalogStore s(ui, run);
    s.OpenCatalog('F');  // no ProgramEnded
    EXPECT_FALSE(s.IsCatalogOpen()) << required;
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenCatalog, OptionalFilesMayBeMissing) {
  DiscDescription d = SmallDisc();
  d.OmitFiles = {"0HYPCACH.DAT", "0CDDESC.DAT"};
  WriteTestDisc(d);
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  // The disc's ATTRIB value of 23 turns HyperSearch on, so it is the missing file that leaves the
  // store without a cache.
  EXPECT_FALSE(store.HasHyperCache());
  EXPECT_FALSE(store.Features().Descriptions);
}

TEST_F(OpenCatalog, ALongCurrentDirectoryCutsTheDescriptionPath) {
  WriteTestDisc(SmallDisc());
  const fs::path deep = work.path() / "A-RATHER-LONG-FOLDER" / "ANOTHER-LONG-ONE";
  fs::create_directories(deep);
  fs::copy_file(Index("0CDDESC.DAT"), deep / "0CDDESC.DAT");
  ASSERT_TRUE(run.Dos.ChangeDirectory("E:\\A-RATHER-LONG-FOLDER\\ANOTHER-LONG-ONE"));
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  const std::string full = "E:\\A-RATHER-LONG-FOLDER\\ANOTHER-LONG-ONE\\0CDDESC.DAT";
  // The full path has 52 characters, and the first 40 end right after ANOTHER-LONG-ONE, before the
  // backslash. The cut path thus names the folder and not the file, so descriptions are switched
  // off while the catalog stays open, although the disc has its own 0CDDESC.DAT.
  EXPECT_EQ(store.Paths().Descriptions, full.substr(0, 40));
  EXPECT_FALSE(store.Features().Descriptions);
}

TEST_F(OpenCatalog, AChangeOfDriveLetterClosesAndReopens) {
  WriteTestDisc(SmallDisc());
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  TempDir second;
  DiscDescription d = SmallDisc();
  d.AddDirectory("\\THIRD\\");
  d.Files[0].Name = "OTHER.ZIP";
  ASSERT_TRUE(Succeeded(WriteDisc(d, second.path())));
  run.Dos.MapDrive('G', second.path());
  FileRecord before;
  store.ReadFileRecord(0, before);
  store.OpenCatalog('G');
  ASSERT_TRUE(store.IsCatalogOpen());
  EXPECT_EQ(store.Paths().FileTable, "G:\\00INDEX\\0CDINDEX.DAT");
  EXPECT_EQ(store.DirCount(), 3);
  // The other disc's records are read from it, not served from the cache;
  // the counters go on.
  FileRecord after;
  store.ReadFileRecord(0, after);
  EXPECT_EQ(after.Name, "OTHER.ZIP");
  EXPECT_EQ(store.Counters().FileMisses, 2);
  // A letter with no disc closes the catalog and leaves it closed.
  store.OpenCatalog('H');
  EXPECT_FALSE(store.IsCatalogOpen());
  EXPECT_EQ(store.Paths().FileTable, "H:\\00INDEX\\0CDINDEX.DAT");
}

TEST_F(OpenCatalog, LowerCaseNamesOnTheHostReadTheSame) {
  WriteTestDisc(SmallDisc());
  CatalogStore upper(ui, run);
  upper.OpenCatalog('D');
  ASSERT_TRUE(Succeeded(LowerCaseTree(disc.path())));
  ASSERT_TRUE(fs::exists(disc.path() / "00index" / "0cddir.grp"));
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  EXPECT_EQ(store.DirCount(), upper.DirCount());
  EXPECT_TRUE(store.HasHyperCache());
  EXPECT_TRUE(store.Features().Descriptions);
  FileRecord a, b;
  store.ReadFileRecord(1, a);
  upper.ReadFileRecord(1, b);
  EXPECT_EQ(a.Name, b.Name);
  store.LoadDescription(a);
  EXPECT_EQ(store.NextDescriptionLine(100), "ALPHA BETA GAMMA");
}

TEST_F(OpenCatalog, ShortFilesAreTheFatalReadError) {
  // A directory record is 119 bytes long, so 119 + 50 leaves one whole record and 50 bytes of the
  // next. In contrast to a missing file, a short one raises the read error, even for the
  // HyperCache that a catalog can do without.
  const struct {
    const char* file;
    std::size_t keep;
  } cases[] = {
      {"0HYPERIN.DEX", 19},   // header cut
      {"0CDDIR.DAT", 0},      // no directory record at all
      {"0CDDIR.DAT", 119 + 50},  // the second record cut short
      {"0HYPCACH.DAT", 17390},
  };
  for (const auto& c : cases) {
    TempDir fresh;
    ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), fresh.path())));
    fs::resize_file(fresh.path() / "00INDEX" / c.file, c.keep);
    run.Dos.MapDrive('F', fresh.path());
    CatalogStore s(ui, run);
    try {
      s.OpenCatalog('F');
      ADD_FAILURE() << c.file << " cut to " << c.keep << " opened";
    } catch (const FatalIoRaised& e) {
      EXPECT_EQ(e.error.code, 100) << c.file;
      EXPECT_NE(e.error.file.find(c.file), std::string::npos) << e.what();
    }
  }
}

TEST_F(OpenCatalog, AtMost256DirectoriesAreLoaded) {
  DiscDescription d = SmallDisc();
  WriteTestDisc(d);
  // Append 300 further records to the directory table.
  std::string table = ReadHostFile(Index("0CDDIR.DAT"));
  // The first record is the GAMES directory. With 300 copies the table holds 302 records, of which
  // numbers 0 to 255 are loaded; number 255 is one of the copies, and 256 gives an empty path
  // although the file has a record there.
  const std::string one = table.substr(0, kDirRecordSize);
  for (int i = 0; i < 300; ++i) table += one;
  disc.Write("00INDEX/0CDDIR.DAT", table);
  store.OpenCatalog('D');
  ASSERT_TRUE(store.IsCatalogOpen());
  EXPECT_EQ(store.DirCount(), 256);
  EXPECT_EQ(store.Directory(255).Path, "\\GAMES\\");
  EXPECT_EQ(store.Directory(256).Path, "");  // outside the table: no directory
}

}  // namespace
}  // namespace quarnex::test
