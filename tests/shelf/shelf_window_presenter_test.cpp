// The shelf window's flow through the scripted seam: its window opens once
// through the seam, it reads the shelf whenever it comes back, and its
// searches and names come from a work that the test runs in its own thread
// of control, as the GUI thread would get them.
#include <gtest/gtest.h>

#include "catalog/catalog_test_disc.hpp"
#include "shelf/shelf_window_presenter.hpp"
#include "support/scripted_ui.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// The work as the program's runner does it, but only when the test says.
class StepWork : public ShelfWork {
 public:
  ShelfWorkListener* listener = nullptr;
  std::vector<std::vector<ShelfDisc>> searches;
  std::vector<std::string> searchTexts;
  std::vector<std::vector<ShelfDisc>> nameReads;
  int cancels = 0;
  bool searching = false;

  void SetListener(ShelfWorkListener* l) override { listener = l; }
  void Search(std::vector<ShelfDisc> discs, ShelfSearchKind kind, std::string text) override {
    searches.push_back(std::move(discs));
    searchTexts.push_back(text);
    kind_ = kind;
    searching = true;
  }
  void Cancel() override { ++cancels; }
  bool IsSearching() const override { return searching; }
  void ReadNames(std::vector<ShelfDisc> discs) override { nameReads.push_back(std::move(discs)); }

  // The last search, disc by disc; `discs` of them answered (all: -1).
  void RunSearch(int discs = -1) {
    const std::vector<ShelfDisc>& list = searches.back();
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count && (discs < 0 || i < discs); ++i) {
      ShelfDiscAnswer answer;
      if (ShelfDiscSession* session = sessions_.For(list[static_cast<std::size_t>(i)], &answer)) {
        answer = session->Search(kind_, searchTexts.back());
      }
      listener->OnDiscAnswered(i, count, answer);
    }
    searching = false;
    listener->OnSearchFinished(discs >= 0 && discs < count);
  }

  // The names of the last reading, disc by disc.
  void ReadAllNames() {
    const std::vector<ShelfDisc> list = nameReads.back();
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string problem;
      ShelfNameIndex one;
      auto session = ShelfDiscSession::Open(list[i], &problem);
      ASSERT_NE(session, nullptr) << problem;
      one.AddDisc(i, session->Run().Catalog);
      listener->OnNamesRead(static_cast<int>(i + 1), static_cast<int>(list.size()), std::move(one));
    }
  }

 private:
  ShelfSearchKind kind_ = ShelfSearchKind::FileFind;
  ShelfSessions sessions_;
};

struct Opened {
  std::string location;
  ShelfSearchKind kind = ShelfSearchKind::FileFind;
  std::string text;
  int recNo = -2;
};

class ShelfPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuiltIndex built;
    ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), Place("ALPHA"), &built)));
    DiscDescription beta = SmallDisc();
    beta.AddFile(0, "PACMAN.ZIP", 77, 0x1A672C5E, "Eat the dots");
    ASSERT_TRUE(Succeeded(WriteDisc(beta, Place("BETA"), &built)));
    shelf.AddOrUpdate({Place("BETA"), "BETA", "GAMES, UTILITIES", 4, ""});
    shelf.AddOrUpdate({Place("ALPHA"), "ALPHA", "GAMES, UTILITIES", 3, ""});
    shelf.AddOrUpdate({Place("GONE"), "GONE", "", 9, ""});
    WriteTheShelf();
  }

  std::string Place(const std::string& name) const { return (root.path() / name).string(); }
  fs::path File() const { return ShelfFile(root.path()); }
  void WriteTheShelf() {
    std::string error;
    ASSERT_TRUE(WriteShelf(File(), shelf, &error)) << error;
  }

  ShelfActions Actions() {
    ShelfActions actions;
    actions.openDisc = [this](const ShelfDisc& d) { openedDiscs.push_back(d.Location); };
    actions.openResult = [this](const ShelfDisc& d, ShelfSearchKind kind, const std::string& text, int recNo) {
      opened = {d.Location, kind, text, recNo};
    };
    actions.addDiscs = [this](const std::vector<std::string>& paths) {
      added.insert(added.end(), paths.begin(), paths.end());
      return addProblems;
    };
    return actions;
  }

  static std::vector<std::string> Lines(const ShelfWindowPresenter& p) {
    std::vector<std::string> lines;
    for (const ShelfResultLine& line : p.Results()) lines.push_back(line.Label + line.Text);
    return lines;
  }
  static std::vector<std::string> Labels(const std::vector<ShelfDisc>& discs) {
    std::vector<std::string> labels;
    for (const ShelfDisc& d : discs) labels.push_back(d.Label);
    return labels;
  }
  ScriptedWindow* TheWindow() const {
    const auto open = ui.OpenWindows(ResourceId::ShelfWindow);
    return open.size() == 1 ? open.front() : nullptr;
  }

  TempDir root;
  Shelf shelf;
  ScriptedUi ui;
  StepWork work;
  Opened opened;
  std::vector<std::string> openedDiscs;
  std::vector<std::string> added;
  std::vector<std::string> addProblems;
};

TEST_F(ShelfPresenterTest, OneWindowThroughTheSeamThatReadsTheShelfWheneverItComesBack) {
  ShelfWindowPresenter presenter(ui, work, File(), Actions());
  // Nothing is read before the window is asked for.
  EXPECT_TRUE(presenter.Discs().empty());
  EXPECT_TRUE(work.nameReads.empty());

  presenter.Show();
  ScriptedWindow* window = TheWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->caption, kShelfCaption);
  EXPECT_EQ(presenter.Self(), window->Id());
  EXPECT_EQ(Labels(presenter.Discs()), (std::vector<std::string>{"BETA", "ALPHA", "GONE"}));
  EXPECT_EQ(presenter.Status(), "3 discs on the shelf");
  // The names of the discs that are there are read once the window is open.
  ASSERT_EQ(work.nameReads.size(), 1U);
  EXPECT_EQ(Labels(work.nameReads[0]), (std::vector<std::string>{"BETA", "ALPHA"}));

  // Asked for again: the same window, the shelf read afresh.
  shelf.Remove(Place("GONE"));
  WriteTheShelf();
  presenter.Show();
  EXPECT_EQ(ui.OpenWindows(ResourceId::ShelfWindow).size(), 1U);
  EXPECT_EQ(presenter.Status(), "2 discs on the shelf");
  EXPECT_EQ(work.nameReads.size(), 1U) << "the same discs are there: their names stay";

  // A disc added elsewhere shows when the window is activated, and its
  // names are read with the others'.
  BuiltIndex built;
  ASSERT_TRUE(Succeeded(WriteDisc(SmallDisc(), Place("GAMMA"), &built)));
  shelf.AddOrUpdate({Place("GAMMA"), "GAMMA", "", 3, ""});
  WriteTheShelf();
  presenter.OnActivated();
  EXPECT_EQ(Labels(presenter.Discs()), (std::vector<std::string>{"BETA", "ALPHA", "GAMMA"}));
  ASSERT_EQ(work.nameReads.size(), 2U);
  EXPECT_EQ(Labels(work.nameReads[1]), (std::vector<std::string>{"BETA", "ALPHA", "GAMMA"}));
  EXPECT_FALSE(presenter.NamesReady());

  // Esc closes it; Show opens a new one.
  window->Press(kIdCancel);
  EXPECT_FALSE(window->open);
  EXPECT_FALSE(presenter.IsOpen());
  presenter.Show();
  EXPECT_EQ(ui.OpenWindows(ResourceId::ShelfWindow).size(), 1U);
  EXPECT_EQ(ui.windows.size(), 2U);
}

TEST_F(ShelfPresenterTest, FindAsYouTypeListsNamesUnderEachDiscAndOpensThemAsFileFind) {
  ShelfWindowPresenter presenter(ui, work, File(), Actions());
  presenter.Show();
  // Typed before the names are in: nothing yet, and a note that they come.
  presenter.OnFindTyped("pla");
  EXPECT_TRUE(presenter.Results().empty());
  EXPECT_EQ(presenter.Status(), "0 names found (reading the names of disc 1 of 2...)");
  // They show as they come in.
  work.ReadAllNames();
  EXPECT_TRUE(presenter.NamesReady());
  EXPECT_EQ(Lines(presenter), (std::vector<std::string>{"BETA", "PLAY.ZIP", "ALPHA", "PLAY.ZIP"}));
  EXPECT_EQ(presenter.Status(), "2 names found");

  presenter.OnFindTyped(" pac ");
  EXPECT_EQ(Lines(presenter), (std::vector<std::string>{"BETA", "PACMAN.ZIP"}));
  presenter.OnOpenResult(1);
  EXPECT_EQ(opened.location, Place("BETA"));
  EXPECT_EQ(opened.kind, ShelfSearchKind::FileFind);
  EXPECT_EQ(opened.text, "PACMAN.ZIP");
  EXPECT_EQ(opened.recNo, 3);
  // A disc's heading: File Find for what was typed, no line chosen.
  presenter.OnOpenResult(0);
  EXPECT_EQ(opened.text, "pac");
  EXPECT_EQ(opened.recNo, -1);

  presenter.OnFindTyped("");
  EXPECT_TRUE(presenter.Results().empty());
  EXPECT_EQ(presenter.Status(), "");
}

TEST_F(ShelfPresenterTest, ASearchListsEachDiscsAnswerAndOpensItsHitsOnTheirDisc) {
  ShelfWindowPresenter presenter(ui, work, File(), Actions());
  presenter.Show();
  presenter.OnSearch(ShelfSearchKind::HyperSearch, "   ");
  EXPECT_TRUE(work.searches.empty()) << "nothing to search for";

  presenter.OnSearch(ShelfSearchKind::HyperSearch, " DEFRAG OR DOTS ");
  ASSERT_EQ(work.searches.size(), 1U);
  EXPECT_EQ(Labels(work.searches[0]), (std::vector<std::string>{"BETA", "ALPHA"})) << "the reachable discs";
  EXPECT_EQ(work.searchTexts[0], "DEFRAG OR DOTS");
  EXPECT_TRUE(presenter.IsSearching());
  EXPECT_EQ(presenter.Status(), "Searching disc 1 of 2...");
  // Esc while it runs stops the search, not the window.
  TheWindow()->Press(kIdCancel);
  EXPECT_EQ(work.cancels, 1);
  ASSERT_NE(TheWindow(), nullptr);

  work.RunSearch();
  const std::vector<std::string> lines = Lines(presenter);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0], "BETA");
  EXPECT_EQ(lines[1].rfind(" DEFRAG.EXE", 0), 0U) << lines[1];
  EXPECT_EQ(lines[2].rfind(" PACMAN.ZIP", 0), 0U) << lines[2];
  EXPECT_EQ(lines[3], "ALPHA: Word not in hyperindex \"DOTS\".");
  EXPECT_TRUE(presenter.Results()[0].Heading);
  EXPECT_FALSE(presenter.Results()[1].Heading);
  EXPECT_FALSE(presenter.IsSearching());
  EXPECT_EQ(presenter.ChosenResult(), 1) << "the first hit, for Enter";
  EXPECT_EQ(presenter.Status(), "2 files found on 2 discs");

  presenter.OnOpenResult(2);
  EXPECT_EQ(opened.location, Place("BETA"));
  EXPECT_EQ(opened.kind, ShelfSearchKind::HyperSearch);
  EXPECT_EQ(opened.text, "DEFRAG OR DOTS");
  EXPECT_EQ(opened.recNo, 3);

  // A search cancelled after its first disc says so.
  presenter.OnSearch(ShelfSearchKind::FileFind, "*.ZIP");
  presenter.OnCancelSearch();
  EXPECT_EQ(presenter.Status(), "Cancelling after this disc...");
  work.RunSearch(1);
  EXPECT_EQ(presenter.Status(), "Search cancelled: 3 files found on the discs searched");
}

TEST_F(ShelfPresenterTest, AClosedWindowComesBackWithWhatItShowedAndWhatCameInMeanwhile) {
  ShelfWindowPresenter presenter(ui, work, File(), Actions());
  presenter.Show();
  presenter.OnSearch(ShelfSearchKind::FileFind, "DEFRAG.EXE");
  presenter.Close();
  EXPECT_FALSE(presenter.IsOpen());
  // The search goes on without a window.
  work.RunSearch();
  presenter.Show();
  ASSERT_NE(TheWindow(), nullptr);
  const std::vector<std::string> lines = Lines(presenter);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0], "BETA");
  EXPECT_EQ(lines[2], "ALPHA");
  EXPECT_EQ(presenter.ChosenResult(), 1);
  presenter.OnOpenResult(3);
  EXPECT_EQ(opened.location, Place("ALPHA"));
  EXPECT_EQ(opened.recNo, 2);
}

TEST_F(ShelfPresenterTest, DiscsOpenAddAndGoThroughTheSeamsDialogsAndMessages) {
  ShelfWindowPresenter presenter(ui, work, File(), Actions());
  presenter.Show();
  const WindowId self = presenter.Self();

  // A disc that is not there is a message over the window; one that is opens.
  presenter.OnOpenDisc(2);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, Place("GONE") + " is not reachable now.");
  EXPECT_EQ(ui.messages[0].caption, kShelfCaption);
  EXPECT_TRUE(ui.messages[0].hostText);
  EXPECT_EQ(ui.messages[0].owner, self);
  EXPECT_TRUE(openedDiscs.empty());
  presenter.OnOpenDisc(1);
  EXPECT_EQ(openedDiscs, (std::vector<std::string>{Place("ALPHA")}));

  // Add Discs asks for image files, Add Folder for a folder; nothing chosen adds nothing.
  ui.filesAnswers.push_back({root.path() / "ONE.iso", root.path() / "TWO.cue"});
  addProblems = {"TWO.cue: no such file"};
  presenter.OnAddDiscs(false);
  presenter.OnAddDiscs(true);
  ASSERT_EQ(ui.dialogs.size(), 2U);
  EXPECT_EQ(ui.dialogs[0].resource, "PICKFILES:Add Disc Images");
  EXPECT_EQ(ui.dialogs[0].owner, self);
  EXPECT_EQ(ui.dialogs[1].resource, "PICKFOLDER:Add a Disc Folder or a Folder of Images");
  EXPECT_EQ(added, (std::vector<std::string>{(root.path() / "ONE.iso").string(), (root.path() / "TWO.cue").string()}));
  ASSERT_EQ(ui.messages.size(), 2U);
  EXPECT_EQ(ui.messages[1].text, "TWO.cue: no such file");
  EXPECT_EQ(ui.messages[1].icon, MessageIcon::Exclamation);

  // Remove from Shelf rewrites the file without them.
  presenter.OnRemoveDiscs({0, 2});
  EXPECT_EQ(Labels(presenter.Discs()), (std::vector<std::string>{"ALPHA"}));
  EXPECT_EQ(Labels(ReadShelf(File()).Contents.Discs), (std::vector<std::string>{"ALPHA"}));
  EXPECT_EQ(presenter.Status(), "1 disc on the shelf");
}

TEST_F(ShelfPresenterTest, DroppedDiscsGoOnTheShelfAndShowIt) {
  ShelfWindowPresenter presenter(ui, work, File(), Actions());
  addProblems = {"first problem", "second problem"};
  presenter.AddDroppedDiscs({Place("NEW")});
  EXPECT_EQ(added, (std::vector<std::string>{Place("NEW")}));
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, "first problem\nsecond problem");
  EXPECT_EQ(ui.messages[0].owner, kMainWindow) << "no shelf window yet";
  EXPECT_NE(TheWindow(), nullptr);
}

TEST_F(ShelfPresenterTest, AShelfWithoutAReachableDiscSaysSo) {
  shelf.Remove(Place("ALPHA"));
  shelf.Remove(Place("BETA"));
  WriteTheShelf();
  ShelfWindowPresenter presenter(ui, work, File(), Actions());
  presenter.Show();
  presenter.OnSearch(ShelfSearchKind::FileFind, "*.ZIP");
  EXPECT_TRUE(work.searches.empty());
  EXPECT_EQ(presenter.Status(), "No disc of the shelf is reachable now.");

  fs::remove(File());
  presenter.OnActivated();
  EXPECT_EQ(presenter.Status(), "The shelf is empty: add disc images or folders with Add Discs...");
}

}  // namespace
}  // namespace quarnex::test
