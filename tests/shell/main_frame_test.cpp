// The main frame: start-up, the retry loop with RWSETDRIVE, the menu
// commands, help mode, the status windows and the end of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "main_frame_fixture.hpp"
#include "support/iso_discs.hpp"
#include "shell/drive_letter_dialog.hpp"
#include "shell/main_menu.hpp"
#include "settings/settings_file.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

std::vector<ScriptedWindow*> DialogsOf(const ScriptedUi& ui, ResourceId resource) {
  std::vector<ScriptedWindow*> found;
  for (const auto& w : ui.windows) {
    if (w->request.resource == resource) found.push_back(w.get());
  }
  return found;
}

TEST_F(MainFrameTest, StartOnADiscOpensTheCatalogAtOnceWithoutTouchingTheWorkingDirectory) {
  const fs::path disc = tmp_.path() / "disc";
  WriteDisc(disc);
  const fs::path cwd = fs::current_path();
  StartRun(disc);

  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  EXPECT_TRUE(ui_.windows.empty());
  // The program directory is made on first start and is the current
  // directory of the DOS layer; the process's own stays where it was.
  EXPECT_TRUE(fs::is_directory(home_));
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_EQ(ThisRun().Dos.ResolveExisting(ThisRun().Dos.CurrentDirectory()), fs::path(home_));
  // The host root is no CD-ROM drive: D: it is, and the disc sits there.
  EXPECT_EQ(ThisRun().Settings.DriveIndex, 1);
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), disc);
  EXPECT_EQ(Store().Paths().HyperIndex, "D:\\00INDEX\\0HYPERIN.DEX");
  // The DISC is no change of settings: copies go to the home folder.
  EXPECT_EQ(ThisRun().Settings.CopyPath.Text(), ThisRun().Dos.ToDosPath(UserHome()) + "\\");
}

TEST_F(MainFrameTest, CancelInTheRetryLoopLeavesTheMainWindowAndALaterAddBrowseWindowAsksAgain) {
  MainFrame& frame = StartRun(tmp_.path() / "empty");
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_EQ(ui_.messages[0].text, kUnableToOpenCatalog);
  EXPECT_EQ(ui_.messages[0].caption, "File Error");
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(DialogsOf(ui_, kDriveDialogResource).size(), 1U);
  EXPECT_FALSE(Store().IsCatalogOpen());
  EXPECT_TRUE(ui_.OpenWindows(kStatusResource).empty());

  frame.OnCommand(kCmdAddBrowseWindow);
  EXPECT_EQ(Count(ui_.MessageTexts(), kUnableToOpenCatalog), 2U);
  EXPECT_EQ(DialogsOf(ui_, kDriveDialogResource).size(), 2U);
  EXPECT_FALSE(Store().IsCatalogOpen());
}

TEST_F(MainFrameTest, EscInTheLetterDialogKeepsDriveIndexAndDropsFolderChoices) {
  const fs::path other = tmp_.path() / "other";
  fs::create_directories(other);
  ui_.folderAnswers.push_back(other);
  ui_.modalScripts[kDriveDialogResource].push_back([](ScriptedWindow& w) {
    w.ChooseRadio(kDriveFirstRadio + 5, kDriveFirstRadio, kDriveLastRadio);  // H:
    w.Press(kDriveFolderButton);
    w.Press(kIdCancel);
  });
  StartRun(std::nullopt);

  EXPECT_EQ(ThisRun().Settings.DriveIndex, 1);
  EXPECT_FALSE(ThisRun().Dos.DriveFolder('H'));
  EXPECT_FALSE(fs::exists(home_ / "QRNDRIVE.MAP"));
  EXPECT_EQ(Count(ui_.MessageTexts(), kUnableToOpenCatalog), 1U);  // the loop ended
}

TEST_F(MainFrameTest, TheLetterDialogShowsEachLettersFolder) {
  const fs::path disc = tmp_.path() / "disc";
  fs::create_directories(disc);
  StartRun(disc);  // no index there: the retry loop shows the dialog
  const auto dialogs = DialogsOf(ui_, kDriveDialogResource);
  ASSERT_EQ(dialogs.size(), 1U);
  const ScriptedWindow& w = *dialogs[0];
  EXPECT_TRUE(w.CheckedOf(kDriveFirstRadio + 1));  // D:, DriveIndex 1
  EXPECT_EQ(w.focus, kDriveFirstRadio + 1);         // the keyboard starts there
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(w.CheckedOf(kDriveFirstRadio + i), i == 1) << i;
    EXPECT_TRUE(w.hostTexts.count(kDriveFirstFolder + i)) << i;
  }
  EXPECT_EQ(w.TextOf(kDriveFirstFolder + 0), "/");  // C: the host root
  EXPECT_EQ(w.TextOf(kDriveFirstFolder + 1), disc.string());
  EXPECT_EQ(w.TextOf(kDriveFirstFolder + 2), "");
}

TEST_F(MainFrameTest, AFolderPickedForTheCheckedLetterOpensTheCatalogAndIsKeptInTheDriveMap) {
  const fs::path disc = tmp_.path() / "copy of disc";
  WriteDisc(disc);
  ui_.folderAnswers.push_back(disc);
  ui_.modalScripts[kDriveDialogResource].push_back([&](ScriptedWindow& w) {
    w.ChooseRadio(kDriveFirstRadio + 2, kDriveFirstRadio, kDriveLastRadio);  // E:
    w.Press(kDriveFolderButton);
    EXPECT_EQ(w.TextOf(kDriveFirstFolder + 2), disc.string());
    EXPECT_FALSE(ThisRun().Dos.DriveFolder('E'));  // only "Ok" takes it
    w.Press(kDriveOk);
  });
  StartRun(std::nullopt);

  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_EQ(ThisRun().Settings.DriveIndex, 2);
  EXPECT_EQ(Count(ui_.MessageTexts(), kUnableToOpenCatalog), 1U);
  EXPECT_NE(ReadHostFile(home_ / "QRNDRIVE.MAP").find("E=" + disc.string() + "\n"), std::string::npos);
  // The chooser says that an image will do as well as a folder.
  ASSERT_EQ(ui_.dialogs.size(), 1U);
  EXPECT_EQ(ui_.dialogs[0].resource, "PICKFOLDER:Folder or Image for E:");
  // QRNSCOUT.CFG is not written by the dialog.
  EXPECT_FALSE(fs::exists(ConfigFile()));

  // The next run maps E: from the file.
  Build(std::nullopt);
  EXPECT_EQ(ThisRun().Dos.DriveFolder('E'), disc);
}

TEST_F(MainFrameTest, NoFolderTakesALettersFolderAwayAndCGetsTheHostRootBack) {
  const fs::path disc = tmp_.path() / "disc";
  WriteDisc(disc);
  fs::create_directories(home_);
  tmp_.Write("home/QRNDRIVE.MAP", "C=" + (tmp_.path() / "c").string() + "\nE=" + disc.string() + "\n");
  fs::create_directories(tmp_.path() / "c");
  MainFrame& frame = Build(std::nullopt);
  EXPECT_EQ(ThisRun().Dos.DriveFolder('C'), tmp_.path() / "c");
  EXPECT_NE(ThisRun().Dos.HostRootLetter(), 'C');
  EXPECT_EQ(ThisRun().Dos.DriveFolder(ThisRun().Dos.HostRootLetter()), fs::path("/"));

  ui_.modalScripts[kDriveDialogResource].push_back([](ScriptedWindow& w) {
    w.ChooseRadio(kDriveFirstRadio, kDriveFirstRadio, kDriveLastRadio);
    w.Press(kDriveNoFolderButton);
    EXPECT_EQ(w.TextOf(kDriveFirstFolder), "/");
    w.ChooseRadio(kDriveFirstRadio + 2, kDriveFirstRadio, kDriveLastRadio);
    w.Press(kDriveOk);
  });
  frame.Start();
  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_EQ(ThisRun().Dos.HostRootLetter(), 'C');
  EXPECT_EQ(ReadHostFile(home_ / "QRNDRIVE.MAP").find("C="), std::string::npos);
}

TEST_F(MainFrameTest, UnreadableDriveMapLinesAreReportedOnceBeforeTheCatalogIsOpened) {
  const fs::path disc = tmp_.path() / "disc";
  WriteDisc(disc);
  fs::create_directories(home_);
  tmp_.Write("home/QRNDRIVE.MAP", "# mine\nE=" + disc.string() + "\nnonsense\nB=/tmp\n\nF=relative\n");
  MainFrame& frame = Build(std::nullopt);
  ThisRun().Settings.DriveIndex = 2;  // as a settings file would give it
  frame.Start();
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_NE(ui_.messages[0].text.find("lines 3, 4, 6"), std::string::npos) << ui_.messages[0].text;
  EXPECT_TRUE(Store().IsCatalogOpen());
  frame.OnCommand(kCmdAddBrowseWindow);
  EXPECT_EQ(ui_.messages.size(), 1U);
}

// A refused image at start-up is told with its reason, then the program goes
// on as for a disc without an index: the retry message and RWSETDRIVE.
TEST_F(MainFrameTest, ARefusedImageAtStartUpIsToldWithItsReasonBeforeTheRetry) {
  struct Case {
    const char* name;
    bool fromCommandLine;
  } cases[] = {{"on the command line", true}, {"in the drive map", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    fs::create_directories(home_);
    const fs::path bad = tmp_.path() / "BAD.iso";
    tmp_.Write("BAD.iso", std::string(40000, 'x'));
    if (c.fromCommandLine) {
      fs::remove(home_ / "QRNDRIVE.MAP");
    } else {
      tmp_.Write("home/QRNDRIVE.MAP", "D=" + bad.string() + "\n");
    }
    ui_.modalScripts[kDriveDialogResource].push_back([](ScriptedWindow& w) { w.Press(kDriveCancel); });
    StartRun(c.fromCommandLine ? std::optional<fs::path>(bad) : std::nullopt);

    const auto texts = ui_.MessageTexts();
    ASSERT_GE(texts.size(), 2U);
    const std::string lead = "The disc for D: (" + bad.string() + ") was not used: ";
    EXPECT_EQ(texts[0].rfind(lead, 0), 0U) << texts[0];
    EXPECT_GT(texts[0].size(), lead.size()) << "no reason given";
    EXPECT_EQ(ui_.messages[0].caption, kMainFrameCaption);
    EXPECT_EQ(texts[1], kUnableToOpenCatalog);
    EXPECT_FALSE(ThisRun().Dos.DriveFolder('D'));
    EXPECT_FALSE(Store().IsCatalogOpen());
  }
}

// A refused image on the command line leaves the letter the drive map's disc.
TEST_F(MainFrameTest, ARefusedImageOnTheCommandLineKeepsTheDriveMapsDisc) {
  const fs::path disc = tmp_.path() / "disc";
  WriteDisc(disc);
  fs::create_directories(home_);
  tmp_.Write("home/QRNDRIVE.MAP", "D=" + disc.string() + "\n");
  tmp_.Write("BAD.iso", "not an image");
  StartRun(tmp_.path() / "BAD.iso");
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_NE(ui_.messages[0].text.find("BAD.iso) was not used: "), std::string::npos) << ui_.messages[0].text;
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), disc);
  EXPECT_TRUE(Store().IsCatalogOpen());
}

// quarnex IMAGE --index DIR: the index made apart from the image opens with
// it; an index folder without an index is told, and the disc stays.
TEST_F(MainFrameTest, AnImageOpensWithItsIndexFromElsewhere) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  const fs::path tree = tmp_.path() / "tree";
  const fs::path apart = tmp_.path() / "apart";
  WriteDisc(tree);
  fs::create_directories(apart);
  fs::rename(tree / "00INDEX", apart / "00INDEX");
  const fs::path iso = tmp_.path() / "disc.iso";
  ASSERT_EQ(MakeIso(tree, iso, IsoKind::JolietRockRidge), "");

  index_ = apart;
  StartRun(iso);
  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), iso);
  EXPECT_EQ(ThisRun().Dos.OverlayHostFolder('D'), apart / "00INDEX");
  EXPECT_EQ(Store().Paths().HyperIndex, "D:\\00INDEX\\0HYPERIN.DEX");

  index_ = tmp_.path() / "nothing";
  ui_.messages.clear();
  StartRun(iso);
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_EQ(ui_.messages[0].text, "The index " + index_->string() + " was not used: no such folder");
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), iso);
  EXPECT_FALSE(ThisRun().Dos.OverlayHostFolder('D'));
}

TEST_F(MainFrameTest, TheDiscOnTheHostRootsLetterMovesTheRootAndIsNoChangeOfSettings) {
  const fs::path disc = tmp_.path() / "disc";
  WriteDisc(disc);
  // A settings file that names C: as the CD-ROM letter.
  Build(std::nullopt);
  ThisRun().Settings.DriveIndex = 0;
  ASSERT_TRUE(SaveSettings(ThisRun().Settings, ThisRun().Dos, run_->Context().ProgramDosDirectory(), ui_));
  ui_.messages.clear();

  MainFrame& frame = StartRun(disc);
  EXPECT_EQ(ThisRun().Settings.DriveIndex, 0);
  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_EQ(ThisRun().Dos.DriveFolder('C'), disc);
  EXPECT_EQ(ThisRun().Dos.DriveFolder(ThisRun().Dos.HostRootLetter()), fs::path("/"));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(frame.CanClose());
  EXPECT_TRUE(ui_.messages.empty());  // no exit question
}

TEST_F(MainFrameTest, InformationBoxHasThreeParagraphs) {
  MainFrame& frame = Build(std::nullopt);
  frame.OnCommand(kCmdInformation);
  ASSERT_EQ(ui_.messages.size(), 1U);
  const MessageRequest& m = ui_.messages[0];
  EXPECT_EQ(m.caption, "Information");
  EXPECT_EQ(m.icon, MessageIcon::Information);
  EXPECT_EQ(m.buttons, MessageButtons::Ok);
  EXPECT_EQ(m.owner, kMainWindow);
  ASSERT_EQ(m.text.rfind("Quarnex v. 4.00\r\r", 0), 0U);
  const std::size_t second = m.text.find("\r\r", 17);
  ASSERT_NE(second, std::string::npos);
  EXPECT_GT(second, 17U);                                      // a second paragraph
  EXPECT_GT(m.text.size(), second + 2);                        // and a third
  EXPECT_EQ(m.text.find("\r\r", second + 2), std::string::npos);  // and no more
  EXPECT_EQ(m.text.find('\n'), std::string::npos);
}

TEST_F(MainFrameTest, HelpModeShowsHelpForEveryMenuCommandAndCarriesNoneOut) {
  const fs::path disc = tmp_.path() / "disc";
  WriteDisc(disc);
  struct Case {
    int command;
    std::optional<int> context;
  };
  const std::vector<Case> cases = {
      {101, 1}, {102, std::nullopt}, {103, std::nullopt}, {104, std::nullopt}, {105, std::nullopt}, {201, 2}, {401, 3},
      {404, 4}, {405, 5},
      {406, std::nullopt}, {402, 6}, {407, std::nullopt}, {408, std::nullopt}, {403, 7},
  };
  std::size_t menuCommands = 0;
  for (const MenuPopup& popup : MainMenu()) {
    for (const MenuItem& item : popup.items) menuCommands += item.command != 0 ? 1U : 0U;
  }
  ASSERT_EQ(cases.size(), menuCommands);

  for (const Case& c : cases) {
    ui_ = ScriptedUi{};
    MainFrame& frame = Build(disc);
    bool carried = false;
    frame.SetCommandHandler(c.command, [&carried] { carried = true; });
    EXPECT_FALSE(frame.OnKeyDown(FrameKey::F1, true)) << "Shift+F1 goes on to the default handling";
    ASSERT_TRUE(frame.HelpMode());
    frame.OnCommand(c.command);
    EXPECT_FALSE(carried) << c.command;
    EXPECT_FALSE(Store().IsCatalogOpen()) << c.command;
    EXPECT_TRUE(ui_.windows.empty()) << c.command;
    EXPECT_FALSE(fs::exists(ConfigFile())) << c.command;
    EXPECT_EQ(ui_.helpIndexCalls, 0) << c.command;
    if (c.context) {
      EXPECT_EQ(ui_.helpContexts, std::vector<int>{*c.context}) << c.command;
      EXPECT_TRUE(ui_.messages.empty()) << c.command;
      EXPECT_FALSE(frame.HelpMode()) << c.command;
    } else {
      EXPECT_TRUE(ui_.helpContexts.empty()) << c.command;
      ASSERT_EQ(ui_.messages.size(), 1U) << c.command;
      EXPECT_EQ(ui_.messages[0].text, "Help not available for Help Menu Item");
      EXPECT_EQ(ui_.messages[0].caption, "Help Example");
      EXPECT_TRUE(frame.HelpMode()) << c.command;
    }
  }
}

TEST_F(MainFrameTest, HelpModeKeysAndMenus) {
  MainFrame& frame = Build(std::nullopt);
  EXPECT_TRUE(frame.OnKeyDown(FrameKey::F1, false));
  EXPECT_EQ(ui_.helpIndexCalls, 1);
  EXPECT_FALSE(frame.HelpMode());
  EXPECT_FALSE(frame.OnKeyDown(FrameKey::Escape, false));  // nothing to end

  frame.OnKeyDown(FrameKey::F1, true);
  EXPECT_TRUE(frame.ShowsHelpCursor());
  EXPECT_TRUE(frame.OnKeyDown(FrameKey::Escape, false));
  EXPECT_FALSE(frame.HelpMode());
  EXPECT_FALSE(frame.ShowsHelpCursor());

  // F1 over an open menu: help mode on; without Shift the highlighted item is chosen.
  EXPECT_TRUE(frame.OnMenuHelpKey(false));
  EXPECT_TRUE(frame.HelpMode());
  frame.OnCommand(kCmdStatus);
  EXPECT_EQ(ui_.helpContexts, std::vector<int>{6});
  EXPECT_FALSE(frame.OnMenuHelpKey(true));
  EXPECT_TRUE(frame.HelpMode());

  // Command 102 outside help mode opens the index.
  frame.OnKeyDown(FrameKey::Escape, false);
  frame.OnCommand(kCmdHelp);
  EXPECT_EQ(ui_.helpIndexCalls, 2);
}

TEST_F(MainFrameTest, NonClientClicksInHelpMode) {
  struct Case {
    NonClientArea area;
    std::optional<int> context;
  };
  const std::vector<Case> cases = {
      {NonClientArea::Caption, 500},      {NonClientArea::MinimizeBox, 501},
      {NonClientArea::MaximizeBox, 502},  {NonClientArea::SystemMenu, 503},
      {NonClientArea::SizingBorder, 504}, {NonClientArea::Other, std::nullopt},
  };
  MainFrame& frame = Build(std::nullopt);
  for (const Case& c : cases) {
    ui_.helpContexts.clear();
    EXPECT_FALSE(frame.OnNonClientClick(c.area)) << "outside help mode the click is the window's";
    frame.OnKeyDown(FrameKey::F1, true);
    EXPECT_EQ(frame.OnNonClientClick(c.area), c.context.has_value());
    if (c.context) {
      EXPECT_EQ(ui_.helpContexts, std::vector<int>{*c.context});
      EXPECT_FALSE(frame.HelpMode());
    } else {
      EXPECT_TRUE(ui_.helpContexts.empty());
      EXPECT_TRUE(frame.HelpMode());  // the menu bar opens as usual
      frame.OnKeyDown(FrameKey::Escape, false);
    }
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(MainFrameTest, TwoStatusWindowsAreRefreshedWhenTheSecondChanges) {
  const fs::path disc = tmp_.path() / "disc";
  WriteDisc(disc);
  MainFrame& frame = StartRun(disc);
  frame.OnCommand(kCmdStatus);
  frame.OnCommand(kCmdStatus);
  const auto windows = ui_.OpenWindows(kStatusResource);
  ASSERT_EQ(windows.size(), 2U);
  ASSERT_EQ(frame.StatusWindows().size(), 2U);
  for (const ScriptedWindow* w : windows) {
    EXPECT_EQ(w->TextOf(kStatusHeapValue), std::to_string(MemoryBudget{}.freeMemory));
    EXPECT_EQ(w->TextOf(kStatusFileCacheSizeValue), "750");
    EXPECT_EQ(w->TextOf(kStatusRefCacheSizeValue), "750");
    EXPECT_EQ(w->textWrites, 6);
  }
  const std::time_t t = 1700000000;
  frame.OnMessageTaken(t);  // the first look at the clock: nothing has changed
  EXPECT_EQ(windows[0]->textWrites, 6);

  FileRecord rec;
  Store().ReadFileRecord(0, rec);
  Store().ReadFileRecord(0, rec);
  ThisRun().Memory = MemoryBudget{1000, 500};
  frame.OnMessageTaken(t);  // the same second: no refresh
  EXPECT_EQ(windows[0]->TextOf(kStatusHeapValue), std::to_string(MemoryBudget{}.freeMemory));
  frame.OnMessageTaken(t + 1);
  const CacheCounters c = Store().Counters();
  for (const ScriptedWindow* w : windows) {
    EXPECT_EQ(w->TextOf(kStatusHeapValue), "1000");
    EXPECT_EQ(w->TextOf(kStatusLargestValue), "500");
    EXPECT_EQ(w->TextOf(kStatusFileCacheHitsValue), std::to_string(c.FileHits) + "/" + std::to_string(c.FileMisses));
    EXPECT_EQ(w->TextOf(kStatusRefCacheHitsValue), std::to_string(c.RefHits) + "/" + std::to_string(c.RefMisses));
    EXPECT_EQ(w->textWrites, 12);
  }
  EXPECT_EQ(frame.StatusWindows()[0]->LastStatusSum(), frame.StatusWindows()[1]->LastStatusSum());

  // A new second with the same figures: the sum is the same, nothing is set.
  frame.OnMessageTaken(t + 2);
  EXPECT_EQ(windows[0]->textWrites, 12);

  // "Done" closes that window only.
  windows[0]->Press(kStatusDone);
  EXPECT_FALSE(windows[0]->open);
  EXPECT_TRUE(windows[1]->open);
  EXPECT_EQ(frame.StatusWindows().size(), 1U);
}

TEST_F(MainFrameTest, CancelAtTheExitQuestionKeepsEveryWindow) {
  MainFrame& frame = Build(std::nullopt);
  frame.OnCommand(kCmdStatus);
  frame.OnCommand(kCmdStatus);
  ui_.messageAnswers.push_back(kIdCancel);
  EXPECT_FALSE(frame.CanClose());
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_EQ(ui_.messages[0].text, "Save your Quarnex configuration ? ");
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(ui_.OpenWindows(kStatusResource).size(), 2U);
  EXPECT_EQ(ui_.helpQuits, 0);
  EXPECT_FALSE(fs::exists(ConfigFile()));

  ui_.messageAnswers.push_back(kIdYes);
  EXPECT_TRUE(frame.CanClose());
  EXPECT_EQ(fs::file_size(ConfigFile()), kSettingsFileSize);

  // The main window goes: status windows close with it, the help is told to quit.
  bool quitHookRan = false;
  frame.AddQuitHook([&] {
    quitHookRan = true;
    EXPECT_EQ(ui_.OpenWindows(kStatusResource).size(), 2U);  // waits end first
  });
  frame.OnDestroy();
  EXPECT_TRUE(quitHookRan);
  EXPECT_TRUE(ui_.OpenWindows(kStatusResource).empty());
  EXPECT_EQ(ui_.helpQuits, 1);
}

TEST_F(MainFrameTest, SaveOptionsWritesTheSettingsFile) {
  MainFrame& frame = Build(std::nullopt);
  frame.OnCommand(kCmdSaveOptions);
  EXPECT_EQ(fs::file_size(ConfigFile()), kSettingsFileSize);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Configuration file saved."});
}

TEST_F(MainFrameTest, GroupFileMissingOnALaterAddBrowseWindowAsksTheExitQuestionFirst) {
  const fs::path disc = tmp_.path() / "disc";
  for (const int answer : {kIdYes, kIdNo}) {
    fs::remove_all(disc);
    fs::remove(ConfigFile());
    fs::create_directories(disc);
    ui_ = ScriptedUi{};
    MainFrame& frame = StartRun(disc);  // no index yet: cancelled
    ASSERT_FALSE(Store().IsCatalogOpen());
    DiscDescription d = SmallDisc();
    d.OmitFiles = {"0CDDIR.GRP"};
    WriteDisc(disc, d);
    ui_.messages.clear();
    ui_.messageAnswers = {kIdOk, answer};
    try {
      frame.OnCommand(kCmdAddBrowseWindow);
      ADD_FAILURE() << "the program goes on";
    } catch (const ProgramEnded& ended) {
      EXPECT_EQ(ended.exitCode, 0);
    }
    ASSERT_EQ(ui_.messages.size(), answer == kIdYes ? 3U : 2U);
    EXPECT_EQ(ui_.messages[0].text.rfind("Group file (0CDDIR.GRP) missing.", 0), 0U);
    EXPECT_EQ(ui_.messages[1].text, "Save your Quarnex configuration ? ");
    EXPECT_EQ(ui_.messages[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(fs::exists(ConfigFile()), answer == kIdYes);
  }
}

TEST_F(MainFrameTest, FatalIoErrorShowsTheReportAndEndsWithItsCode) {
  try {
    ReportFatalIo(ui_, IoError{kIoDiskRead, "D:\\00INDEX\\0CDINDEX.DAT"});
    ADD_FAILURE() << "the program goes on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, kIoDiskRead);
  }
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_EQ(ui_.messages[0].text, "Runtime error 100: disk read error on D:\\00INDEX\\0CDINDEX.DAT");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Stop);
}

}  // namespace
}  // namespace quarnex::test

namespace quarnex::test {
namespace {

// Preferences' columns show in the open browse windows at once: the frame
// tells them after a command that changed BrowseColumns, and only then.
TEST_F(MainFrameTest, ACommandThatChangesTheColumnsHasTheOpenWindowsFollow) {
  MainFrame& frame = Build(std::nullopt);
  int follows = 0;
  frame.SetColumnsChanged([&follows] { ++follows; });
  struct Case {
    const char* what;
    std::uint16_t columns;
    int follows;
  } cases[] = {{"the CD-ROM Path column on", kColumnSize | kColumnDate | kColumnPath, 1},
               {"nothing changed", kColumnSize | kColumnDate | kColumnPath, 1},
               {"the date column off", kColumnSize | kColumnPath, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame.SetCommandHandler(kCmdPreferences, [this, &c] { ThisRun().Settings.BrowseColumns = c.columns; });
    frame.OnCommand(kCmdPreferences);
    EXPECT_EQ(follows, c.follows);
  }
  // In help mode the command is not carried out, so nothing follows.
  frame.SetCommandHandler(kCmdPreferences, [this] { ThisRun().Settings.BrowseColumns = 0; });
  ASSERT_FALSE(frame.OnKeyDown(FrameKey::F1, true));
  frame.OnCommand(kCmdPreferences);
  EXPECT_EQ(follows, 2);
}

}  // namespace
}  // namespace quarnex::test
