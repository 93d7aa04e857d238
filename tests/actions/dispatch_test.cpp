// The dispatch of action codes and the browse window's Action command, with
// recording doubles of the viewers and the external programs.
#include <gtest/gtest.h>

#include "actions/action_doubles.hpp"
#include "actions/archive_dialogs.hpp"

namespace quarnex::test {
namespace {

// Recorder collects the calls to viewers and external programs, and ui the messages and windows. A
// test performs an action on a file by name and then checks which of them received something.
class DispatchTest : public FileActionsDisc {
 protected:
  // \PICS\ holds one file of every kind; README has a text on the disc.
  void BuildKinds(int attrib = 23) {
    DiscDescription d;
    d.Attrib = attrib;
    const auto dir = d.AddDirectory("\\PICS\\");
    for (const char* name : {"PUSS.GIF", "SONG.VOC", "ANIM.FLI", "TUNE.MOD", "README", "ROLL.ROL", "CMF.CMF",
                             "PAGE.PS", "BELL.WAV", "LOGO.BMP", "SHOW.DL", "SHOW.GL", "PROG.PAS", "GAMES.ZIP"}) {
      FileSpec& f = d.AddFile(dir, name, 10);
      // Each file has its own text, so the content recorded with a call shows which file was
      // really read.
      f.Content = std::string("data of ") + name;
    }
    // Relies on GAMES.ZIP being the last name in the list above.
    d.Files.back().Members = {Member("A.TXT", 1)};
    FileSpec& noRef = d.AddFile(dir, "NOREF.ZIP", 5);
    noRef.WithRef = false;
    FileSpec& other = d.AddFile(dir, "OTHER.ZIP", 5);
    other.Members = {Member("B.TXT", 1)};
    // This first build is needed only to learn the ref number of GAMES.ZIP. The second one writes
    // the disc again with that number in OTHER.ZIP's record.
    Build(d);
    // OTHER.ZIP's RefNo names GAMES.ZIP's tree: the pair does not match.
    const std::int32_t gamesRef = built.RefOf({"GAMES.ZIP"});
    d.Files.back().RefNoOverride = gamesRef;
    Build(d);
    store.CloseCatalog();  // the switches are read when the catalog opens
    Open();
  }
  // An unknown name is reported as a failure, but the test goes on with file 0, so later failures
  // in the same test may only be a consequence.
  std::uint16_t No(const std::string& name) {
    for (std::int32_t i = 0; i < store.FileRecordCount(); ++i) {
      if (Rec(static_cast<std::uint16_t>(i)).Name == name) return static_cast<std::uint16_t>(i);
    }
    ADD_FAILURE() << name;
    return 0;
  }
  // Performs the action as a browse window without search hits would. The window number matters
  // where messages are owned by the calling window.
  void Act(const std::string& name, WindowId window = 7) {
    const std::uint16_t n = No(name);
    const std::vector<std::int32_t> hits;
    Actions().PerformBrowseAction(BrowseOrigin{window, hits}, n, Rec(n));
  }
};

// The pointer to member lets one loop change the settings entry that belongs to each file kind.
struct DisabledCase {
  const char* file;
  ViewerEntry Settings::*entry;
  const char* message;
};

// A command alone does not enable a kind; the External flag decides. Each case first runs with the
// command set and the flag clear, which gives only the message, and then with the flag set, which
// starts the same command without waiting. The message belongs to the main window, not to the
// browse window that asked.
TEST_F(DispatchTest, DisabledKindsSayWhereToEnableThemAndStartNothing) {
  BuildKinds();
  const DisabledCase cases[] = {
      {"TUNE.MOD", &Settings::ModPlayer,
       "The MOD player is disabled. You may enable an external player using the Options:Sound Players pull down "
       "menu."},
      {"ANIM.FLI", &Settings::FliViewer,
       "The FLI viewer is disabled. You may enable an external viewer using the Options:Viewers pull down menu."},
      {"ROLL.ROL", &Settings::RolPlayer,
       "The ROL player is disabled. You may enable an external player using the Options:Sound Players pull down "
       "menu."},
      {"CMF.CMF", &Settings::CmfPlayer,
       "The CMF player is disabled. You may enable an external player using the Options:Sound Players pull down "
       "menu."},
      {"PAGE.PS", &Settings::EpsViewer,
       "The EPS/PS viewer is disabled. You may enable an external viewer using the Options:Viewers pull down menu."},
      {"SHOW.DL", &Settings::DlViewer,
       "The DL viewer is disabled. You may enable an external viewer using the Options:Viewers pull down menu."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ui.messages.clear();
    recorder.calls.clear();
    (settings.*c.entry).Command.Assign("C:\\BIN\\PLAYER.EXE /X");  // kept, but not external
    Act(c.file);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(ui.messages[0].owner, kMainWindow);
    EXPECT_TRUE(recorder.calls.empty());

    // Enabled as external, the same file goes to the configured command.
    ui.messages.clear();
    (settings.*c.entry).External = 1;
    Act(c.file);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].what, "RunExternal");
    EXPECT_EQ(recorder.calls[0].command, "C:\\BIN\\PLAYER.EXE /X");
    EXPECT_EQ(recorder.calls[0].path, std::string("D:\\PICS\\") + c.file);
    EXPECT_FALSE(recorder.calls[0].wait);
  }
}

// These four kinds have a built-in viewer, so a clear External flag is no error for them. Setting
// the flag sends the same file to the configured command instead.
TEST_F(DispatchTest, InternalKindsGoToTheirViewerUnlessExternal) {
  BuildKinds();
  const struct {
    const char* file;
    ViewerEntry Settings::*entry;
    const char* handler;
  } cases[] = {{"PUSS.GIF", &Settings::GifViewer, "ViewGif"},
               {"SONG.VOC", &Settings::VocPlayer, "PlayVoc"},
               {"BELL.WAV", &Settings::WavPlayer, "PlayWav"},
               {"LOGO.BMP", &Settings::BmpViewer, "ViewBmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    recorder.calls.clear();
    Act(c.file);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].what, c.handler);
    EXPECT_EQ(recorder.calls[0].path, std::string("D:\\PICS\\") + c.file);
    EXPECT_EQ(recorder.calls[0].content, std::string("data of ") + c.file);

    recorder.calls.clear();
    (settings.*c.entry).External = 1;
    (settings.*c.entry).Command.Assign("C:\\VIEW.EXE");
    Act(c.file);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].what, "RunExternal");
    EXPECT_EQ(recorder.calls[0].command, "C:\\VIEW.EXE");
  }
  EXPECT_TRUE(ui.messages.empty());
}

// No settings entry is touched here. The player gets the path on the disc itself, not one in the
// copy directory, and is not waited for.
TEST_F(DispatchTest, GlFilesAlwaysGoToTheGlPlayerInTheirOwnFolder) {
  BuildKinds();
  Act("SHOW.GL");
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0], (Call{"PlayGlFile", "D:\\PICS\\SHOW.GL", "", false, "data of SHOW.GL"}));
}

// The table is compared in order, so adding, removing or moving a handler has to be matched in
// this list. Codes without a handler are also dispatched once, to show that they leave neither a
// call nor a message.
TEST_F(DispatchTest, CodeTableCoversEveryCodeAndUnknownCodesDoNothing) {
  BuildKinds();
  const std::vector<std::string> codes = {"1", "2", "3", "4", "6", "7", "8", "9", "A", "B", "C"};
  ASSERT_EQ(HandlerTable().size(), codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(ActionCodeText(HandlerTable()[i].code), codes[i]);
  // The codes the callers serve themselves have no handler here.
  for (const ActionKind code : {ActionKind::None, ActionKind::Read, ActionKind::ZipView}) {
    EXPECT_EQ(HandlerOf(code), nullptr) << ActionCodeText(code);
    Actions().DispatchActionCode(code, "D:\\PICS\\PUSS.GIF", true);
  }
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(ui.messages.empty());
  // Wait goes on to the runner as given.
  settings.GifViewer.External = 1;
  settings.GifViewer.Command.Assign("C:\\V.EXE");
  // Browse actions pass false for the wait argument, as the other tests show. Here it is true, and
  // it has to reach both an external command and the GL player.
  Actions().DispatchActionCode(ActionKind::ViewGif, "E:\\COPY\\0ZIPTEMP\\X.GIF", true);
  Actions().DispatchActionCode(ActionKind::PlayGL, "E:\\COPY\\0ZIPTEMP\\X.GL", true);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_TRUE(recorder.calls[0].wait);
  EXPECT_TRUE(recorder.calls[1].wait);
}

// Taking 4 from the attribute value removes Zipview support and taking 16 removes Read support,
// while 23 includes both. GAMES.ZIP has a valid tree, so its refusal comes from the missing
// support alone. These messages are owned by the calling window 7, unlike those about disabled
// viewers.
TEST_F(DispatchTest, BrowseActionMessages) {
  const struct {
    int attrib;
    const char* file;
    const char* text;
    const char* caption;
  } cases[] = {
      {23, "PROG.PAS", "I don't know what to do!", "I'm confused!"},
      {23 - 4, "GAMES.ZIP", "This CD-ROM does not support Zipview.", "Zipview Error"},
      {23, "NOREF.ZIP", "Error! A zipview is not present for this file!", "Zipview Error"},
      // RefNo names a tree that belongs to another file.
      {23, "OTHER.ZIP", "Error! A zipview is not present for this file!", "Zipview Error"},
      {23 - 16, "README", "This CD-ROM does not support Read.", "Read Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The disc is rebuilt for each case because the attribute value is part of it.
    BuildKinds(c.attrib);
    ui.messages.clear();
    Act(c.file, 7);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.text);
    EXPECT_EQ(ui.messages[0].caption, c.caption);
    EXPECT_EQ(ui.messages[0].owner, 7);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(ui.windows.empty());
  }
}

TEST_F(DispatchTest, ReadOpensTheFilesOwnPath) {
  BuildKinds();
  Act("README");
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0], (Call{"OpenTextReader", "D:\\PICS\\README", "", false, "data of README"}));
}

// The program's CD-ROM letter set to another while this disc is open (for
// another disc): the disc's files are still read on the letter its catalog
// was opened on.
TEST_F(DispatchTest, ActionsReadTheLetterTheCatalogWasOpenedOn) {
  BuildKinds();
  // Changed after BuildKinds, which has already opened the catalog on D:, so the path must keep
  // that letter.
  settings.DriveIndex = 2;  // E:
  Act("README");
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0], (Call{"OpenTextReader", "D:\\PICS\\README", "", false, "data of README"}));
}

// A zipview needs a matching ref record, but reading a file needs only its directory and name. The
// check for RefNo 0 makes sure that the file really lacks one.
TEST_F(DispatchTest, ReadWithoutRefRecordStillReadsTheFile) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\DOCS\\");
  FileSpec& f = d.AddFile(dir, "NOTES", 4);
  f.WithRef = false;
  f.Content = "text";
  Build(d);
  Open();
  ASSERT_EQ(Rec(0).RefNo, 0);
  Actions().PerformBrowseAction(BrowseOrigin{3, {}}, 0, Rec(0));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].path, "D:\\DOCS\\NOTES");
  EXPECT_EQ(recorder.calls[0].content, "text");
}

// The copy path is checked even for a file that is read directly from the disc. In the second half
// the path is valid again, but README has been deleted after the catalog was opened, so its record
// is still found and only opening the file fails.
TEST_F(DispatchTest, ReadNeedsTheCopyPathAndAReadableFile) {
  BuildKinds();
  settings.CopyPath.Assign("E:\\NOWHERE\\");
  Act("README");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Copy path is invalid.");
  EXPECT_EQ(ui.messages[0].caption, "Error.");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(ui.messages[0].owner, kMainWindow);

  settings.CopyPath.Assign("E:\\COPY\\");
  std::filesystem::remove(disc.path() / "PICS" / "README");
  ui.messages.clear();
  Act("README");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot open archive file!");
  EXPECT_EQ(ui.messages[0].caption, "Read Error");
  EXPECT_TRUE(recorder.calls.empty());
}

// The hits of the browse list have to reach the listing, where they put the star before A.TXT. The
// contents window is owned by the main window although the action came from window 7.
TEST_F(DispatchTest, ZipOpensItsContentsWithTheBrowseListsHits) {
  BuildKinds();
  const std::uint16_t n = No("GAMES.ZIP");
  const std::int32_t member = built.RefOf({"GAMES.ZIP", "A.TXT"});
  const std::vector<std::int32_t> hits = {0, member};
  Actions().PerformBrowseAction(BrowseOrigin{7, hits}, n, Rec(n));
  const auto open = ui.OpenWindows(ResourceId::RwZipView);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->request.owner, kMainWindow);
  EXPECT_EQ(open[0]->caption, "Archive Contents: GAMES.ZIP");
  EXPECT_EQ(open[0]->items[kArchiveList][2], " * A.TXT                  1  01/15/93 12:05:30");
}

}  // namespace
}  // namespace quarnex::test
