// The desktop's configured viewers through the runner port: a program and a
// file on a disc image reach the port as host copies, gone afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "actions/qt/desktop_actions.hpp"
#include "platform/drive_map.hpp"
#include "support/image_drive.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a missing copy shows up as a mismatch in the tests.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Starts no process. It reads the files during the call, since copies made from an image are gone
// by the time RunExternal returns and the test can look.
struct RecordingPort : ProgramRunnerPort {
  struct Call {
    fs::path program;
    std::vector<std::string> arguments;
    fs::path folder;
    std::string programBytes, fileBytes;
    bool programExecutable = false;
  };
  RunOutcome RunAndWait(const fs::path& program, const std::vector<std::string>& arguments,
                        const fs::path& workingDirectory) override {
    // The last argument is taken to be the file to view, with options before it; with no arguments
    // fileBytes stays empty.
    Call c{program, arguments, workingDirectory, ReadAll(program), arguments.empty() ? "" : ReadAll(arguments.back())};
    // With an error code, status does not throw when the program is missing.
    std::error_code ec;
    c.programExecutable = (fs::status(program, ec).permissions() & fs::perms::owner_exec) != fs::perms::none;
    calls.push_back(std::move(c));
    return RunOutcome::Ended;
  }
  std::vector<Call> calls;
};

class PortProgramsTest : public ::testing::Test {
 protected:
  // One folder tree serves both kinds of drive: the tests pack it into an image or map it
  // directly.
  PortProgramsTest() {
    tmp_.Write("PICS/CAT.GIF", "GIF89a cat");
    tmp_.Write("VIEWERS/SHOW.EXE", "viewer");
    fs::permissions(tmp_.path() / "VIEWERS" / "SHOW.EXE", fs::perms::owner_exec, fs::perm_options::add);
  }
  TempDir tmp_;
  DosSystem dos_;
  ScriptedUi ui_;
  RecordingPort port_;
  // Declared last because it is built from the three members above.
  PortPrograms programs_{ui_, dos_, port_};
};

TEST_F(PortProgramsTest, AProgramAndAFileOnAnImageRunFromHostCopies) {
  ImageDrive image;
  // Map returns the reason it failed, or an empty string on success, so a machine that cannot make
  // images skips the test.
  if (const std::string why = image.Map(dos_, 'D', tmp_.path()); !why.empty()) GTEST_SKIP() << why;
  // The option is part of the program's setting. It must be split off and passed ahead of the
  // file, giving the two arguments -q and the path of CAT.GIF.
  programs_.RunExternal("D:\\VIEWERS\\SHOW.EXE -q", "D:\\PICS\\CAT.GIF", true);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts()[0];
  ASSERT_EQ(port_.calls.size(), 1u);
  const auto& c = port_.calls[0];
  EXPECT_EQ(c.programBytes, "viewer");
  EXPECT_TRUE(c.programExecutable);
  ASSERT_EQ(c.arguments.size(), 2u);
  EXPECT_EQ(c.arguments[0], "-q");
  EXPECT_EQ(fs::path(c.arguments[1]).filename(), "CAT.GIF");
  EXPECT_EQ(c.fileBytes, "GIF89a cat");
  // The program runs in the folder of the copied file, not in the original PICS folder.
  EXPECT_EQ(c.folder, fs::path(c.arguments[1]).parent_path());
  EXPECT_NE(c.folder, tmp_.path() / "PICS");
  // The copies must be removed by the time RunExternal returns, not at the end of the run.
  EXPECT_EQ(image.CopiesLeft(), 0u);
}

TEST_F(PortProgramsTest, OnAFolderDriveTheFilesThemselvesAreUsed) {
  ASSERT_TRUE(dos_.MapDrive('D', tmp_.path()));
  programs_.RunExternal("D:\\VIEWERS\\SHOW.EXE", "D:\\PICS\\CAT.GIF", true);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts()[0];
  ASSERT_EQ(port_.calls.size(), 1u);
  // A folder drive already has host paths, so the port gets the originals, and the working folder
  // is the real PICS.
  EXPECT_EQ(port_.calls[0].program, tmp_.path() / "VIEWERS" / "SHOW.EXE");
  EXPECT_EQ(port_.calls[0].arguments, std::vector<std::string>{(tmp_.path() / "PICS" / "CAT.GIF").string()});
  EXPECT_EQ(port_.calls[0].folder, tmp_.path() / "PICS");
}

TEST_F(PortProgramsTest, WhatIsMissingOnAnImageIsReportedAndNothingRuns) {
  ImageDrive image;
  if (const std::string why = image.Map(dos_, 'D', tmp_.path()); !why.empty()) GTEST_SKIP() << why;
  // The first call lacks the program and the second only the file, so each reaches a different
  // message, in this order.
  programs_.RunExternal("D:\\VIEWERS\\NONE.EXE", "D:\\PICS\\CAT.GIF", true);
  programs_.RunExternal("D:\\VIEWERS\\SHOW.EXE", "D:\\PICS\\GONE.GIF", true);
  EXPECT_EQ(ui_.MessageTexts(), (std::vector<std::string>{"Ext. program not found: D:\\VIEWERS\\NONE.EXE",
                                                          "There is a problem with accessing the file on your CD-ROM disc."}));
  EXPECT_TRUE(port_.calls.empty());
  // In the second call the program does exist on the image; even so, no copy of it may stay behind
  // when the file turns out to be missing.
  EXPECT_EQ(image.CopiesLeft(), 0u);
}

}  // namespace
}  // namespace quarnex::test
