// PICKDIR on the scripted seam: where it opens, how the sub category list
// follows the main list, Chdir and Cancel, and the trees that leave nothing
// to pick.
#include <gtest/gtest.h>

#include "browse/pick_directory.hpp"
#include "support/scripted_ui.hpp"

namespace quarnex::test {
namespace {

// GAMES: Arcade 12, Puzzles 14, Cards 20; UTILITIES: Disk tools 3, Shared 14;
// EMPTY (no sub categories); TEXTS: Docs 30.
CategoryTree SampleTree() {
  // A line at the margin opens a main category; an indented line adds a sub category to it, as a
  // directory number followed by its name. Number 14 stands under both GAMES and UTILITIES, which
  // the last-match case needs.
  return ParseGroupFile(
             "GAMES\r\n  12 Arcade\r\n  14 Puzzles\r\n  20 Cards\r\n"
             "UTILITIES\r\n 3 Disk tools\r\n 14 Shared\r\n"
             "EMPTY\r\n"
             "TEXTS\r\n 30 Docs\r\n")
      .Tree;
}

// What a script saw while the dialog was open. The checks on it run after PickDirectory has
// returned, so the script has to copy the values out.
struct Seen {
  // -2 is neither a line index nor -1, the value for no selection, so a script that never ran
  // cannot pass for an empty selection.
  int mainSelection = -2;
  int subSelection = -2;
  std::vector<std::string> subs;
};

// Runs PickDirectory with one script, and returns what it gave back.
int Pick(ScriptedUi& ui, const CategoryTree& tree, int dir, std::function<void(ScriptedWindow&)> script) {
  // The script has to be queued before the call, because the dialog is opened, answered and closed
  // inside PickDirectory. One script serves one dialog, so a test may call Pick again on the same
  // ScriptedUi.
  ui.modalScripts[kPickDirResource].push_back(std::move(script));
  // 7 is an arbitrary owner window; the first test finds it again in the window's request.
  return PickDirectory(ui, tree, 7, dir);
}

TEST(PickDirectory, OpensOnTheNumbersPlaceAndTheLastMatchWins) {
  const CategoryTree tree = SampleTree();
  const struct {
    int dir;
    int main;
    int sub;
  } cases[] = {
      {12, 0, 0}, {20, 0, 2}, {3, 1, 0},
      {14, 1, 1},  // Puzzles and Shared share 14: the later one
      {30, 3, 0},
      {0, 0, 0},   // 0 becomes FirstCategoryDir
      {99, 0, 0},  // no category: the first one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    // A new ScriptedUi for each case, so that windows holds just this case's dialog when its size
    // is checked below.
    ScriptedUi ui;
    Seen seen;
    Pick(ui, tree, c.dir, [&seen](ScriptedWindow& w) {
      seen.mainSelection = w.Selection(kPickMainList);
      seen.subSelection = w.Selection(kPickSubList);
      seen.subs = w.items[kPickSubList];
      w.Press(kPickCancel);
    });
    EXPECT_EQ(seen.mainSelection, c.main);
    EXPECT_EQ(seen.subSelection, c.sub);
    const std::vector<std::vector<std::string>> subsOf = {
        {"Arcade", "Puzzles", "Cards"}, {"Disk tools", "Shared"}, {}, {"Docs"}};
    EXPECT_EQ(seen.subs, subsOf[static_cast<std::size_t>(c.main)]);
    ASSERT_EQ(ui.windows.size(), 1U);
    EXPECT_EQ(ui.windows[0]->request.resource, ResourceId::PickDir);
    EXPECT_EQ(ui.windows[0]->request.owner, 7);
    EXPECT_EQ(ui.windows[0]->items[kPickMainList],
              (std::vector<std::string>{"GAMES", "UTILITIES", "EMPTY", "TEXTS"}));
  }
}

TEST(PickDirectory, ChdirTakesTheSelectedSubCategory) {
  const CategoryTree tree = SampleTree();
  const struct {
    const char* what;
    std::function<void(ScriptedWindow&)> script;
    int expected;
  } cases[] = {
      {"Chdir on the preselected line", [](ScriptedWindow& w) { w.Press(kPickChdir); }, 20},
      {"Enter", [](ScriptedWindow& w) { w.Press(kIdOk); }, 20},
      {"another line", [](ScriptedWindow& w) { w.Select(kPickSubList, 0); w.Press(kPickChdir); }, 12},
      {"another main category",
       [](ScriptedWindow& w) {
         w.Select(kPickMainList, 1);
         w.Select(kPickSubList, 1);
         w.Press(kPickChdir);
       },
       14},
      {"no line of 211 selected: its first",
       [](ScriptedWindow& w) {
         w.Select(kPickMainList, 3);
         w.selections[kPickSubList] = -1;
         w.Press(kPickChdir);
       },
       30},
      {"double click on a sub category", [](ScriptedWindow& w) { w.Select(kPickSubList, 1, true); }, 14},
      {"Cancel", [](ScriptedWindow& w) { w.Select(kPickSubList, 0); w.Press(kPickCancel); }, 20},
      {"Esc", [](ScriptedWindow& w) { w.Select(kPickSubList, 0); w.Press(kIdCancel); }, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    EXPECT_EQ(Pick(ui, tree, 20, c.script), c.expected);
    // A returned number alone does not show that the dialog was closed, so that is checked for
    // each way out.
    EXPECT_TRUE(ui.leftOpen.empty());
  }
}

TEST(PickDirectory, TheSubListFollowsTheMainList) {
  const CategoryTree tree = SampleTree();
  ScriptedUi ui;
  Pick(ui, tree, 14, [](ScriptedWindow& w) {
    // Opened on UTILITIES: Shared.
    EXPECT_EQ(w.items[kPickSubList], (std::vector<std::string>{"Disk tools", "Shared"}));
    // Another main category: its subs with the first line selected.
    w.Select(kPickMainList, 0);
    EXPECT_EQ(w.items[kPickSubList], (std::vector<std::string>{"Arcade", "Puzzles", "Cards"}));
    EXPECT_EQ(w.Selection(kPickSubList), 0);
    w.Select(kPickSubList, 2);
    // The same main category again (a click, a focus change) keeps 211's selection.
    w.Select(kPickMainList, 0);
    EXPECT_EQ(w.Selection(kPickSubList), 2);
    w.Press(kPickCancel);
  });
}

TEST(PickDirectory, AfterCancelANumberWithoutCategoryBecomesTheFirst) {
  const CategoryTree tree = SampleTree();
  ScriptedUi ui;
  // 99 belongs to no category, so the dialog opens on the first one and Cancel returns that
  // category's number, 12 for Arcade, rather than 99.
  EXPECT_EQ(Pick(ui, tree, 99, [](ScriptedWindow& w) { w.Press(kPickCancel); }), 12);
  EXPECT_EQ(Pick(ui, tree, 0, [](ScriptedWindow& w) { w.Press(kPickCancel); }), 12);
  // The dialog without a script is left with Esc.
  EXPECT_EQ(PickDirectory(ui, tree, kMainWindow, 3), 3);
}

TEST(PickDirectory, ChdirOnAMainCategoryWithoutSubCategoriesKeepsTheNumber) {
  const CategoryTree tree = SampleTree();
  ScriptedUi ui;
  bool stayedOpen = false;
  const int result = Pick(ui, tree, 3, [&stayedOpen](ScriptedWindow& w) {
    w.Select(kPickMainList, 2);  // EMPTY
    EXPECT_TRUE(w.items[kPickSubList].empty());
    EXPECT_EQ(w.Selection(kPickSubList), -1);
    EXPECT_FALSE(w.enabled.at(kPickChdir));
    // Both the button and Enter are tried with Chdir disabled. Neither may close the dialog, since
    // there is no directory to return.
    w.Press(kPickChdir);
    w.Press(kIdOk);
    // Read inside the script, because the Cancel at its end closes the window before Pick returns.
    stayedOpen = w.open;
    // Back to a main category with subs: Chdir works again.
    w.Select(kPickMainList, 3);
    EXPECT_TRUE(w.enabled.at(kPickChdir));
    w.Press(kPickCancel);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(result, 3);

  // Chdir there and then Cancel: still the number it came with.
  EXPECT_EQ(Pick(ui, tree, 30,
                 [](ScriptedWindow& w) {
                   // The refused Chdir must not touch the number either: Cancel still returns 30,
                   // not a number from the first category.
                   w.Select(kPickMainList, 2);
                   w.Press(kPickChdir);
                   w.Press(kPickCancel);
                 }),
            30);
}

TEST(PickDirectory, TreesWithoutAnySubCategoryLeaveTheNumberAlone) {
  const struct {
    const char* what;
    const char* groupFile;
  } cases[] = {{"main categories only", "GAMES\r\nTEXTS\r\n"}, {"no category at all", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CategoryTree tree = ParseGroupFile(c.groupFile).Tree;
    ScriptedUi ui;
    // Starts as true so that the check after the call fails if the script never ran.
    bool chdirEnabled = true;
    // Unlike 99 in the sample tree, 5 cannot be replaced by a first category's number, as no sub
    // category exists. It has to come back unchanged.
    const int result = Pick(ui, tree, 5, [&chdirEnabled](ScriptedWindow& w) {
      EXPECT_TRUE(w.items[kPickSubList].empty());
      chdirEnabled = w.enabled.at(kPickChdir);
      w.Press(kPickChdir);
      w.Select(kPickMainList, 0);
      w.Press(kIdOk);
      w.Press(kPickCancel);
    });
    EXPECT_FALSE(chdirEnabled);
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(ui.leftOpen.empty());
  }
}

TEST(PickDirectory, LongNamesAreCutTo199Characters) {
  // Both names are over the limit, by 51 and 41 characters, so each list shows its own cut.
  const std::string longMain(250, 'M');
  const std::string longSub(240, 's');
  const CategoryTree tree = ParseGroupFile(longMain + "\r\n 4 " + longSub + "\r\n").Tree;
  ScriptedUi ui;
  EXPECT_EQ(Pick(ui, tree, 4,
                 [&](ScriptedWindow& w) {
                   // Only the text shown is cut. The number belongs to the tree's entry, so Chdir
                   // still returns 4.
                   EXPECT_EQ(w.items[kPickMainList], std::vector<std::string>{longMain.substr(0, 199)});
                   EXPECT_EQ(w.items[kPickSubList], std::vector<std::string>{longSub.substr(0, 199)});
                   w.Press(kPickChdir);
                 }),
            4);
}

}  // namespace
}  // namespace quarnex::test
