// A GIF through pictconv into the bitmap viewer: the two paths pictconv gets,
// the "Please Wait" window, the viewer's messages, the size check before the
// conversion, and no file left behind on any way out.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "pictconv/gif_builder.hpp"
#include "pictconv/pictconv.hpp"
#include "platform/drive_map.hpp"
#include "support/image_drive.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "viewer_fakes.hpp"
#include "viewers/gif_view.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;

// A small GIF whose pixel (x, y) is (x + 3y) mod 4; a screen too large to
// encode gets the header and the trailer only.
std::string SmallGif(std::uint16_t width = 3, std::uint16_t height = 2) {
  // Three bytes a colour make four palette entries, one for each pixel value from 0 to 3.
  const std::vector<std::uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  // The cast widens the product: 65535 x 65535 does not fit a 32-bit int, to which the two 16-bit
  // values would otherwise be promoted. The semicolon is the GIF trailer byte.
  if (std::size_t{width} * height > 1000000) return GifHeader(width, height, palette) + ";";
  std::vector<std::uint8_t> px;
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) px.push_back(static_cast<std::uint8_t>((x + 3 * y) % 4));
  return SimpleGif(width, height, px, palette);
}

// Swallows what pictconv would print, as it runs inside the test process and would write into the
// test's own output.
class QuietConsole : public pictconv::Console {
 public:
  void Write(std::string_view) override {}
  void ClearToEndOfLine() override {}
  void Problem(std::string_view) override {}
};

// Runs pictconv in this process, as the child would, and records its call.
class InProcessRunner : public ProcessLauncher {
 public:
  // Launch returns this whatever the conversion did, so a test can pair a BMP that was really
  // written with an aborted run.
  ProgramOutcome outcome = ProgramOutcome::Ended;
  // When false, pictconv is not run at all and the BMP it was asked for is not written.
  bool convert = true;
  std::vector<std::vector<std::string>> calls;
  std::vector<fs::path> programs, folders;
  // Called after the conversion and before Launch returns, the moment when the temporary BMP and
  // any copy of the GIF still exist.
  std::function<void()> during;

  ProgramOutcome Launch(const LaunchPlan& plan, ShowMode show, bool wait) override {
    EXPECT_EQ(show, ShowMode::Minimized);
    EXPECT_TRUE(wait);
    // The call is recorded before the conversion, so the during hook can already read its own
    // arguments from calls.
    programs.push_back(plan.program);
    folders.push_back(plan.workingDirectory);
    calls.push_back(plan.arguments);
    const std::vector<std::string>& args = plan.arguments;
    QuietConsole console;
    if (convert) pictconv::RunPictconv(args, console);
    if (during) during();
    return outcome;
  }
};

class GifViewTest : public ::testing::Test {
 protected:
  GifViewTest()
      : services{ui, dos, temp, runner, "/opt/quarnex/pictconv", MemoryBudget{}, nullptr,
                 [this](const std::string& title) -> BitmapViewerPresenter* {
                   // Stands in for opening a viewer window: it records the title, builds presenter
                   // and view, and opens them. The fixture keeps ownership and hands out a plain
                   // pointer, so tests can inspect a viewer after the call has returned. The
                   // unique_ptrs keep each presenter at its address when the vectors grow, which
                   // the views' references rely on.
                   titles.push_back(title);
                   viewers.push_back(std::make_unique<BitmapViewerPresenter>(ui, title));
                   views.push_back(std::make_unique<FakeBitmapView>(9, *viewers.back()));
                   viewers.back()->OnOpen(*views.back());
                   return viewers.back().get();
                 }} {}

  std::string WriteGif(const std::string& relative, const std::string& bytes) {
    return dos.ToDosPath(disc.Write(relative, bytes));
  }
  // Counts the direct entries of the run's folder, folders included. The folder itself must exist,
  // as the result of Folder() is used unchecked.
  std::size_t FilesInTemp() {
    const auto folder = temp.Folder();
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(*folder)) ++n;
    return n;
  }

  DosSystem dos;  // the DOS view of the test's run
  TempDir disc, tempParent;
  // Declared after tempParent and so destroyed before it: the run's folder is removed while its
  // parent is still there.
  RunTempFolder temp{tempParent.path()};
  ScriptedUi ui;
  InProcessRunner runner;
  std::vector<std::string> titles;
  // The presenters outlive their views.
  std::vector<std::unique_ptr<BitmapViewerPresenter>> viewers;
  std::vector<std::unique_ptr<FakeBitmapView>> views;
  // Declared last, because it is built from the members above and they must exist by then.
  GifViewServices services;
};

TEST_F(GifViewTest, PictconvGetsTheGifAndAFreshBmpAndTheViewerShowsIt) {
  const std::string gif = WriteGif("PICS/CAT.GIF", SmallGif());
  // A user's own CAT.BMP next to the program is no business of the viewer.
  const fs::path users = disc.Write("CAT.BMP", "mine");
  EXPECT_EQ(ViewGifInternally(services, gif), GifViewResult::Shown);
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.programs[0], "/opt/quarnex/pictconv");
  ASSERT_EQ(runner.calls[0].size(), 2u);
  // pictconv gets the host path, although the view was asked for with the DOS path.
  EXPECT_EQ(fs::path(runner.calls[0][0]), disc.path() / "PICS" / "CAT.GIF");
  const fs::path bmp = runner.calls[0][1];
  EXPECT_EQ(bmp.parent_path(), *temp.Folder());
  EXPECT_EQ(runner.folders[0], *temp.Folder());
  EXPECT_EQ(bmp.extension(), ".BMP");
  // The "Please Wait" window of the main frame (no template), closed again.
  EXPECT_EQ(ui.ProgressShown(), std::vector<std::string>{"PLEASEWAIT|Please Wait|Converting GIF file."});
  EXPECT_TRUE(ui.AllProgressClosed());
  ASSERT_EQ(viewers.size(), 1u);
  EXPECT_EQ(titles[0], "BMP Viewer");
  EXPECT_EQ(viewers[0]->ImageWidth(), 3);
  EXPECT_EQ(viewers[0]->ImageHeight(), 2);
  // The pixel rule of SmallGif shows that the picture is neither mirrored nor upside down: (2, 0)
  // gives 2 and (0, 1) gives 3.
  EXPECT_EQ(viewers[0]->Picture()->IndexAt(2, 0), 2);
  EXPECT_EQ(viewers[0]->Picture()->IndexAt(0, 1), 3);
  // The caption names the GIF, not the temporary BMP that was read.
  EXPECT_EQ(viewers[0]->Caption(), "BMP Viewer: " + gif);
  EXPECT_EQ(views[0]->captions.back(), "BMP Viewer: " + gif);
  // FileName still holds the DOS path of the temporary BMP, so only the caption was changed to the
  // GIF.
  EXPECT_EQ(viewers[0]->FileName(), dos.ToDosPath(bmp));
  EXPECT_TRUE(ui.messages.empty());
  // The BMP is gone as soon as the call returns; the viewer lives on with the picture it has read
  // into memory.
  EXPECT_FALSE(fs::exists(bmp));
  EXPECT_EQ(FilesInTemp(), 0u);
  EXPECT_EQ(ReadHostFile(users), "mine");
}

TEST_F(GifViewTest, TwoGifsOfOneNameGetTwoFiles) {
  const std::string a = WriteGif("A/CAT.GIF", SmallGif());
  const std::string b = WriteGif("B/CAT.GIF", SmallGif(5, 4));
  fs::path heldByFirst;
  // The second view starts while the first one's BMP still exists.
  runner.during = [&] {
    // The hook runs for the nested launch too, when calls already holds two entries; without this
    // test each view would start another one without end.
    if (runner.calls.size() == 1) {
      // A copy, not a reference: the nested view appends to calls, and the vector may move its
      // elements.
      heldByFirst = runner.calls[0][1];
      EXPECT_EQ(ViewGifInternally(services, b), GifViewResult::Shown);
      // The second view has cleaned up after itself by now, and that must not touch the first
      // view's file.
      EXPECT_TRUE(fs::exists(heldByFirst));
    }
  };
  EXPECT_EQ(ViewGifInternally(services, a), GifViewResult::Shown);
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_NE(runner.calls[0][1], runner.calls[1][1]);
  EXPECT_EQ(viewers.size(), 2u);
  EXPECT_EQ(FilesInTemp(), 0u);
}

TEST_F(GifViewTest, NothingIsLeftWhenTheProgramQuitsDuringTheConversion) {
  // The conversion still runs, so a finished BMP lies in the folder when the abort is reported and
  // there is something to remove.
  runner.outcome = ProgramOutcome::Aborted;
  EXPECT_EQ(ViewGifInternally(services, WriteGif("CAT.GIF", SmallGif())), GifViewResult::Quit);
  // Only the file goes; the folder belongs to the run and stays for later views.
  EXPECT_TRUE(fs::exists(fs::path(runner.calls[0][1]).parent_path()));
  EXPECT_EQ(FilesInTemp(), 0u);
  EXPECT_TRUE(viewers.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.AllProgressClosed());
}

TEST_F(GifViewTest, AConversionThatWroteNothingShowsCannotOpen) {
  struct Case {
    const char* name;
    bool convert;
    ProgramOutcome outcome;
    std::string message;
  } cases[] = {
      {"pictconv could not start", false, ProgramOutcome::StartFailed, "Cannot open bitmap file"},
      {"pictconv ended without output", false, ProgramOutcome::Ended, "Cannot open bitmap file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one fixture, so the messages of the case before are cleared first.
    ui.messages.clear();
    runner.convert = c.convert;
    runner.outcome = c.outcome;
    // The viewer is opened even after a failed start, and it is the viewer that finds no BMP and
    // shows the message.
    EXPECT_EQ(ViewGifInternally(services, WriteGif("CAT.GIF", SmallGif())), GifViewResult::ViewerFailed);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(FilesInTemp(), 0u);
  }
}

TEST_F(GifViewTest, AFileThatIsNoGifReachesTheViewersMessageAndLeavesNothing) {
  // The size check does not stop a file that is no GIF; the failure comes only when the viewer
  // loads, so the result is ViewerFailed and not TooLarge.
  EXPECT_EQ(ViewGifInternally(services, WriteGif("NOT.GIF", "hello, world")), GifViewResult::ViewerFailed);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].caption, "BMP Viewer");
  EXPECT_EQ(FilesInTemp(), 0u);
}

TEST_F(GifViewTest, AHugeDeclaredScreenIsRefusedBeforeConverting) {
  // The file holds just a header and a trailer, so the refusal can only come from the declared
  // size, not from the length of the file.
  const std::string huge = WriteGif("HUGE.GIF", SmallGif(65535, 65535));
  EXPECT_EQ(ViewGifInternally(services, huge), GifViewResult::TooLarge);
  EXPECT_TRUE(runner.calls.empty());
  // The check comes before the wait window as well, so nothing flashes up for a file that is
  // refused.
  EXPECT_TRUE(ui.progress.empty());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Unable to create Windows 3.0 bitmap from file"});
  EXPECT_EQ(ui.messages[0].caption, "BMP Viewer");

  // The disk of the temporary folder is the other limit: 1078 + 4 x 2 bytes fit, one less does not.
  ui.messages.clear();
  // The 3 x 2 picture pads each row of 3 bytes to 4, which makes 8 bytes of pixels. With the 1078
  // bytes before them the file needs 1086, so 1085 free bytes are one too few.
  services.freeSpace = [](const fs::path&) -> std::int64_t { return 1078 + 8 - 1; };
  EXPECT_EQ(ViewGifInternally(services, WriteGif("CAT.GIF", SmallGif())), GifViewResult::TooLarge);
  services.freeSpace = [](const fs::path&) -> std::int64_t { return 1078 + 8; };
  EXPECT_EQ(ViewGifInternally(services, WriteGif("CAT.GIF", SmallGif())), GifViewResult::Shown);
  // The free space still suffices from the step before, so this refusal comes from memory alone: 8
  // bytes of pixels against a largest block of 7.
  services.budget.largestBlock = 7;
  EXPECT_EQ(ViewGifInternally(services, WriteGif("CAT.GIF", SmallGif())), GifViewResult::TooLarge);
  // Of the three views with the small GIF, only the middle one got as far as pictconv.
  EXPECT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(FilesInTemp(), 0u);
}

TEST(ConvertedBmpSize, RowsArePaddedToFourBytes) {
  EXPECT_EQ(ConvertedBmpFileSize({3, 2}), 1078u + 8u);
  EXPECT_EQ(ConvertedBmpPixelBytes({4000, 3000}), 12000000u);
  // Each row is padded from 65535 to 65536 bytes. The ull suffix keeps the product out of int,
  // which it would overflow.
  EXPECT_EQ(ConvertedBmpFileSize({65535, 65535}), 1078u + 65536ull * 65535ull);
}

TEST(RunTempFolderTest, NamesAreFreshTheFolderIsPrivateAndGoesAtTheEnd) {
  TempDir parent;
  fs::path folder;
  {
    RunTempFolder temp(parent.path());
    const auto a = temp.NewFileName("D:\\PICS\\CAT.GIF", "BMP");
    ASSERT_TRUE(a);
    // The first name is taken by a real file, so the second request for the same base name has to
    // avoid it.
    std::ofstream(*a) << "x";
    const auto b = temp.NewFileName("E:\\CAT.GIF", "BMP");
    ASSERT_TRUE(b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->filename().string().substr(0, 4), "CAT-");
    // The blank and the semicolon are dropped from the name, and the folder and extension of the
    // source do not enter it.
    EXPECT_EQ(temp.NewFileName("D:\\a b;c.voc", "WAV")->filename().string().substr(0, 4), "abc-");
    folder = *temp.Folder();
    // Masked to the permission bits, the mode must be exactly the owner's read, write and search,
    // with nothing for group or others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  EXPECT_FALSE(fs::exists(folder));

  // A folder of a run that was killed (its process is gone) goes with the next run.
  const fs::path abandoned = parent.path() / "quarnex-run-999999999-abcdef";
  fs::create_directories(abandoned);
  // The file inside makes the folder non-empty, so removing it takes more than deleting an empty
  // directory.
  std::ofstream(abandoned / "CAT-1.BMP") << "x";
  RunTempFolder next(parent.path());
  // Folder() is asked for before the check, so the test holds whether the clearing happens on
  // construction or on first use.
  ASSERT_TRUE(next.Folder());
  EXPECT_FALSE(fs::exists(abandoned));
}

TEST_F(GifViewTest, AGifOnADiscImageReachesPictconvAsACopyThatGoesAfterwards) {
  TempDir folder;
  WriteHostFile(folder.path() / "PICS" / "CAT.GIF", SmallGif());
  ImageDrive image;
  // Map returns the reason it could not set up the image drive, or an empty string on success; the
  // test is skipped when the machine cannot do it.
  if (const std::string why = image.Map(dos, 'D', folder.path()); !why.empty()) GTEST_SKIP() << why;
  std::size_t copiesWhileRunning = 0;
  // The count is taken while the launch is still running, because the copy is gone once the view
  // has returned.
  runner.during = [&] { copiesWhileRunning = image.CopiesLeft(); };
  EXPECT_EQ(ViewGifInternally(services, "D:\\PICS\\CAT.GIF"), GifViewResult::Shown);
  ASSERT_EQ(runner.calls.size(), 1u);
  // pictconv read a host file with the GIF's bytes, in a folder of its own.
  const fs::path gifArgument = runner.calls[0][0];
  EXPECT_EQ(gifArgument.filename(), "CAT.GIF");
  EXPECT_EQ(copiesWhileRunning, 2u);  // the copy and its folder
  ASSERT_EQ(viewers.size(), 1u);
  EXPECT_EQ(viewers[0]->ImageWidth(), 3);
  EXPECT_EQ(viewers[0]->ImageHeight(), 2);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(fs::exists(gifArgument));
  // The copy's own folder has to go too, not just the GIF in it.
  EXPECT_EQ(image.CopiesLeft(), 0u);
  EXPECT_EQ(FilesInTemp(), 0u);
}

TEST_F(GifViewTest, AQuitDuringTheConversionStillRemovesTheImageCopy) {
  TempDir folder;
  WriteHostFile(folder.path() / "CAT.GIF", SmallGif());
  ImageDrive image;
  if (const std::string why = image.Map(dos, 'D', folder.path()); !why.empty()) GTEST_SKIP() << why;
  runner.outcome = ProgramOutcome::Aborted;
  EXPECT_EQ(ViewGifInternally(services, "D:\\CAT.GIF"), GifViewResult::Quit);
  // Shows that the quit came from the launch itself, so the view had passed the step that makes
  // the copy.
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(image.CopiesLeft(), 0u);
}

}  // namespace
}  // namespace quarnex::test
