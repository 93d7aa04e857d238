// Several discs open at once: each in a run context of its own under the
// one program, its browse windows reading its own catalog, the first disc's
// windows untouched by another's opening, and a disc beside the first freed
// once its last window has closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browse/browse_window.hpp"
#include "browse/export_copy.hpp"
#include "main_frame_fixture.hpp"
#include "shell/drive_letter_dialog.hpp"
#include "shell/main_menu.hpp"
#include "shell/open_discs.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

DiscDescription SoundsDisc() {
  DiscDescription d;
  const std::uint16_t sounds = d.AddDirectory("\\SOUNDS\\");
  d.AddFile(sounds, "BEEP.WAV", 700, 0x1A672C5E, "A short beep");
  d.AddFile(sounds, "CHIME.VOC", 900, 0x1A672C5E, "A chime");
  d.AddMainCategory("SOUNDS");
  d.AddSubCategory(sounds, "Effects");
  return d;
}

// The same disc with its files on it, for copies: each byte `fill`.
DiscDescription SoundsDiscWithFiles(char fill) {
  DiscDescription d = SoundsDisc();
  for (FileSpec& f : d.Files) f.Content = std::string(static_cast<std::size_t>(f.Size), fill);
  return d;
}

// The disc's browse windows as the program keeps them, on the scripted seam.
class ScriptedDiscWindows : public DiscWindows {
 public:
  explicit ScriptedDiscWindows(ShellContext& disc)
      : ui_(disc.ui),
        browse_(BrowseEnvironment{disc.run, disc.ui, {}, {}, {}, {}, [&disc] { return ContextDiscLabel(disc); }}) {}
  void AddBrowseWindow(std::optional<std::uint16_t> atFile) override {
    if (atFile) {
      browse_.AddAtFile(*atFile);
    } else {
      browse_.Add();
    }
  }
  bool AnyOpen() const override { return browse_.AnyOpen(); }
  void CloseAll() override {
    for (BrowseWindow* w : browse_.Open()) ui_.CloseWindow(w->Window());
  }
  BrowseWindows& Browse() { return browse_; }

 private:
  UiSeam& ui_;
  BrowseWindows browse_;
};

class OpenDiscsTest : public MainFrameTest {
 protected:
  MainFrame& Started(const fs::path& disc) {
    MainFrame& frame = Build(disc);
    discs_ = std::make_unique<OpenDiscs>(run_->Context());
    discs_->SetWindowsFactory([](ShellContext& ctx) { return std::make_unique<ScriptedDiscWindows>(ctx); });
    frame.UseOpenDiscs(discs_.get());
    frame.SetBrowseWindowFactory([this] { discs_->WindowsOf(discs_->Primary())->AddBrowseWindow(std::nullopt); });
    frame.SetDiscWindows([this] { return busy_; }, [this] { discs_->WindowsOf(discs_->Primary())->CloseAll(); });
    frame.Start();
    return frame;
  }
  void TearDown() override {
    frame_.reset();
    discs_.reset();
    MainFrameTest::TearDown();
  }

  BrowseWindows& BrowseOf(ShellContext& ctx) {
    return static_cast<ScriptedDiscWindows*>(discs_->WindowsOf(ctx))->Browse();
  }
  ScriptedWindow& ViewOf(BrowseWindow& w) { return *ui_.Window(w.Window()); }
  // File Find "*.*" in the window: the names it lists, from its own catalog.
  std::vector<std::string> FindAll(ShellContext& ctx, BrowseWindow& w) {
    ui_.inputAnswers.push_back("*.*");
    ViewOf(w).Press(kCmdFileFind);
    std::vector<std::string> names;
    for (int i = 1; i <= w.List().LineCount(); ++i) {
      if (!w.List().IsFileLine(i)) continue;
      FileRecord rec;
      ctx.run.Catalog.ReadFileRecord(w.List().RecNo(i), rec);
      names.push_back(rec.Name);
    }
    return names;
  }
  void Tick() { frame_->OnMessageTaken(0); }

  std::unique_ptr<OpenDiscs> discs_;
  bool busy_ = false;
};

TEST_F(OpenDiscsTest, TwoDiscsOpenAtOnceAndEachWindowReadsItsOwnDisc) {
  const fs::path first = tmp_.path() / "FIRST";
  const fs::path second = tmp_.path() / "Second Disc";
  WriteDisc(first);
  WriteDisc(second, SoundsDisc());
  MainFrame& frame = Started(first);
  ShellContext& primary = discs_->Primary();
  ASSERT_EQ(BrowseOf(primary).Open().size(), 1U);
  BrowseWindow& firstWindow = *BrowseOf(primary).Open()[0];

  // While a dialog of the first disc is open the second still opens: nothing of the first goes.
  busy_ = true;
  ui_.messages.clear();
  ASSERT_EQ(frame.OpenDisc(second), DiscOpening::Opened);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  ASSERT_EQ(discs_->Count(), 2U);
  ShellContext& beside = *discs_->All()[1];
  EXPECT_EQ(discs_->Find(second), &beside);
  EXPECT_EQ(discs_->Find(first / ""), &primary);
  // Each its own DOS layer, catalog and description lines; one settings record.
  EXPECT_NE(&beside.run, &primary.run);
  EXPECT_EQ(&beside.run.Settings, &primary.run.Settings);
  EXPECT_EQ(primary.run.Dos.DriveFolder('D'), first);
  EXPECT_EQ(beside.run.Dos.DriveFolder('D'), second);
  EXPECT_TRUE(firstWindow.IsOpen());
  ASSERT_EQ(BrowseOf(beside).Open().size(), 1U);
  BrowseWindow& secondWindow = *BrowseOf(beside).Open()[0];

  // The captions name the discs; commands go to each window's own disc.
  EXPECT_EQ(ViewOf(firstWindow).caption, "FIRST - Browse: [GAMES: Arcade]");
  EXPECT_EQ(ViewOf(secondWindow).caption, "Second Disc - Browse: [SOUNDS: Effects]");
  EXPECT_EQ(FindAll(beside, secondWindow), (std::vector<std::string>{"BEEP.WAV", "CHIME.VOC"}));
  EXPECT_EQ(FindAll(primary, firstWindow), (std::vector<std::string>{"PLAY.ZIP", "BLOCKS.ZIP", "DEFRAG.EXE"}));
  EXPECT_EQ(ViewOf(secondWindow).caption.rfind("Second Disc - Browse: ", 0), 0U) << ViewOf(secondWindow).caption;
  EXPECT_EQ(frame.RecentDiscs(), (std::vector<fs::path>{second, first}));

  // The disc open already gets another window of its own context, and a
  // window at a file (a result of a search over the shelf) opens there too.
  EXPECT_EQ(frame.OpenDisc(second), DiscOpening::Opened);
  EXPECT_EQ(discs_->Count(), 2U);
  EXPECT_EQ(BrowseOf(beside).Open().size(), 2U);
  discs_->WindowsOf(beside)->AddBrowseWindow(1);
  ASSERT_EQ(BrowseOf(beside).Open().size(), 3U);
  BrowseWindow& atFile = *BrowseOf(beside).Open()[2];
  const int line = atFile.List().Selection() + 1;
  ASSERT_GT(line, 0);
  EXPECT_EQ(atFile.List().RecNo(line), 1);
  EXPECT_EQ(ViewOf(atFile).caption, "Second Disc - Browse: [SOUNDS: Effects]");
  EXPECT_EQ(BrowseOf(primary).Open().size(), 1U);
}

TEST_F(OpenDiscsTest, ClosingADiscsLastWindowFreesItAndKeepsTheOther) {
  const fs::path first = tmp_.path() / "FIRST";
  const fs::path second = tmp_.path() / "SECOND";
  const fs::path third = tmp_.path() / "THIRD";
  WriteDisc(first);
  WriteDisc(second, SoundsDisc());
  WriteDisc(third, SoundsDisc());
  MainFrame& frame = Started(first);
  ShellContext& primary = discs_->Primary();
  ASSERT_EQ(frame.OpenDisc(second), DiscOpening::Opened);
  ASSERT_EQ(frame.OpenDisc(third), DiscOpening::Opened);
  ASSERT_EQ(discs_->Count(), 3U);
  ShellContext& secondCtx = *discs_->Find(second);
  discs_->WindowsOf(secondCtx)->AddBrowseWindow(std::nullopt);
  ASSERT_EQ(BrowseOf(secondCtx).Open().size(), 2U);

  // One of two windows closed: the disc stays.
  ViewOf(*BrowseOf(secondCtx).Open()[0]).Press(kIdCancel);
  Tick();
  EXPECT_EQ(discs_->Count(), 3U);
  // Its last one closed: freed, but not while a dialog or a program waits.
  ViewOf(*BrowseOf(secondCtx).Open()[0]).Press(kIdCancel);
  busy_ = true;
  Tick();
  EXPECT_EQ(discs_->Count(), 3U);
  busy_ = false;
  Tick();
  EXPECT_EQ(discs_->Count(), 2U);
  EXPECT_EQ(discs_->Find(second), nullptr);
  ASSERT_NE(discs_->Find(third), nullptr);
  // The others work on as before.
  BrowseWindow& firstWindow = *BrowseOf(primary).Open()[0];
  EXPECT_EQ(FindAll(primary, firstWindow).size(), 3U);
  ShellContext& thirdCtx = *discs_->Find(third);
  EXPECT_EQ(FindAll(thirdCtx, *BrowseOf(thirdCtx).Open()[0]).size(), 2U);

  // The first disc, without a window, is not freed: the main window's
  // commands reach it. A disc opened then takes its place.
  ViewOf(firstWindow).Press(kIdCancel);
  Tick();
  EXPECT_EQ(discs_->Count(), 2U);
  EXPECT_TRUE(primary.run.Catalog.IsCatalogOpen());
  ASSERT_EQ(frame.OpenDisc(second), DiscOpening::Opened);
  EXPECT_EQ(discs_->Count(), 2U);
  EXPECT_EQ(discs_->Find(second), &primary);
  EXPECT_EQ(primary.run.Dos.DriveFolder('D'), second);
  EXPECT_EQ(BrowseOf(primary).Open().size(), 1U);
  // Command 201 of the main window opens on the first context's disc.
  frame.OnCommand(kCmdAddBrowseWindow);
  ASSERT_EQ(BrowseOf(primary).Open().size(), 2U);
  EXPECT_EQ(FindAll(primary, *BrowseOf(primary).Open()[1]).size(), 2U);
}

// A disc being opened has no window yet: it is not freed before it gets one.
// A result of the shelf opens its disc without a window, then one at the file.
TEST_F(OpenDiscsTest, ADiscIsNotFreedWhileItOpens) {
  const fs::path first = tmp_.path() / "FIRST";
  const fs::path second = tmp_.path() / "SECOND";
  WriteDisc(first);
  WriteDisc(second, SoundsDisc());
  MainFrame& frame = Started(first);
  {
    OpenDiscs::Opening opening(*discs_);
    ASSERT_EQ(frame.OpenDisc(second, false), DiscOpening::Opened);
    EXPECT_EQ(discs_->ReleaseUnused(), 0U);
    Tick();
    ASSERT_NE(discs_->Find(second), nullptr);
    EXPECT_TRUE(BrowseOf(*discs_->Find(second)).Open().empty());
  }
  EXPECT_EQ(discs_->ReleaseUnused(), 1U);
  EXPECT_EQ(discs_->Find(second), nullptr);
}

// Export from a window names its listing in that window's disc's DOS view:
// in the second disc's view the first disc's folder is no longer on the
// CD-ROM letter, so a listing put there must not land on the second disc.
TEST_F(OpenDiscsTest, SaveAsOfAnExportIsAskedInItsOwnDiscsDosView) {
  const fs::path first = tmp_.path() / "FIRST";
  const fs::path second = tmp_.path() / "SECOND";
  WriteDisc(first);
  WriteDisc(second, SoundsDisc());
  MainFrame& frame = Started(first);
  ShellContext& primary = discs_->Primary();
  ASSERT_EQ(frame.OpenDisc(second), DiscOpening::Opened);
  ShellContext& beside = *discs_->Find(second);
  BrowseWindow& firstWindow = *BrowseOf(primary).Open()[0];
  BrowseWindow& secondWindow = *BrowseOf(beside).Open()[0];

  struct Case {
    BrowseWindow* window;
    ShellContext* disc;
    fs::path picked;  // the host file the person points at in Save As
    const char* listed;
  };
  const Case cases[] = {
      {&secondWindow, &beside, first / "SOUNDS.LST", "BEEP.WAV"},
      {&firstWindow, &primary, second / "GAMES.LST", "PLAY.ZIP"},
  };
  for (const Case& c : cases) {
    ui_.saveViews.clear();
    ui_.messages.clear();
    ViewOf(*c.window).Press(kCmdMarkAll);
    ui_.saveHostAnswers.push_back(c.picked);
    ViewOf(*c.window).Press(kCmdExport);
    ASSERT_EQ(ui_.saveViews.size(), 1U) << c.listed;
    EXPECT_EQ(ui_.saveViews[0], &c.disc->run.Dos) << c.listed;
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{kExportDoneMessage}) << c.listed;
    ASSERT_TRUE(fs::exists(c.picked)) << c.picked;
    EXPECT_NE(ReadHostFile(c.picked).find(c.listed), std::string::npos) << ReadHostFile(c.picked);
  }
  // Nothing went onto the disc that holds the letter in the other view.
  EXPECT_FALSE(fs::exists(second / "SOUNDS.LST"));
  EXPECT_FALSE(fs::exists(first / "GAMES.LST"));
}

// The CD-ROM letter set again in the retry dialog is the program's (and its
// first disc's): a disc open beside keeps the letter it was opened on in its
// own DOS layer, and its copies read from there, not from the new letter.
TEST_F(OpenDiscsTest, ALetterChangedForTheFirstDiscLeavesTheOthersOnTheirOwn) {
  const fs::path first = tmp_.path() / "FIRST";
  const fs::path second = tmp_.path() / "SECOND";
  const fs::path third = tmp_.path() / "THIRD";
  const fs::path copies = tmp_.path() / "copies";
  WriteDisc(first);
  WriteDisc(second, SoundsDiscWithFiles('s'));
  WriteDisc(third, SoundsDiscWithFiles('t'));
  fs::create_directories(copies);
  MainFrame& frame = Started(first);
  ShellContext& primary = discs_->Primary();
  primary.run.Settings.CopyPath.Assign(primary.run.Dos.ToDosPath(copies) + "\\");
  ASSERT_EQ(frame.OpenDisc(second), DiscOpening::Opened);
  ShellContext& beside = *discs_->Find(second);
  BrowseWindow& secondWindow = *BrowseOf(beside).Open()[0];

  // The first disc is gone and its catalog closed: the main window's Add
  // Browse Window asks for a letter, and the person puts THIRD on E:.
  ViewOf(*BrowseOf(primary).Open()[0]).Press(kIdCancel);
  primary.run.Catalog.ForgetDisc();
  fs::remove_all(first);
  ui_.folderAnswers.push_back(third);
  ui_.modalScripts[kDriveDialogResource].push_back([](ScriptedWindow& w) {
    w.ChooseRadio(kDriveFirstRadio + 2, kDriveFirstRadio, kDriveLastRadio);  // E:
    w.Press(kDriveFolderButton);
    w.Press(kDriveOk);
  });
  frame.OnCommand(kCmdAddBrowseWindow);
  ASSERT_TRUE(primary.run.Catalog.IsCatalogOpen());
  EXPECT_EQ(primary.run.Settings.DriveIndex, 2);
  EXPECT_EQ(ContextDiscLetter(primary), 'E');
  EXPECT_EQ(ContextDiscLetter(beside), 'D');
  EXPECT_EQ(beside.run.Dos.DriveFolder('D'), second);
  EXPECT_FALSE(beside.run.Dos.DriveFolder('E'));
  // The first context now shows THIRD: its caption says so, and it is the
  // one found for THIRD (FIRST is open nowhere).
  ASSERT_EQ(BrowseOf(primary).Open().size(), 1U);
  EXPECT_EQ(ViewOf(*BrowseOf(primary).Open()[0]).caption, "THIRD - Browse: [SOUNDS: Effects]");
  EXPECT_EQ(discs_->Find(third), &primary);
  EXPECT_EQ(discs_->Find(first), nullptr);
  EXPECT_EQ(discs_->Find(second), &beside);

  // Each disc's copy reads its own disc: SECOND's from D:, THIRD's from E:.
  struct Case {
    BrowseWindow* window;
    fs::path disc;
    char fill;
  };
  for (const Case& c : {Case{&secondWindow, second, 's'}, Case{BrowseOf(primary).Open()[0], third, 't'}}) {
    fs::remove_all(copies);
    fs::create_directories(copies);
    ui_.messages.clear();
    ViewOf(*c.window).Press(kCmdMarkAll);
    ui_.dialogAnswers[ResourceId::CopyOk] = {DialogResponse{kConfirmCopyOk, {}}};
    ViewOf(*c.window).Press(kCopyButton);
    EXPECT_TRUE(ui_.messages.empty()) << c.disc << ": " << ui_.MessageTexts().front();
    EXPECT_EQ(ReadHostFile(copies / "BEEP.WAV"), std::string(700, c.fill)) << c.disc;
    EXPECT_EQ(ReadHostFile(copies / "CHIME.VOC"), std::string(900, c.fill)) << c.disc;
  }
}

TEST_F(OpenDiscsTest, LabelsAndTheSameDiscWrittenOtherwise) {
  const fs::path disc = tmp_.path() / "Games Disc";
  WriteDisc(disc);
  Started(disc);
  EXPECT_EQ(ContextDiscLabel(discs_->Primary()), "Games Disc");
  EXPECT_TRUE(SameDisc(disc, tmp_.path() / "x" / ".." / "Games Disc" / ""));
  EXPECT_FALSE(SameDisc(disc, tmp_.path() / "Games"));
}

}  // namespace
}  // namespace quarnex::test
