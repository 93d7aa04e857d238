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
  EXPECT_TRUE(FileExists("D:\\GAMES\\PLAY.ZIP"));
  EXPECT_FALSE(FileExists("D:\\GAMES"));  // a folder is not a file
  EXPECT_FALSE(FileExists("D:\\GAMES\\NONE.ZIP"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(DosFiles, DirExistsResetsTheTestedDriveAndRestoresTheCurrentOne) {
  fs::create_directories(disc.path() / "games" / "arcade");
  fs::create_directories(work.path() / "copy");
  ASSERT_TRUE(Dos().ChangeDirectory("D:\\GAMES\\ARCADE"));
  ASSERT_TRUE(Dos().ChangeDirectory("E:\\COPY", false));

  EXPECT_TRUE(DirExists("E:\\COPY\\"));  // one trailing backslash is ignored
  EXPECT_EQ(Dos().CurrentDirectoryOf('E'), "E:\\");
  EXPECT_EQ(Dos().CurrentDrive(), 'D');
  EXPECT_EQ(Dos().CurrentDirectory(), "D:\\GAMES\\ARCADE");

  EXPECT_TRUE(DirExists("D:\\GAMES"));  // same drive: its directory comes back
  EXPECT_EQ(Dos().CurrentDirectory(), "D:\\GAMES\\ARCADE");
  EXPECT_TRUE(DirExists("E:\\"));
  EXPECT_FALSE(DirExists("E:\\MISSING"));
  EXPECT_FALSE(DirExists("Q:\\"));
}

TEST_F(DosFiles, DirExistsLeavesTheTestedDriveAtItsRootAlsoWhenItFails) {
  fs::create_directories(work.path() / "copy");
  fs::create_directories(disc.path() / "games");
  ASSERT_TRUE(Dos().ChangeDirectory("D:\\GAMES"));
  const struct {
    const char* path;
    bool exists;
  } cases[] = {{"E:\\COPY", true}, {"E:\\MISSING", false}, {"E:\\COPY\\NOT-HERE\\", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Dos().ChangeDirectory("E:\\COPY", false));
    EXPECT_EQ(DirExists(c.path), c.exists) << c.path;
    EXPECT_EQ(Dos().CurrentDirectoryOf('E'), "E:\\") << c.path;
    EXPECT_EQ(Dos().CurrentDirectory(), "D:\\GAMES") << c.path;
  }
}

TEST_F(DosFiles, SelectDriveOfMakesThatDrivesRootCurrent) {
  fs::create_directories(work.path() / "copy");
  ASSERT_TRUE(Dos().ChangeDirectory("E:\\COPY", false));
  SelectDriveOf("D:\\GAMES\\X.ZIP");
  EXPECT_EQ(Dos().CurrentDirectoryOf('E'), "E:\\COPY");
  SelectDriveOf("E:\\ANYTHING");
  EXPECT_EQ(Dos().CurrentDirectoryOf('E'), "E:\\");
  SelectDriveOf("NO-COLON");  // nothing happens
  // The drive is the path's first character: a colon elsewhere names no drive.
  ASSERT_TRUE(Dos().ChangeDirectory("E:\\COPY", false));
  for (const char* odd : {"XE:\\", "COPY\\E:", ":\\"}) {
    SelectDriveOf(odd);
    EXPECT_EQ(Dos().CurrentDirectoryOf('E'), "E:\\COPY") << odd;
  }
}

TEST_F(DosFiles, DeleteFileErasesAndReportsFailure) {
  const fs::path f = work.Write("QRNSCOUT.TST", "x");
  EXPECT_TRUE(DeleteFile("E:\\qrnscout.tst"));
  EXPECT_FALSE(fs::exists(f));
  EXPECT_FALSE(DeleteFile("E:\\QRNSCOUT.TST"));
}

TEST_F(DosFiles, ReadsArePositionedAndShortReadsFail) {
  disc.Write("data.bin", "0123456789");
  int error = 0;
  auto file = DosFile::Open("D:\\DATA.BIN", DosFile::Mode::Read, &error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 10);
  std::array<std::uint8_t, 4> buf{};
  ASSERT_TRUE(file->ReadExactly(6, buf));
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "6789");
  EXPECT_FALSE(file->ReadExactly(7, buf));
  EXPECT_EQ(file->ReadSome(7, buf), 3);
  EXPECT_FALSE(file->ReadExactly(UINT64_MAX - 2, buf));  // an absurd offset is a read error, not a wrap

  EXPECT_FALSE(DosFile::Open("D:\\NOPE.BIN", DosFile::Mode::Read, &error));
  EXPECT_EQ(error, 2);
}

TEST_F(DosFiles, WritesCreateAndAppend) {
  {
    auto out = DosFile::Open("E:\\EXPORT.LST", DosFile::Mode::Append);
    ASSERT_TRUE(out);
    const std::string a = "one\r\n";
    ASSERT_TRUE(out->Write(std::span(reinterpret_cast<const std::uint8_t*>(a.data()), a.size())));
  }
  {
    auto out = DosFile::Open("E:\\export.lst", DosFile::Mode::Append);
    ASSERT_TRUE(out);
    const std::string b = "two\r\n";
    ASSERT_TRUE(out->Write(std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size())));
  }
  EXPECT_EQ(ReadHostFile(work.path() / "EXPORT.LST"), "one\r\ntwo\r\n");
}

}  // namespace
}  // namespace quarnex::test
