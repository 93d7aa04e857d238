// Open Disc..., the recent discs and the last disc at start: the discs a
// person opens from the Quarnex menu, checked before the present one goes,
// and the small history file that remembers them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_frame_fixture.hpp"
#include "shell/disc_history.hpp"
#include "shell/drive_letter_dialog.hpp"
#include "shell/index_disc.hpp"
#include "shell/main_menu.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// A disc of other files than SmallDisc's, to tell which one the catalog reads.
DiscDescription OtherDisc() {
  DiscDescription d;
  const std::uint16_t sounds = d.AddDirectory("\\SOUNDS\\");
  d.AddFile(sounds, "BEEP.WAV", 700, 0x1A672C5E, "A short beep");
  d.AddMainCategory("SOUNDS");
  d.AddSubCategory(sounds, "Effects");
  return d;
}

class OpenDiscTest : public MainFrameTest {
 protected:
  // A run whose browse windows are counted and whose disc windows are
  // closed by the test's own hooks.
  MainFrame& Started(std::optional<fs::path> disc) {
    MainFrame& frame = Build(std::move(disc));
    frame.SetBrowseWindowFactory([this] { ++browseWindows; });
    frame.SetDiscWindows([this] { return busy; }, [this] { ++discWindowsClosed; });
    frame.Start();
    return frame;
  }

  std::string FirstFileName() {
    FileRecord file;
    Store().ReadFileRecord(0, file);
    return file.Name;
  }

  // The start folders the Open Disc chooser was given, in order.
  std::vector<std::string> ChooserStarts() const {
    std::vector<std::string> starts;
    for (const DialogRecord& d : ui_.dialogs) {
      if (d.resource == std::string("PICKFOLDER:") + kOpenDiscCaption) starts.push_back(d.fields.at(0));
    }
    return starts;
  }

  int browseWindows = 0;
  int discWindowsClosed = 0;
  bool busy = false;
};

TEST_F(OpenDiscTest, WithNoDiscOpenDiscOpensTheChosenFolderAndTheNextStartOpensItAgain) {
  const fs::path disc = tmp_.path() / "discs" / "SHAREWARE";
  WriteDisc(disc);
  MainFrame& frame = Started(std::nullopt);
  // No disc: the retry message, the letter dialog (left with Esc) and no browse window.
  ASSERT_EQ(ui_.MessageTexts(), std::vector<std::string>{kUnableToOpenCatalog});
  EXPECT_EQ(browseWindows, 0);

  ui_.messages.clear();
  ui_.folderAnswers.push_back(disc);
  frame.OnCommand(kCmdOpenDisc);
  EXPECT_EQ(ChooserStarts(), std::vector<std::string>{(tmp_.path() / "user").string()});
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), disc);
  EXPECT_EQ(browseWindows, 1);
  EXPECT_EQ(frame.RecentDiscs(), std::vector<fs::path>{disc});
  // The disc is for this run: no change of settings, no drive-map line.
  EXPECT_FALSE(fs::exists(ConfigFile()));
  EXPECT_FALSE(fs::exists(home_ / "QRNDRIVE.MAP"));
  const std::string history = ReadHostFile(home_ / "QRNDISCS.LST");
  EXPECT_NE(history.find("folder=" + disc.parent_path().string() + "\n"), std::string::npos) << history;
  EXPECT_NE(history.find("disc=" + disc.string() + "\n"), std::string::npos) << history;

  // Without a DISC, the next start opens it at once.
  ui_ = ScriptedUi{};
  browseWindows = 0;
  MainFrame& next = Started(std::nullopt);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_EQ(browseWindows, 1);
  // The chooser starts in the folder it showed last.
  EXPECT_EQ(next.OpenDiscStartFolder(), disc.parent_path());
  next.OnCommand(kCmdOpenDisc);  // cancelled
  EXPECT_EQ(ChooserStarts(), std::vector<std::string>{disc.parent_path().string()});
  EXPECT_TRUE(Store().IsCatalogOpen());
}

TEST_F(OpenDiscTest, AnotherDiscClosesThePresentDiscsWindowsAndItsRecordsAreReadAnew) {
  const fs::path first = tmp_.path() / "first";
  const fs::path second = tmp_.path() / "second";
  WriteDisc(first);
  WriteDisc(second, OtherDisc());
  MainFrame& frame = Started(first);
  ASSERT_TRUE(Store().IsCatalogOpen());
  ASSERT_EQ(FirstFileName(), "PLAY.ZIP");
  const auto generation = Store().DiscGeneration();

  EXPECT_EQ(frame.OpenDisc(second), DiscOpening::Opened);
  EXPECT_EQ(discWindowsClosed, 1);
  EXPECT_EQ(browseWindows, 2);
  EXPECT_TRUE(Store().IsCatalogOpen());
  EXPECT_EQ(FirstFileName(), "BEEP.WAV");  // not the first disc's record from the cache
  EXPECT_GT(Store().DiscGeneration(), generation);
  EXPECT_EQ(frame.RecentDiscs(), (std::vector<fs::path>{second, first}));
}

// A disc that cannot be opened is told, and the present one stays as it was.
TEST_F(OpenDiscTest, ADiscThatCannotBeOpenedLeavesThePresentDiscAndItsWindows) {
  const fs::path present = tmp_.path() / "present";
  WriteDisc(present);
  const fs::path noGroup = tmp_.path() / "nogroup";
  WriteDisc(noGroup);
  fs::remove(noGroup / "00INDEX" / "0CDDIR.GRP");
  fs::create_directories(tmp_.path() / "plain folder");
  tmp_.Write("BAD.iso", std::string(40000, 'x'));
  struct Case {
    const char* what;
    fs::path disc;
    DiscOpening result;
    std::string textStart;
  } cases[] = {
      {"no such folder", tmp_.path() / "missing", DiscOpening::NotFound, "There is no folder or disc image "},
      // Asked whether to index it; the indexing window, left with Esc, ends it.
      {"a folder without an index", tmp_.path() / "plain folder", DiscOpening::NoIndex, kNoIndexQuestion},
      // Opening it would end the program ("Group file (0CDDIR.GRP) missing").
      {"an index without its group file", noGroup, DiscOpening::NoIndex, noGroup.string() + " has no disc index"},
      {"an image that is none", tmp_.path() / "BAD.iso", DiscOpening::Refused,
       "The disc for D: (" + (tmp_.path() / "BAD.iso").string() + ") was not used: "},
  };
  MainFrame& frame = Started(present);
  ASSERT_TRUE(Store().IsCatalogOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    EXPECT_EQ(frame.OpenDisc(c.disc), c.result);
    ASSERT_EQ(ui_.messages.size(), 1U);
    EXPECT_EQ(ui_.messages[0].text.rfind(c.textStart, 0), 0U) << ui_.messages[0].text;
    EXPECT_EQ(ui_.messages[0].caption, kOpenDiscCaption);
    EXPECT_EQ(discWindowsClosed, 0);
    EXPECT_EQ(browseWindows, 1);
    EXPECT_TRUE(Store().IsCatalogOpen());
    EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), present);
    EXPECT_EQ(FirstFileName(), "PLAY.ZIP");
    EXPECT_EQ(frame.RecentDiscs(), std::vector<fs::path>{present});
  }
}

// While a dialog of the present disc is open or one of its programs is
// waited for, its windows cannot go: nothing is asked and nothing changes.
TEST_F(OpenDiscTest, WhileThePresentDiscIsBusyNoOtherDiscIsOpened) {
  const fs::path present = tmp_.path() / "present";
  const fs::path other = tmp_.path() / "other";
  WriteDisc(present);
  WriteDisc(other, OtherDisc());
  MainFrame& frame = Started(present);
  busy = true;
  ui_.messages.clear();
  ui_.folderAnswers.push_back(other);
  frame.OnCommand(kCmdOpenDisc);
  EXPECT_TRUE(ChooserStarts().empty());
  EXPECT_EQ(frame.OpenDisc(other), DiscOpening::Busy);
  EXPECT_EQ(ui_.MessageTexts(), (std::vector<std::string>{kDiscWindowsBusyText, kDiscWindowsBusyText}));
  EXPECT_EQ(discWindowsClosed, 0);
  EXPECT_EQ(FirstFileName(), "PLAY.ZIP");

  busy = false;
  ui_.messages.clear();
  frame.OnCommand(kCmdOpenDisc);
  EXPECT_EQ(ChooserStarts().size(), 1U);
  EXPECT_EQ(FirstFileName(), "BEEP.WAV");
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(OpenDiscTest, TheRecentDiscsAreTheLastFiveOpenedAndEachCommandOpensOne) {
  std::vector<fs::path> discs;
  for (int i = 0; i < 7; ++i) {
    discs.push_back(tmp_.path() / ("disc" + std::to_string(i)));
    WriteDisc(discs.back(), i % 2 == 0 ? SmallDisc() : OtherDisc());
  }
  MainFrame& frame = Started(discs[0]);
  for (int i = 1; i < 7; ++i) ASSERT_EQ(frame.OpenDisc(discs[static_cast<std::size_t>(i)]), DiscOpening::Opened);
  EXPECT_EQ(frame.RecentDiscs(), (std::vector<fs::path>{discs[6], discs[5], discs[4], discs[3], discs[2]}));

  // The fourth entry (disc3, one of OtherDisc) comes to the top.
  frame.OnCommand(kCmdRecentDiscFirst + 3);
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), discs[3]);
  EXPECT_EQ(FirstFileName(), "BEEP.WAV");
  EXPECT_EQ(frame.RecentDiscs(), (std::vector<fs::path>{discs[3], discs[6], discs[5], discs[4], discs[2]}));
  // Reopening the disc that is open reads it afresh, and the list stays.
  frame.OnCommand(kCmdRecentDiscFirst);
  EXPECT_EQ(frame.RecentDiscs().front(), discs[3]);
  EXPECT_TRUE(Store().IsCatalogOpen());

  // A disc that has gone is told and taken off the list.
  fs::remove_all(discs[2]);
  ui_.messages.clear();
  frame.OnCommand(kCmdRecentDiscFirst + 4);
  ASSERT_EQ(ui_.messages.size(), 1U);
  EXPECT_EQ(ui_.messages[0].text, "There is no folder or disc image " + discs[2].string() + ".");
  EXPECT_EQ(frame.RecentDiscs(), (std::vector<fs::path>{discs[3], discs[6], discs[5], discs[4]}));
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), discs[3]);
  // A command past the list does nothing.
  ui_.messages.clear();
  frame.OnCommand(kCmdRecentDiscFirst + 4);
  EXPECT_TRUE(ui_.messages.empty());

  // In help mode a recent disc is not opened.
  ASSERT_FALSE(frame.OnKeyDown(FrameKey::F1, true));
  frame.OnCommand(kCmdRecentDiscFirst + 1);
  EXPECT_EQ(ThisRun().Dos.DriveFolder('D'), discs[3]);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Help not available for Help Menu Item"});
}

// The last disc comes back at start only while it is there; a DISC on the
// command line wins over it.
TEST_F(OpenDiscTest, TheLastDiscAtStart) {
  const fs::path last = tmp_.path() / "last";
  const fs::path given = tmp_.path() / "given";
  WriteDisc(last);
  WriteDisc(given, OtherDisc());
  Started(last);
  ASSERT_EQ(LoadDiscHistory(home_ / "QRNDISCS.LST").recentDiscs, std::vector<fs::path>{last});

  Started(given);
  EXPECT_EQ(FirstFileName(), "BEEP.WAV");
  Started(last);

  fs::rename(last, tmp_.path() / "unmounted");
  ui_ = ScriptedUi{};
  Started(std::nullopt);
  EXPECT_FALSE(Store().IsCatalogOpen());
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{kUnableToOpenCatalog});
  // The letter dialog was left with Esc; the list keeps the disc for when it is back.
  EXPECT_EQ(LoadDiscHistory(home_ / "QRNDISCS.LST").recentDiscs, (std::vector<fs::path>{last, given}));
}

TEST(DiscHistoryTest, TheFileKeepsTheFolderAndTheDiscsInOrder) {
  const DiscHistory parsed = ParseDiscHistory(
      "# a comment\n"
      "folder=/home/me/discs\n"
      "disc=/home/me/discs/a.iso\r\n"
      "disc = /media/cdrom/\n"
      "disc=relative/path\n"  // only absolute paths name one place
      "disc=/home/me/discs/a.iso\n"
      "nonsense\n"
      "disc=/d\ndisc=/e\ndisc=/f\ndisc=/g\n");
  EXPECT_EQ(parsed.lastFolder, fs::path("/home/me/discs"));
  EXPECT_EQ(parsed.recentDiscs,
            (std::vector<fs::path>{"/home/me/discs/a.iso", "/media/cdrom/", "/d", "/e", "/f"}));

  TempDir tmp;
  const fs::path file = tmp.path() / "QRNDISCS.LST";
  DiscHistory history;
  EXPECT_TRUE(LoadDiscHistory(file).recentDiscs.empty());  // no file yet
  history.lastFolder = "/home/me";
  history.Remember("/x/one");
  history.Remember("/x/two");
  history.Remember("/x/one");
  history.Remember("/x/line\nbreak");  // would split its line: not kept
  ASSERT_TRUE(SaveDiscHistory(file, history));
  const DiscHistory loaded = LoadDiscHistory(file);
  EXPECT_EQ(loaded.lastFolder, fs::path("/home/me"));
  EXPECT_EQ(loaded.recentDiscs, (std::vector<fs::path>{"/x/one", "/x/two"}));
  EXPECT_FALSE(SaveDiscHistory(tmp.path() / "no such folder" / "QRNDISCS.LST", history));
}

}  // namespace
}  // namespace quarnex::test
