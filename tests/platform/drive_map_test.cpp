/*
 * Pins down how DOS paths are turned into host paths and back. The first test runs on text alone:
 * a DOS path is made absolute against a drive and its current directories. The others use the
 * fixture's drive map, with the disc folder on D: and the work folder on E:, and compare its
 * answers with files and links they have just made in those folders. The work folder doubles as
 * the place outside D:, so links into it show where following must stop. Names differing only in
 * letter case are created side by side, which needs a case-sensitive host file system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/dos_fixture.hpp"
#include "platform/dos_path.hpp"
#include "platform/drive_map.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;
using DriveMap = DosFixture;

TEST(DosPathText, MakesAbsolutePathsAndNeverClimbsAboveTheRoot) {
  DriveDirectories dirs;
  // The current directory of D: is \GAMES, so a bare PLAY.ZIP becomes D:\GAMES\PLAY.ZIP. For the
  // row with three "..", the first one uses up GAMES and the other two stay at the root. E: has no
  // entry, so e:x.txt lands in that drive's root.
  dirs['D' - 'A'] = {"GAMES"};
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"D:\\GAMES\\PLAY.ZIP", "D:\\GAMES\\PLAY.ZIP"},
      {"PLAY.ZIP", "D:\\GAMES\\PLAY.ZIP"},
      {"..\\..\\..\\ETC\\PASSWD", "D:\\ETC\\PASSWD"},
      {"\\A\\.\\B\\..\\C", "D:\\A\\C"},
      {"e:x.txt", "E:\\X.txt"},
      {"D:/UNIX/STYLE", "D:\\UNIX\\STYLE"},
      {"D:\\", "D:\\"},
  };
  for (const auto& c : cases) {
    auto p = MakeAbsoluteDosPath(c.in, 'D', dirs);
    ASSERT_TRUE(p) << c.in;
    // Only the drive letter is normalised; components keep their case.
    EXPECT_EQ(p->Text(), std::string(c.out) == "E:\\X.txt" ? "E:\\x.txt" : c.out) << c.in;
  }
  EXPECT_FALSE(MakeAbsoluteDosPath("1:\\X", 'D', dirs));
  EXPECT_FALSE(MakeAbsoluteDosPath("A\\B:C", 'D', dirs));
  // The length is given because a plain C string would end at the NUL and be read as the valid
  // name "A".
  EXPECT_FALSE(MakeAbsoluteDosPath(std::string_view("A\0B", 3), 'D', dirs));
}

TEST_F(DriveMap, ResolvesEveryComponentCaseInsensitively) {
  const fs::path file = disc.Write("00index/0cddir.dat", "x");
  const auto host = dos.ResolveExisting("D:\\00INDEX\\0CDDIR.DAT");
  ASSERT_TRUE(host);
  // The answer carries the host's lower-case spelling for both the folder and the file, not the
  // one asked for.
  EXPECT_EQ(*host, file);
  EXPECT_FALSE(dos.ResolveExisting("D:\\00INDEX\\MISSING.DAT"));
  EXPECT_FALSE(dos.ResolveExisting("Q:\\UNMAPPED"));
}

// An exact match is tested for both files, so neither can win merely by being listed first. With
// no exact match, README.TXT is chosen because 'E' (0x45) sorts before 'e' (0x65) in the second
// byte.
TEST_F(DriveMap, ExactCaseWinsOverOtherSpellings) {
  disc.Write("Readme.TXT", "mixed");
  disc.Write("README.TXT", "upper");
  EXPECT_EQ(ReadHostFile(*dos.ResolveExisting("D:\\README.TXT")), "upper");
  EXPECT_EQ(ReadHostFile(*dos.ResolveExisting("D:\\Readme.TXT")), "mixed");
  // Neither spelling given: the same choice every run (the first in byte order).
  EXPECT_EQ(ReadHostFile(*dos.ResolveExisting("D:\\readme.txt")), "upper");
}

TEST_F(DriveMap, NeverLeavesTheMappedFolder) {
  // The file really exists behind the link, so a failed lookup below is due to the link and not to
  // a missing name.
  work.Write("secret.txt", "outside");
  fs::create_symlink(work.path(), disc.path() / "LINK");
  EXPECT_FALSE(dos.ResolveExisting("D:\\LINK\\SECRET.TXT"));
  EXPECT_FALSE(dos.ResolveForCreate("D:\\LINK\\NEW.TXT"));
  // ".." is taken in the DOS text, so it stops at the drive's root.
  EXPECT_EQ(*dos.ResolveForCreate("D:\\..\\..\\NEW.TXT"), disc.path() / "NEW.TXT");
}

// However a name reaches a link (its own spelling, another letter case, its
// 8.3 alias, as a folder on the way or as the file itself), the link is
// followed only when it ends inside the drive's folder.
TEST_F(DriveMap, LinksAreFollowedOnlyInsideTheFolderInEverySpelling) {
  const fs::path outside = work.Write("secret.txt", "outside");
  const fs::path inside = disc.Write("sub/real.txt", "inside");
  fs::create_symlink(work.path(), disc.path() / "out");
  fs::create_symlink(outside, disc.path() / "leak.txt");
  fs::create_symlink(work.path(), disc.path() / "outside-folder");
  // The expected paths keep the link's own name: D:\IN\REAL.TXT gives in/real.txt, not
  // sub/real.txt, although both are the same file.
  fs::create_symlink(disc.path() / "sub", disc.path() / "in");
  fs::create_symlink(inside, disc.path() / "same.txt");
  const struct {
    const char* dosPath;
    fs::path host;  // empty: not resolved
  } cases[] = {
      {"D:\\out\\secret.txt", {}},
      {"D:\\OUT\\SECRET.TXT", {}},
      {"D:\\leak.txt", {}},
      {"D:\\LEAK.TXT", {}},
      {"D:\\OUTSID~1\\SECRET.TXT", {}},
      {"D:\\IN\\REAL.TXT", disc.path() / "in" / "real.txt"},
      {"D:\\in\\real.txt", disc.path() / "in" / "real.txt"},
      {"D:\\SAME.TXT", disc.path() / "same.txt"},
      {"D:\\SUB\\REAL.TXT", inside},
  };
  for (const auto& c : cases) {
    const auto host = dos.ResolveExisting(c.dosPath);
    if (c.host.empty()) {
      // The streamed text is evaluated only when the expectation fails, that is when host holds a
      // path, so an empty optional is not dereferenced here.
      EXPECT_FALSE(host) << c.dosPath << " -> " << host->string();
      EXPECT_FALSE(FileExists(dos, c.dosPath)) << c.dosPath;
    } else {
      ASSERT_TRUE(host) << c.dosPath;
      EXPECT_EQ(*host, c.host) << c.dosPath;
    }
  }
  EXPECT_FALSE(dos.ResolveForCreate("D:\\OUT\\NEW.TXT"));
  EXPECT_FALSE(dos.ResolveForCreate("D:\\OUTSID~1\\NEW.TXT"));
  // An existing folder takes its host spelling ("in"), while the name to be created stays as it
  // was typed.
  EXPECT_EQ(dos.ResolveForCreate("D:\\IN\\NEW.TXT"), disc.path() / "in" / "NEW.TXT");
}

// A lookup batch answers every path as a lookup without one does.
TEST_F(DriveMap, ALookupBatchGivesTheSameAnswers) {
  disc.Write("00index/0cddir.dat", "x");
  disc.Write("Readme.TXT", "mixed");
  disc.Write("README.TXT", "upper");
  // Three spellings exist, so D:\rEADME.TXT matches none of them exactly and the answer depends on
  // the byte-order rule, which the batch has to share.
  disc.Write("readme.txt", "lower");
  disc.Write("a long name.txt", "long");
  work.Write("secret.txt", "outside");
  fs::create_symlink(work.path(), disc.path() / "out");
  const char* const paths[] = {
      "D:\\00INDEX\\0CDDIR.DAT", "D:\\00index\\0cddir.dat", "D:\\00INDEX\\MISSING.DAT", "D:\\NOSUCH\\0CDDIR.DAT",
      "D:\\README.TXT",          "D:\\Readme.TXT",          "D:\\rEADME.TXT",          "D:\\ALONGN~1.TXT",
      "D:\\OUT\\SECRET.TXT",     "D:\\00INDEX",             "D:\\",                    "Q:\\UNMAPPED",
  };
  // The reference answers must be gathered before the batch is opened, since it lives to the end
  // of the test and would otherwise supply them itself.
  std::vector<std::optional<fs::path>> alone;
  for (const char* path : paths) alone.push_back(dos.ResolveExisting(path));
  const DosSystem::LookupBatch batch(dos);
  for (int round = 0; round < 2; ++round) {  // the second round from the batch's memory
    for (std::size_t i = 0; i < std::size(paths); ++i) {
      EXPECT_EQ(dos.ResolveExisting(paths[i]), alone[i]) << paths[i] << " round " << round;
      EXPECT_EQ(FileExists(dos, paths[i]), alone[i] && fs::is_regular_file(*alone[i])) << paths[i];
    }
  }
}

// What changes on the host while no batch is open is seen; paths to create
// are looked up anew even inside one.
TEST_F(DriveMap, ChangesAreSeenOnceTheBatchEnds) {
  disc.Write("00index/old.dat", "x");
  {
    const DosSystem::LookupBatch outer(dos);
    EXPECT_TRUE(FileExists(dos, "D:\\00INDEX\\OLD.DAT"));
    // Asking for the file before it exists puts its absence into the batch's memory; the lookup
    // after the write relies on that.
    EXPECT_FALSE(FileExists(dos, "D:\\00INDEX\\NEW.DAT"));
    {
      const DosSystem::LookupBatch inner(dos);  // ends without ending the outer one's memory
    }
    disc.Write("00index/new.dat", "made during the batch");
    // Getting back "new.dat" rather than the typed "NEW.DAT" proves that the folder was read again
    // and the fresh file found.
    EXPECT_EQ(dos.ResolveForCreate("D:\\00INDEX\\NEW.DAT"), disc.path() / "00index" / "new.dat");
    EXPECT_FALSE(dos.ResolveExisting("D:\\00INDEX\\NEW.DAT"));  // the batch's memory
  }
  fs::remove(disc.path() / "00index" / "old.dat");
  EXPECT_FALSE(FileExists(dos, "D:\\00INDEX\\OLD.DAT"));
  EXPECT_TRUE(FileExists(dos, "D:\\00INDEX\\NEW.DAT"));
  // A later batch starts with an empty memory: the outer one had seen OLD.DAT, and this one must
  // not.
  const DosSystem::LookupBatch next(dos);
  EXPECT_FALSE(FileExists(dos, "D:\\00INDEX\\OLD.DAT"));
  EXPECT_TRUE(FileExists(dos, "D:\\00index\\new.dat"));
}

TEST_F(DriveMap, CreatingNeverWritesThroughALinkOutOfTheFolder) {
  const fs::path outside = work.Write("victim.txt", "keep");
  fs::create_symlink(outside, disc.path() / "COPY.TXT");                 // to an existing file
  fs::create_symlink(work.path() / "made.txt", disc.path() / "NEW.TXT");  // dangling
  fs::create_symlink("COPY.TXT", disc.path() / "CHAIN.TXT");              // through the first link
  for (const char* name : {"D:\\COPY.TXT", "D:\\new.txt", "D:\\CHAIN.TXT"}) {
    EXPECT_FALSE(dos.ResolveForCreate(name)) << name;
    EXPECT_FALSE(DosFile::Open(dos, name, DosFile::Mode::CreateTruncate)) << name;
    EXPECT_FALSE(DosFile::Open(dos, name, DosFile::Mode::Append)) << name;
  }
  EXPECT_EQ(ReadHostFile(outside), "keep");
  EXPECT_FALSE(fs::exists(work.path() / "made.txt"));
  // A link that stays inside the folder is fine to write through.
  const fs::path inside = disc.Write("real.txt", "old");
  fs::create_symlink(inside, disc.path() / "ALIAS.TXT");
  EXPECT_TRUE(dos.ResolveForCreate("D:\\ALIAS.TXT"));
}

TEST_F(DriveMap, ResolveForCreateKeepsAnExistingSpelling) {
  disc.Write("sub/qrnscout.cfg", "old");
  EXPECT_EQ(*dos.ResolveForCreate("D:\\SUB\\QRNSCOUT.CFG"), disc.path() / "sub" / "qrnscout.cfg");
  EXPECT_EQ(*dos.ResolveForCreate("D:\\SUB\\NEW.CFG"), disc.path() / "sub" / "NEW.CFG");
  // A missing parent folder is a refusal; nothing is created on the way to the file.
  EXPECT_FALSE(dos.ResolveForCreate("D:\\NOSUCH\\NEW.CFG"));
}

TEST_F(DriveMap, CurrentDirectoryPerDrive) {
  fs::create_directories(disc.path() / "games" / "arcade");
  ASSERT_TRUE(dos.ChangeDirectory("D:\\GAMES"));
  EXPECT_EQ(dos.CurrentDrive(), 'D');
  // The current directory is reported in its DOS spelling, although the host folder is "games".
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\GAMES");
  // A relative name builds on the current drive and its directory, so ARCADE means
  // D:\GAMES\ARCADE.
  ASSERT_TRUE(dos.ChangeDirectory("ARCADE"));
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\GAMES\\ARCADE");
  // With false as the second argument, the directory of E: is set without making E: the current
  // drive.
  ASSERT_TRUE(dos.ChangeDirectory("E:\\", false));
  EXPECT_EQ(dos.CurrentDrive(), 'D');
  EXPECT_FALSE(dos.ChangeDirectory("D:\\NOPE"));
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\GAMES\\ARCADE");
}

TEST_F(DriveMap, TheHostRootCanMoveToAnotherLetter) {
  const std::string before = dos.CurrentDirectory();
  ASSERT_EQ(before[0], 'C');
  dos.MoveHostRoot('Z');
  EXPECT_EQ(dos.HostRootLetter(), 'Z');
  EXPECT_FALSE(dos.DriveFolder('C'));
  // The current directory moves along with the root: only the letter changes and the rest of the
  // text stays.
  EXPECT_EQ(dos.CurrentDirectory(), "Z" + before.substr(1));
  EXPECT_EQ(dos.ToDosPath("/usr/bin"), "Z:\\usr\\bin");
  // The letter C is free again after the move. The disc folder is now mapped as both D: and C:,
  // and its host paths come back with C:.
  dos.MapDrive('C', disc.path());
  EXPECT_EQ(dos.ToDosPath(disc.path() / "x.zip"), "C:\\x.zip");
}

// The disc folder also lies below the host root, so a C: path would describe it too; the drive
// mapped closest to the file is preferred. A drive's own folder becomes the bare root, with its
// backslash.
TEST_F(DriveMap, HostPathsGetTheDeepestMappedDrive) {
  EXPECT_EQ(dos.ToDosPath(disc.path() / "games" / "x.zip"), "D:\\games\\x.zip");
  EXPECT_EQ(dos.ToDosPath(work.path()), "E:\\");
  // Anything else lies on the host-root drive.
  const std::string root = dos.ToDosPath("/usr/bin");
  EXPECT_EQ(root, "C:\\usr\\bin");
}

}  // namespace
}  // namespace quarnex::test
