/*
 * Checks file and directory access through DOS paths, on a disc folder at D: and a work folder at
 * E:. Each drive keeps a current directory of its own, and the tests pin down which calls may move
 * it: DirExists moves none, TestDirectory leaves another drive at its root, and SelectDriveOf puts
 * the named drive at its root. DosFile is then checked for reads at a given offset, for error
 * codes and for appending.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_files.hpp"
#include "platform/dos_fixture.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;
using DosFiles = DosFixture;

TEST_F(DosFiles, FileExistsOnlyForReadableFiles) {
  disc.Write("games/play.zip", "PK");
  EXPECT_TRUE(FileExists(dos, "D:\\GAMES\\PLAY.ZIP"));
  EXPECT_FALSE(FileExists(dos, "D:\\GAMES"));  // a folder is not a file
  EXPECT_FALSE(FileExists(dos, "D:\\GAMES\\NONE.ZIP"));
  EXPECT_FALSE(FileExists(dos, ""));
}

TEST_F(DosFiles, DirExistsIsAQueryThatChangesNoDirectory) {
  fs::create_directories(disc.path() / "games" / "arcade");
  fs::create_directories(work.path() / "copy");
  ASSERT_TRUE(dos.ChangeDirectory("D:\\GAMES\\ARCADE"));
  // With false the directory of E: is set while D: stays the current drive, so the loop can watch
  // both drives for an unwanted change.
  ASSERT_TRUE(dos.ChangeDirectory("E:\\COPY", false));
  // Paths without a drive start from D:\GAMES\ARCADE: "copy" is therefore missing although E:\COPY
  // exists, and "..\ARCADE" leads back to the current directory.
  const struct {
    const char* path;
    bool exists;
  } cases[] = {{"E:\\COPY\\", true}, {"E:\\", true},         {"D:\\GAMES", true},  {"copy", false},
               {"..\\ARCADE", true},  {"E:\\MISSING", false}, {"Q:\\", false},      {"D:\\GAMES\\ARCADE\\X", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DirExists(dos, c.path), c.exists) << c.path;
    EXPECT_EQ(dos.CurrentDrive(), 'D') << c.path;
    EXPECT_EQ(dos.CurrentDirectory(), "D:\\GAMES\\ARCADE") << c.path;
    EXPECT_EQ(dos.CurrentDirectoryOf('E'), "E:\\COPY") << c.path;
  }
  // A file is no directory.
  disc.Write("games/play.zip", "PK");
  EXPECT_FALSE(DirExists(dos, "D:\\GAMES\\PLAY.ZIP"));
}

TEST_F(DosFiles, TestDirectoryResetsTheTestedDriveAndRestoresTheCurrentOne) {
  fs::create_directories(disc.path() / "games" / "arcade");
  fs::create_directories(work.path() / "copy");
  ASSERT_TRUE(dos.ChangeDirectory("D:\\GAMES\\ARCADE"));
  ASSERT_TRUE(dos.ChangeDirectory("E:\\COPY", false));

  EXPECT_TRUE(TestDirectory(dos, "E:\\COPY\\"));  // one trailing backslash is ignored
  EXPECT_EQ(dos.CurrentDirectoryOf('E'), "E:\\");
  EXPECT_EQ(dos.CurrentDrive(), 'D');
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\GAMES\\ARCADE");

  // Testing a directory on the current drive has to save and restore that drive's own directory,
  // or the caller would be left in D:\GAMES or at the root.
  EXPECT_TRUE(TestDirectory(dos, "D:\\GAMES"));  // same drive: its directory comes back
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\GAMES\\ARCADE");
  EXPECT_TRUE(TestDirectory(dos, "E:\\"));
  EXPECT_FALSE(TestDirectory(dos, "E:\\MISSING"));
  EXPECT_FALSE(TestDirectory(dos, "Q:\\"));
}

TEST_F(DosFiles, TestDirectoryLeavesTheTestedDriveAtItsRootAlsoWhenItFails) {
  fs::create_directories(work.path() / "copy");
  fs::create_directories(disc.path() / "games");
  ASSERT_TRUE(dos.ChangeDirectory("D:\\GAMES"));
  const struct {
    const char* path;
    bool exists;
  } cases[] = {{"E:\\COPY", true}, {"E:\\MISSING", false}, {"E:\\COPY\\NOT-HERE\\", false}};
  for (const auto& c : cases) {
    // Set again in each round, because the round before left E: at its root and the check below
    // would then pass without proving anything.
    ASSERT_TRUE(dos.ChangeDirectory("E:\\COPY", false));
    EXPECT_EQ(TestDirectory(dos, c.path), c.exists) << c.path;
    EXPECT_EQ(dos.CurrentDirectoryOf('E'), "E:\\") << c.path;
    EXPECT_EQ(dos.CurrentDirectory(), "D:\\GAMES") << c.path;
  }
}

TEST_F(DosFiles, SelectDriveOfMakesThatDrivesRootCurrent) {
  fs::create_directories(work.path() / "copy");
  ASSERT_TRUE(dos.ChangeDirectory("E:\\COPY", false));
  // Naming D: must not disturb the directory remembered for E:; only the next call, which names
  // E:, resets it to the root. The rest of the path need not exist.
  SelectDriveOf(dos, "D:\\GAMES\\X.ZIP");
  EXPECT_EQ(dos.CurrentDirectoryOf('E'), "E:\\COPY");
  SelectDriveOf(dos, "E:\\ANYTHING");
  EXPECT_EQ(dos.CurrentDirectoryOf('E'), "E:\\");
  SelectDriveOf(dos, "NO-COLON");  // nothing happens
  // The drive is the path's first character: a colon elsewhere names no drive.
  ASSERT_TRUE(dos.ChangeDirectory("E:\\COPY", false));
  for (const char* odd : {"XE:\\", "COPY\\E:", ":\\"}) {
    SelectDriveOf(dos, odd);
    EXPECT_EQ(dos.CurrentDirectoryOf('E'), "E:\\COPY") << odd;
  }
}

TEST_F(DosFiles, DeleteFileErasesAndReportsFailure) {
  const fs::path f = work.Write("QRNSCOUT.TST", "x");
  // The file was written in capitals and is deleted by a lower-case name, so the lookup ignores
  // case. The second call fails because the file is gone.
  EXPECT_TRUE(DeleteFile(dos, "E:\\qrnscout.tst"));
  EXPECT_FALSE(fs::exists(f));
  EXPECT_FALSE(DeleteFile(dos, "E:\\QRNSCOUT.TST"));
}

TEST_F(DosFiles, ReadsArePositionedAndShortReadsFail) {
  disc.Write("data.bin", "0123456789");
  auto file = DosFile::Open(dos, "D:\\DATA.BIN", DosFile::Mode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 10);
  std::array<std::uint8_t, 4> buf{};
  // The file holds 10 bytes: 4 bytes from offset 6 end exactly at its end. From offset 7 only 3
  // remain, so ReadExactly fails where ReadSome returns 3.
  ASSERT_TRUE(file->ReadExactly(6, buf));
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "6789");
  EXPECT_FALSE(file->ReadExactly(7, buf));
  EXPECT_EQ(file->ReadSome(7, buf), 3);
  // UINT64_MAX - 2 plus the 4 bytes wanted wraps round to 1, which a plain end-of-range comparison
  // would take for a place inside the file.
  EXPECT_FALSE(file->ReadExactly(UINT64_MAX - 2, buf));  // an absurd offset is a read error, not a wrap

  const auto missing = DosFile::Open(dos, "D:\\NOPE.BIN", DosFile::Mode::Read);
  EXPECT_FALSE(missing);
  // DOS error 2 is "file not found".
  EXPECT_EQ(missing.Code(), 2);
}

TEST_F(DosFiles, WritesCreateAndAppend) {
  {
    // Append creates the file when it is absent. The block closes it before it is opened again.
    auto out = DosFile::Open(dos, "E:\\EXPORT.LST", DosFile::Mode::Append);
    ASSERT_TRUE(out);
    const std::string a = "one\r\n";
    ASSERT_TRUE(out->Write(std::span(reinterpret_cast<const std::uint8_t*>(a.data()), a.size())));
  }
  {
    // The lower-case name must find the existing EXPORT.LST; on a host file system that tells case
    // apart, a second file would otherwise appear and the first would lack its second line.
    auto out = DosFile::Open(dos, "E:\\export.lst", DosFile::Mode::Append);
    ASSERT_TRUE(out);
    const std::string b = "two\r\n";
    ASSERT_TRUE(out->Write(std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size())));
  }
  EXPECT_EQ(ReadHostFile(work.path() / "EXPORT.LST"), "one\r\ntwo\r\n");
}

}  // namespace
}  // namespace quarnex::test
