// The browse window's presenter on the scripted seam: placement and layout,
// the set-up, Chdir, Date, the action button, the hand-over points, context
// help, and the cases of an empty listing.
#include <gtest/gtest.h>

#include "actions/action_table.hpp"
#include "browse/browse_window.hpp"
#include "browse/export_copy.hpp"
#include "browse/sort_and_mark.hpp"
#include "browse_fixture.hpp"
#include "common/forwarding_ui.hpp"

namespace quarnex::test {
namespace {

// A browse view that keeps its lines in memory and records what the
// presenter did to it; the list's pixel width follows its geometry.
class RecordingBrowseView : public ScriptedWindow, public BrowseView {
 public:
  // The default id 7 is the window id that the tests expect as owner of the directory pick and of
  // message boxes.
  explicit RecordingBrowseView(WindowPresenter& presenter, WindowId id = 7)
      : ScriptedWindow(id, WindowRequest{kBrowseWindowView, kMainWindow, {}}, presenter, false) {}

  MemoryListControl list{80};
  std::vector<std::pair<int, Rect>> placed;  // in order
  std::vector<std::string> captions;
  std::optional<LogFont> font;
  std::vector<bool> cursors;
  int shown = 0;
  static constexpr int kCharWidth = 8;

  ListControl& List() override { return list; }
  void SetListFont(const LogFont& f) override { font = f; }
  // Every placement is logged, but only one for the list control also changes the list's width, at
  // 8 pixels a character: a width of 680 gives 85 characters. The presenter's wrapping can
  // therefore be tested by resizing alone.
  void SetGeometry(int control, const Rect& rect) override {
    placed.emplace_back(control, rect);
    if (control == kBrowseListId) list.SetPixelWidth(rect.width, kCharWidth);
  }
  void ShowHelpCursor(bool on) override { cursors.push_back(on); }
  void ShowRestored() override { ++shown; }
  // The base class call keeps the current caption up to date, which tests read as view->caption.
  // The vector beside it keeps the whole history, so a test can check which captions were set and
  // in what order.
  void SetCaption(const std::string& text) override {
    ScriptedWindow::SetCaption(text);
    captions.push_back(text);
  }
  // Walks the log backwards, because the same control is placed several times during set-up and
  // resizing and the newest rectangle is the one in force. A control that was never placed gives
  // nullopt, and the tests dereference the result directly, so they must ask for controls that
  // were placed.
  std::optional<Rect> Last(int control) const {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
      if (it->first == control) return it->second;
    }
    return std::nullopt;
  }
};

// The scripted seam, with recording views for the browse windows it opens.
class RecordingViewsUi : public ForwardingUi {
 public:
  explicit RecordingViewsUi(UiSeam& inner) : ForwardingUi(inner) {}
  // Requests for other resources go on to the wrapped seam. A browse window gets a view of its
  // own, with id 200 for the first and 201 for the second, since the size is read before the push.
  // OnOpen runs before the id is returned, so the whole set-up, including any directory pick, is
  // over by the time the caller has the id.
  WindowId OpenWindow(const WindowRequest& request, WindowPresenter& presenter) override {
    if (request.resource != kBrowseWindowView) return ForwardingUi::OpenWindow(request, presenter);
    views.push_back(std::make_unique<RecordingBrowseView>(presenter, static_cast<WindowId>(200 + views.size())));
    presenter.OnOpen(*views.back());
    return views.back()->Id();
  }
  // Views stay here after their window is closed, so a test can still read the lines of a closed
  // one. Holding them by pointer keeps references to a view valid when the vector grows.
  std::vector<std::unique_ptr<RecordingBrowseView>> views;
};

class BrowseWindowTest : public BrowseFixture {
 protected:
  BrowseWindowTest() {
    run.Settings.DefaultSort = 1;
    run.Settings.SortAscending = 1;
    run.Settings.StartDirectory = 0;
    run.Settings.SkipPickDirectory = 0;
    run.Settings.BrowseColumns = kColumnSize;
  }

  // Record numbers follow the order of the AddFile calls, as the trailing numbers show, and the
  // directories are 0 and 1. Tests compare against these numbers, so a new file or directory
  // belongs after the existing ones.
  DiscDescription Disc() {
    DiscDescription d;
    const auto games = d.AddDirectory("\\GAMES\\");
    const auto pics = d.AddDirectory("\\PICS\\");
    d.AddFile(games, "PLAY.ZIP", 30000, DosDate(1993, 3, 7), "A fine game").Report = "Clean\r";  // 0
    // The forty-word description makes this file take several lines in the listing, while
    // NOTES.DAT and PLAY.ZIP take one each. Tests of wrapping, and of marks on a file with
    // continuation lines, rest on it.
    d.AddFile(games, "CHESS.ZIP", 1200, DosDate(1994, 1, 2), "x").LongDesc = Words(40);         // 1
    d.AddFile(games, "NOTES.DAT", 10, DosDate(1994, 1, 2), "Notes");                            // 2
    d.AddFile(pics, "PUSS.GIF", 5000, DosDate(1995, 5, 5), "A cat");                            // 3
    d.AddFile(pics, "ROVER.GIF", 7000, DosDate(1995, 5, 6), "A dog");                           // 4
    d.AddMainCategory("Fun");
    d.AddSubCategory(games, "Games");
    d.AddMainCategory("Art");
    d.AddSubCategory(pics, "Pictures");
    return d;
  }

  BrowseEnvironment Env() { return Env(ui); }
  // The callbacks stand in for the rest of the program and write what they are given into the
  // fixture's vectors. They capture the fixture itself, so an environment made here must not be
  // used after the test ends.
  BrowseEnvironment Env(UiSeam& seam) {
    return BrowseEnvironment{run,
                             seam,
                             [this](WindowId owner, std::int16_t current) {
                               picks.emplace_back(owner, current);
                               // Without a prepared answer the pick returns the directory it was
                               // offered, as if the user had confirmed the current one.
                               return pickAnswer.value_or(current);
                             },
                             [this](BrowseWindow& w, std::uint16_t recNo, const FileRecord& rec) {
                               actions.push_back({&w, recNo, rec.Name});
                             },
                             [this](BrowseWindow& w, std::uint16_t recNo) { infos.push_back({&w, recNo, ""}); },
                             [this] { return screen; },
                             {}};
  }

  // A window set up on the recording view.
  BrowseWindow& OpenWindow() {
    // Each object is built from the one before it: the window from the environment, the view from
    // the window. A second call replaces all three, so references from an earlier call must not be
    // used afterwards.
    env.emplace(Env());
    window = std::make_unique<BrowseWindow>(*env);
    view = std::make_unique<RecordingBrowseView>(*window);
    // The set-up happens here, pick included. Settings, the screen size and pickAnswer must
    // therefore be in place before OpenWindow is called.
    window->OnOpen(*view);
    return *window;
  }

  // Gives one record number for each listed file, in listing order, leaving out the continuation
  // lines of wrapped descriptions. Lines passed to List() count from 1, whereas selections count
  // from 0, so the line of a selection is Selection() + 1.
  static std::vector<std::uint16_t> ListedFiles(BrowseWindow& w) {
    std::vector<std::uint16_t> files;
    for (int i = 1; i <= w.List().LineCount(); ++i) {
      if (w.List().IsFileLine(i)) files.push_back(w.List().RecNo(i));
    }
    return files;
  }

  // One call of the action or info callback. Info passes no file record, so its name stays empty.
  struct HandOver {
    BrowseWindow* window;
    std::uint16_t recNo;
    std::string name;
  };

  // Read through the callback at the time of the call, so a test can change it between two
  // windows.
  ScreenSize screen{800, 600};
  std::optional<std::int16_t> pickAnswer;
  std::vector<std::pair<WindowId, std::int16_t>> picks;
  std::vector<HandOver> actions;
  std::vector<HandOver> infos;
  // Members are destroyed in reverse order: the view goes first, then the window it refers to,
  // then the environment the window was built from. Keep these three in this order.
  std::optional<BrowseEnvironment> env;
  std::unique_ptr<BrowseWindow> window;
  std::unique_ptr<RecordingBrowseView> view;
};

// The larger placement needs both a width above 730 and a height above 390. The cases sit on
// either side of that limit: 730 wide or 390 high still gets the small one, and 731 x 391 is the
// first to get the large one.
TEST(BrowseWindowLayout, PlacementBySize) {
  const struct {
    ScreenSize screen;
    Rect rect;
  } cases[] = {
      {{640, 480}, {20, 70, 615, 275}},  {{800, 600}, {30, 70, 700, 320}}, {{730, 1024}, {20, 70, 615, 275}},
      {{1280, 390}, {20, 70, 615, 275}}, {{731, 391}, {30, 70, 700, 320}}, {{1920, 1080}, {30, 70, 700, 320}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacementForScreen(c.screen), c.rect) << c.screen.width << "x" << c.screen.height;
  }
}

// Six buttons, 100 pixels apart and 70 wide, make a row of 5 * 100 + 70 = 570 pixels, and half of
// that is the 285 in the formula. A right edge of 615 gives 307 - 285 = 22, the division dropping
// the half. The seventh entry of the layout is the list.
TEST(BrowseWindowLayout, ButtonsCentredFortyAboveTheBottom) {
  const struct {
    ClientRect client;
    int firstX;
  } cases[] = {
      {{0, 0, 700, 300}, 65}, {{0, 0, 615, 255}, 22}, {{0, 0, 1001, 500}, 215}, {{0, 0, 570, 200}, 0},
      {{4, 0, 804, 400}, 121},  // right div 2 + left - 285
  };
  for (const auto& c : cases) {
    const auto layout = BrowseLayout(c.client);
    ASSERT_EQ(layout.size(), 7U);
    for (int i = 0; i < kBrowseButtonCount; ++i) {
      EXPECT_EQ(layout.at(kBrowseButtons[i].id), (Rect{c.firstX + 100 * i, c.client.bottom - 40, 70, 30}))
          << c.client.right << " button " << i;
    }
    // The list keeps 10 pixels clear at the left, top and right and ends 50 above the bottom. With
    // the buttons starting 40 above the bottom, 10 pixels remain between them.
    EXPECT_EQ(layout.at(kBrowseListId), (Rect{c.client.left + 10, c.client.top + 10,
                                              c.client.right - c.client.left - 20, c.client.bottom - c.client.top - 60}));
    // Centred: as much room left of the row as right of it, give or take the odd pixel.
    if (c.client.left == 0) {
      // Only areas starting at 0 are checked for this. The one from 4 to 804 has 121 - 4 = 117
      // pixels on the left and 804 - 691 = 113 on the right, because the formula halves the right
      // edge and not the width.
      const int rightGap = c.client.right - (c.firstX + 570);
      EXPECT_LE(std::abs(rightGap - c.firstX), 1) << c.client.right;
    }
  }
}

// The command numbers are written out instead of using the named constants, so a changed constant
// shows up here. The help topic test uses the same numbers.
TEST(BrowseWindowMenu, BrowseMenuTable) {
  const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>> expected = {
      {"&Search", {{301, "&HyperSearch"}, {302, "&File Find (WildCard)"}, {303, "&Search File Descriptions"}}},
      {"&Tools", {{311, "&Export"}, {312, "&Sort"}, {313, "&Mark All"}, {314, "&Virus Scan"}}}};
  const auto& menu = BrowseMenu();
  ASSERT_EQ(menu.size(), expected.size());
  // The size checks are assertions because the loops index both tables in step and would run past
  // the end of the shorter one.
  for (std::size_t p = 0; p < menu.size(); ++p) {
    EXPECT_EQ(menu[p].title, expected[p].first);
    ASSERT_EQ(menu[p].items.size(), expected[p].second.size());
    for (std::size_t i = 0; i < menu[p].items.size(); ++i) {
      EXPECT_EQ(menu[p].items[i].command, expected[p].second[i].first);
      EXPECT_EQ(menu[p].items[i].text, expected[p].second[i].second);
    }
  }
}

TEST_F(BrowseWindowTest, SetUpPicksBeforeShowingAndPlacesByScreen) {
  Open(Disc());
  // The start directory is only what the pick is offered as current. The answer 0 differs from it,
  // so the check of CurrentDir shows which of the two wins.
  run.Settings.StartDirectory = 1;
  pickAnswer = 0;
  for (const ScreenSize s : {ScreenSize{640, 480}, ScreenSize{800, 600}}) {
    screen = s;
    // The vector lives as long as the fixture, so the pick of the first round would otherwise be
    // counted in the second.
    picks.clear();
    BrowseWindow& w = OpenWindow();
    // The pick comes before the window shows, with the window as owner.
    ASSERT_EQ(picks.size(), 1U);
    EXPECT_EQ(picks[0], (std::pair<WindowId, std::int16_t>{7, 1}));
    EXPECT_EQ(view->shown, 1);
    EXPECT_EQ(view->captions, (std::vector<std::string>{"Browse Catalog", "Browse: [Fun: Games]"}));
    EXPECT_EQ(w.State().CurrentDir, 0);
    EXPECT_EQ(w.State().Window, 7);
    // Created at 50, 50, 625 x 349 with the list and buttons of the template, then placed.
    ASSERT_GE(view->placed.size(), 9U);
    EXPECT_EQ(view->placed[0], (std::pair<int, Rect>{kWindowGeometry, {50, 50, 625, 349}}));
    EXPECT_EQ(view->placed[1], (std::pair<int, Rect>{kBrowseListId, {10, 10, 605, 245}}));
    for (int i = 0; i < kBrowseButtonCount; ++i) {
      EXPECT_EQ(view->placed[2 + static_cast<std::size_t>(i)].second, (Rect{25 + 100 * i, 265, 70, 30}));
      // The fourth button does not keep its template text. By the end of set-up it names what can
      // be done with the selected file, here CHESS.ZIP on the first line.
      EXPECT_EQ(view->TextOf(kBrowseButtons[i].id), i == 3 ? "ZipView" : kBrowseButtons[i].text);
    }
    // The window is placed twice, first at the template size and then for the screen, so the last
    // entry is the one to compare: 615 x 275 on 640 x 480 and 700 x 320 on 800 x 600.
    EXPECT_EQ(*view->Last(kWindowGeometry), PlacementForScreen(s));
    ASSERT_TRUE(view->font.has_value());
    EXPECT_EQ(*view->font, run.Settings.BrowseFont);
    // The first directory is listed and its first line selected.
    EXPECT_EQ(ListedFiles(w), (std::vector<std::uint16_t>{1, 2, 0}));
    EXPECT_EQ(view->list.Selection(), 0);
  }
}

TEST_F(BrowseWindowTest, ResizeLaysOutAndRewraps) {
  Open(Disc());
  BrowseWindow& w = OpenWindow();
  w.OnResize(ClientRect{0, 0, 700, 300});
  EXPECT_EQ(*view->Last(kBrowseListId), (Rect{10, 10, 680, 240}));
  EXPECT_EQ(*view->Last(kCopyButton), (Rect{565, 260, 70, 30}));
  // 680 pixels of 8 give 85 characters less 2; the description 3 less.
  EXPECT_EQ(w.List().DescWidth(), 80);
  const int wide = w.List().LineCount();
  // Line index 1 is a continuation line of CHESS.ZIP. Marking there marks the file, and the star
  // appears on the file's first line, which the checks after the second resize confirm.
  w.List().SetSelection(1);
  ToggleMark(w.List());

  w.OnResize(ClientRect{0, 0, 400, 300});
  // A client width of 400 leaves the list 380 pixels, which is 47 whole characters; less 2 and
  // then 3 gives 42. The long description needs more lines at that width, so the listing grows.
  EXPECT_EQ(w.List().DescWidth(), 42);
  EXPECT_GT(w.List().LineCount(), wide);
  EXPECT_EQ(view->list.LineCount(), w.List().LineCount());
  EXPECT_EQ(view->list.Selection(), 1);
  // The mark stays on the file line only.
  EXPECT_EQ(view->list.Lines()[0][0], '*');
  for (std::size_t i = 1; i < view->list.Lines().size(); ++i) EXPECT_NE(view->list.Lines()[i][0], '*');
}

TEST_F(BrowseWindowTest, ChangeDirectory) {
  Open(Disc());
  BrowseWindow& w = OpenWindow();
  pickAnswer = 1;
  w.OnCommand(*view, kChdirButton);
  EXPECT_EQ(w.State().CurrentDir, 1);
  EXPECT_EQ(view->caption, "Browse: [Art: Pictures]");
  EXPECT_EQ(ListedFiles(w), (std::vector<std::uint16_t>{3, 4}));

  // Without force the same directory is not loaded again: the marks stay.
  w.List().SetSelection(0);
  ToggleMark(w.List());
  // Each load of a directory adds one entry to ui.progress, so the size of that vector tells a
  // reload from a call that left the listing alone.
  const std::size_t loads = ui.progress.size();
  // The pick still answers 1, the directory already shown, so only the missing force keeps the
  // listing and its mark.
  w.ChangeDirectory(false);
  EXPECT_EQ(ui.progress.size(), loads);
  EXPECT_EQ(w.List().Mark(1), 1);
  // Chdir forces the load.
  w.OnCommand(*view, kChdirButton);
  EXPECT_EQ(ui.progress.size(), loads + 1);
  // A load builds the listing anew, and the marks go with the old one.
  EXPECT_EQ(w.List().Mark(1), 0);
}

// With several discs open every caption begins with its disc's label: at
// set-up, after Chdir and after a search, the window's own caption behind it; a
// label too long for a title bar is cut.
TEST_F(BrowseWindowTest, CaptionsNameTheWindowsDisc) {
  Open(Disc());
  const std::string longLabel = "A VERY LONG VOLUME NAME OF FORTY CHARS!";
  const struct {
    std::string label;
    std::string shown;
  } cases[] = {{"SHAREWARE 95", "SHAREWARE 95"},
               {std::string(kCaptionLabelLength, 'X'), std::string(kCaptionLabelLength, 'X')},
               {longLabel, longLabel.substr(0, kCaptionLabelLength - 3) + "..."},
               {"", ""}};
  for (const auto& c : cases) {
    env.emplace(Env());
    // The label source is set before the window is built from the environment, because set-up
    // already writes captions with it.
    env->discLabel = [&c] { return c.label; };
    window = std::make_unique<BrowseWindow>(*env);
    view = std::make_unique<RecordingBrowseView>(*window);
    // Has to be set in every round, as the Chdir step below leaves the answer at 1.
    pickAnswer = 0;
    window->OnOpen(*view);
    const std::string prefix = c.shown.empty() ? "" : c.shown + " - ";
    EXPECT_EQ(view->captions, (std::vector<std::string>{prefix + "Browse Catalog", prefix + "Browse: [Fun: Games]"}));
    pickAnswer = 1;
    window->OnCommand(*view, kChdirButton);
    EXPECT_EQ(view->caption, prefix + "Browse: [Art: Pictures]");
    ui.inputAnswers.push_back("*.ZIP");
    window->OnCommand(*view, kCmdFileFind);
    EXPECT_EQ(view->caption.substr(0, prefix.size()), prefix) << view->caption;
    // The wording of the search caption is not fixed here; it is enough that the caption changed
    // and kept the disc's label in front.
    EXPECT_NE(view->caption, prefix + "Browse: [Art: Pictures]");
    // The window's own title stays the caption without the label.
    EXPECT_EQ(window->State().Title, view->caption.substr(prefix.size()));
  }
  EXPECT_EQ(CaptionWithDisc("DISC", "Hyper Search: CATS"), "DISC - Hyper Search: CATS");
}

TEST_F(BrowseWindowTest, SkipPickDirectoryOnASearchResultTakesTheFirstCategory) {
  Open(Disc());
  run.Settings.SkipPickDirectory = 1;
  // Differs from the first category's directory, which is 0. The later move to 0 therefore shows
  // that Chdir took the category and did not return to the start directory.
  run.Settings.StartDirectory = 1;
  BrowseWindow& w = OpenWindow();
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(w.State().CurrentDir, 1);
  ui.inputAnswers.push_back("*.ZIP");
  w.OnCommand(*view, kCmdFileFind);
  // After a search the window is on no real directory, so Chdir has no current one to reload. With
  // the pick skipped it falls back to the first subcategory of the first category.
  ASSERT_EQ(w.State().CurrentDir, kSearchResultDir);
  w.OnCommand(*view, kChdirButton);
  EXPECT_EQ(w.State().CurrentDir, 0);
  EXPECT_EQ(view->caption, "Browse: [Fun: Games]");
  EXPECT_EQ(ListedFiles(w), (std::vector<std::uint16_t>{1, 2, 0}));
}

TEST_F(BrowseWindowTest, DirectoryPastTheTableIsNoCategory) {
  DiscDescription d = Disc();
  // A settings file and a group file that name directory 9 of a table of two.
  d.Categories.front().Subs.insert(d.Categories.front().Subs.begin(), SubCategorySpec{9, "Gone"});
  Open(d);
  run.Settings.SkipPickDirectory = 1;
  run.Settings.StartDirectory = 9;
  // Two fallbacks fail in turn: the start directory 9 lies outside the table of 0 and 1, and so
  // does the first subcategory, which was put in front for this purpose.
  BrowseWindow& w = OpenWindow();
  // The first category names 9 too: nothing usable is left, the listing is empty.
  EXPECT_EQ(w.State().CurrentDir, kSearchResultDir);
  EXPECT_EQ(w.List().LineCount(), 0);
  EXPECT_EQ(view->TextOf(kActionButton), "<None> ");
  EXPECT_EQ(view->caption, "Browse: Unknown");

  // With a usable first category the window goes there.
  d.Categories.front().Subs.erase(d.Categories.front().Subs.begin());
  // The changed description reaches the window only through a catalog opened from it, so the old
  // catalog is closed first. The start directory is still 9, and this time the fallback finds
  // directory 0.
  store.CloseCatalog();
  Open(d);
  BrowseWindow& w2 = OpenWindow();
  EXPECT_EQ(w2.State().CurrentDir, 0);
  EXPECT_EQ(ListedFiles(w2), (std::vector<std::uint16_t>{1, 2, 0}));
}

TEST_F(BrowseWindowTest, TreeWithoutCategoriesShowsAnEmptyListing) {
  DiscDescription d = Disc();
  d.Categories.clear();
  Open(d);
  run.Settings.SkipPickDirectory = 1;
  // No start directory and no category to fall back on, which leaves set-up without any directory
  // to load.
  run.Settings.StartDirectory = -1;
  BrowseWindow& w = OpenWindow();
  EXPECT_EQ(w.List().LineCount(), 0);
  EXPECT_EQ(view->list.LineCount(), 0);
  EXPECT_EQ(view->TextOf(kActionButton), "<None> ");
}

TEST_F(BrowseWindowTest, EmptyListingLeavesEveryLineCommandAlone) {
  DiscDescription d = Disc();
  // Every file of the directory is one that is never listed.
  const auto hidden = d.AddDirectory("\\HIDDEN\\");
  d.AddFile(hidden, "JEOPARDY.ZIP", 10, 0, "Quiz");
  d.AddSubCategory(hidden, "Hidden");
  Open(d);
  run.Settings.StartDirectory = 2;
  BrowseWindow& w = OpenWindow();
  ASSERT_EQ(w.List().LineCount(), 0);
  EXPECT_EQ(view->TextOf(kActionButton), "<None> ");
  // Whatever set-up may have shown is dropped, so the empty checks at the end speak only for the
  // commands.
  ui.messages.clear();
  ui.dialogs.clear();
  for (const int id : {kActionButton, kInfoButton, kCopyButton, kCmdVirusScan, kMarkButton, kCmdMarkAll}) {
    w.OnCommand(*view, id);
  }
  w.OnControl(*view, kBrowseListId, ControlEvent::DoubleClicked);
  w.OnControl(*view, kBrowseListId, ControlEvent::SelectionChanged);
  EXPECT_TRUE(actions.empty());
  EXPECT_TRUE(infos.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(view->TextOf(kActionButton), "<None> ");
}

// With lines listed but none selected, the commands on the selected line
// (Mark among them) do nothing.
TEST_F(BrowseWindowTest, NoSelectedLineLeavesEveryLineCommandAlone) {
  Open(Disc());
  BrowseWindow& w = OpenWindow();
  ASSERT_GT(w.List().LineCount(), 0);
  // A selection of -1 means no line is chosen. As a line number that would be 0, while lines count
  // from 1, so each command must stop before it looks up a record.
  w.List().SetSelection(-1);
  // This is a copy, taken before the commands. Comparing it later also catches a mark drawn on the
  // view's text, which the marks kept by the listing would not show.
  const std::vector<std::string> lines = view->list.Lines();
  ui.messages.clear();
  ui.dialogs.clear();
  for (const int id : {kActionButton, kInfoButton, kCopyButton, kCmdVirusScan, kMarkButton}) {
    w.OnCommand(*view, id);
  }
  w.OnControl(*view, kBrowseListId, ControlEvent::DoubleClicked);
  for (int i = 1; i <= w.List().LineCount(); ++i) EXPECT_EQ(w.List().Mark(i), 0) << i;
  EXPECT_EQ(view->list.Lines(), lines);
  EXPECT_EQ(w.List().Selection(), -1);
  EXPECT_TRUE(actions.empty());
  EXPECT_TRUE(infos.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.dialogs.empty());
}

// The columns are the program's option: a change shows in every open
// browse window at once, each keeping its selection.
TEST_F(BrowseWindowTest, ColumnChangesShowInEveryOpenWindowAtOnce) {
  Open(Disc());
  RecordingViewsUi views(ui);
  BrowseWindows windows(Env(views));
  BrowseWindow* w = windows.Add();
  BrowseWindow* other = windows.Add();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(views.views.size(), 2U);
  RecordingBrowseView& view1 = *views.views[0];
  RecordingBrowseView& view2 = *views.views[1];
  // Makes sure the date is absent to begin with. 01-02-94 is the date of CHESS.ZIP, the first line
  // of \GAMES\, and only the size column is switched on by the fixture.
  ASSERT_EQ(view2.list.Lines()[0].find("01-02-94"), std::string::npos);
  other->List().SetSelection(1);

  // Date in one window: both show the date column.
  w->List().SetSelection(2);
  // Date switches its column on or off in the shared settings. The window that got the command
  // must also pass the change on, since nothing is sent to the second window here.
  w->OnCommand(view1, kDateButton);
  EXPECT_EQ(run.Settings.BrowseColumns, kColumnSize | kColumnDate);
  EXPECT_NE(view1.list.Lines()[0].find(" 01-02-94 "), std::string::npos);
  EXPECT_NE(view2.list.Lines()[0].find(" 01-02-94 "), std::string::npos);
  EXPECT_EQ(view1.list.Selection(), 2);
  EXPECT_EQ(view2.list.Selection(), 1);

  // The CD-ROM Path column from Preferences, and back.
  run.Settings.BrowseColumns = kColumnSize | kColumnPath;
  // The setting was written directly, without a command to a window, so the windows have to be
  // told. The assignment also drops the date column, and that is why the date must be gone from
  // both.
  windows.ShowColumnChange();
  for (RecordingBrowseView* v : {&view1, &view2}) {
    EXPECT_EQ(v->list.Lines()[0].find("01-02-94"), std::string::npos);
    EXPECT_NE(v->list.Lines()[0].find("\\GAMES\\"), std::string::npos) << v->list.Lines()[0];
  }
  EXPECT_EQ(view2.list.Selection(), 1);
  // Two presses cancel out. The path column has to survive them, which shows that Date changes its
  // own flag and leaves the others as they are.
  w->OnCommand(view1, kDateButton);
  w->OnCommand(view1, kDateButton);
  EXPECT_EQ(run.Settings.BrowseColumns, kColumnSize | kColumnPath);

  // A closed window is left alone.
  view2.Press(kIdCancel);
  const auto closedLines = view2.list.Lines();
  w->OnCommand(view1, kDateButton);
  EXPECT_EQ(view2.list.Lines(), closedLines);
  EXPECT_NE(view1.list.Lines()[0].find(" 01-02-94 "), std::string::npos);
}

// A result of a search over the shelf opens on the directory of its file,
// the file's line chosen, without asking for a directory.
TEST_F(BrowseWindowTest, AWindowOpenedAtAFileShowsItsDirectoryWithTheFileChosen) {
  Open(Disc());
  RecordingViewsUi views(ui);
  BrowseWindows windows(Env(views));
  BrowseWindow* w = windows.AddAtFile(4);  // ROVER.GIF in \PICS\ (directory 1)
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(w->State().CurrentDir, 1);
  EXPECT_EQ(ListedFiles(*w), (std::vector<std::uint16_t>{3, 4}));
  ASSERT_GE(w->List().Selection(), 0);
  EXPECT_EQ(w->List().RecNo(w->List().Selection() + 1), 4);
  EXPECT_EQ(views.views[0]->caption, "Browse: [Art: Pictures]");
  // A number the file table does not hold asks for a directory as usual.
  BrowseWindow* other = windows.AddAtFile(999);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(picks.size(), 1U);
}

TEST_F(BrowseWindowTest, ActionCaptionFollowsTheSelection) {
  Open(Disc());
  run.Settings.StartDirectory = 1;
  BrowseWindow& w = OpenWindow();
  EXPECT_EQ(w.ActionCaption(), "View");
  EXPECT_EQ(view->TextOf(kActionButton), "View");
  const int writes = view->textWrites;
  // The selection is changed in the view's list, as a user's click would do, so the presenter
  // learns of it only through the event sent next.
  view->list.SetSelection(1);  // ROVER.GIF: the same caption, no new text
  w.OnControl(*view, kBrowseListId, ControlEvent::SelectionChanged);
  EXPECT_EQ(view->textWrites, writes);

  pickAnswer = 0;
  w.OnCommand(*view, kChdirButton);
  EXPECT_EQ(view->TextOf(kActionButton), "ZipView");
  // The listing ends with the single lines of NOTES.DAT and PLAY.ZIP, so the last but one line,
  // counted from 0, is LineCount() - 2 however many lines CHESS.ZIP takes.
  view->list.SetSelection(w.List().LineCount() - 2);  // NOTES.DAT
  w.OnControl(*view, kBrowseListId, ControlEvent::SelectionChanged);
  EXPECT_EQ(view->TextOf(kActionButton), "<None> ");
}

TEST_F(BrowseWindowTest, ActionAndDoubleClickHandOverTheSelectedFileAndInfoItsNumber) {
  Open(Disc());
  run.Settings.StartDirectory = 1;
  BrowseWindow& w = OpenWindow();
  // The selection has not been moved since set-up, so the double-click hands over the first line,
  // PUSS.GIF. The action button after the move hands over ROVER.GIF, and the order of the two
  // entries is checked below.
  w.OnControl(*view, kBrowseListId, ControlEvent::DoubleClicked);
  view->list.SetSelection(1);
  w.OnControl(*view, kBrowseListId, ControlEvent::SelectionChanged);
  w.OnCommand(*view, kActionButton);
  w.OnCommand(*view, kInfoButton);
  ASSERT_EQ(actions.size(), 2U);
  EXPECT_EQ(actions[0].window, &w);
  EXPECT_EQ(actions[0].recNo, 3);
  EXPECT_EQ(actions[0].name, "PUSS.GIF");
  EXPECT_EQ(actions[1].recNo, 4);
  EXPECT_EQ(actions[1].name, "ROVER.GIF");
  ASSERT_EQ(infos.size(), 1U);
  EXPECT_EQ(infos[0].window, &w);
  EXPECT_EQ(infos[0].recNo, 4);
}

TEST(BrowseWindowHelp, TopicsOfCommandsAndActions) {
  const std::pair<int, int> commands[] = {{301, 8},  {302, 9},  {303, 10}, {312, 11}, {314, 12}, {311, 13},
                                          {313, 14}, {224, 15}, {222, 16}, {228, 17}, {227, 18}, {226, 26}};
  for (const auto& [command, topic] : commands) {
    // The action kind passed here must not matter: for everything but the action button the topic
    // depends on the command alone.
    EXPECT_EQ(BrowseHelpTopic(command, ActionKind::ZipView), topic) << command;
  }
  // The action button's topic follows the kind its caption offers: a GIF
  // and a BMP both read "View", which has none.
  const std::pair<std::string, std::optional<int>> files[] = {
      {"GAME.ZIP", 19}, {"ANIM.FLI", 21}, {"BARK.VOC", 22}, {"SONG.MOD", 23}, {"PLAY.SDN", 19}, {"GAME.LZH", 19},
      {"README", std::nullopt}, {"NOTES.TXT", std::nullopt}, {"PUSS.GIF", std::nullopt}, {"LOGO.BMP", std::nullopt},
      {"BEEP.WAV", std::nullopt}, {"GAME.EXE", std::nullopt}};
  for (const auto& [file, topic] : files) {
    EXPECT_EQ(BrowseHelpTopic(kActionButton, ActionNameKind(file, true)), topic) << file;
  }
  // An action button with nothing to offer and an unknown command both give no topic, which
  // callers must be ready for.
  EXPECT_EQ(BrowseHelpTopic(kActionButton, ActionKind::None), std::nullopt);
  EXPECT_EQ(BrowseHelpTopic(999, ActionKind::None), std::nullopt);
}

TEST_F(BrowseWindowTest, HelpModeShowsTheTopicInsteadOfTheCommandAndEnds) {
  Open(Disc());
  BrowseWindow& w = OpenWindow();
  w.List().SetSelection(0);
  ToggleMark(w.List());
  const struct {
    int id;
    std::optional<int> topic;
  } cases[] = {{kCopyButton, 17}, {kCmdExport, 13}, {kCmdSort, 11}, {kChdirButton, 15}, {kMarkButton, 16},
               {kDateButton, 18}, {kInfoButton, 26}, {kCmdHyperSearch, 8}, {kCmdFileFind, 9},
               {kCmdDescriptionSearch, 10}, {kCmdMarkAll, 14}, {kCmdVirusScan, 12}, {kActionButton, 19}};
  const std::uint16_t columns = run.Settings.BrowseColumns;
  for (const auto& c : cases) {
    ui.helpContexts.clear();
    // Help mode lasts for a single command, so each round has to enter it again.
    EXPECT_TRUE(w.OnKey(BrowseWindow::Key::F1, true));
    EXPECT_TRUE(w.HelpMode());
    w.OnCommand(*view, c.id);
    EXPECT_FALSE(w.HelpMode()) << c.id;
    EXPECT_EQ(ui.helpContexts, std::vector<int>{*c.topic}) << c.id;
  }
  // None of the commands ran.
  EXPECT_TRUE(ui.dialogs.empty());
  // The one pick belongs to set-up; a Chdir that ran would have added a second. In the same way
  // Date would have changed the columns.
  EXPECT_TRUE(picks.size() == 1U);
  EXPECT_TRUE(actions.empty() && infos.empty());
  EXPECT_EQ(run.Settings.BrowseColumns, columns);
  EXPECT_EQ(w.List().Mark(1), 1);
  EXPECT_EQ(view->cursors.back(), false);

  // The action button reading "View" has no topic.
  pickAnswer = 1;
  // Outside help mode the same command works again and moves to \PICS\, where the selected GIF
  // gives the caption "View".
  w.OnCommand(*view, kChdirButton);
  ASSERT_EQ(w.ActionCaption(), "View");
  ui.messages.clear();
  w.OnKey(BrowseWindow::Key::F1, true);
  w.OnCommand(*view, kActionButton);
  // A missing topic is reported in a message box owned by this window. Help mode still ends, and
  // the command itself is still held back.
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, "Help not available for Help Menu Item");
  EXPECT_EQ(ui.messages[0].caption, "Help Example");
  EXPECT_EQ(ui.messages[0].owner, 7);
  EXPECT_FALSE(w.HelpMode());
  EXPECT_TRUE(actions.empty());
}

TEST_F(BrowseWindowTest, HelpKeys) {
  Open(Disc());
  BrowseWindow& w = OpenWindow();
  EXPECT_TRUE(w.OnKey(BrowseWindow::Key::F1, false));
  EXPECT_EQ(ui.helpContexts, std::vector<int>{24});
  EXPECT_FALSE(w.HelpMode());
  // Escape is taken only while help mode is on. Otherwise the false result leaves the key to
  // others.
  EXPECT_FALSE(w.OnKey(BrowseWindow::Key::Escape, false));
  w.OnKey(BrowseWindow::Key::F1, true);
  // The single entry also shows that plain F1 above, which opened topic 24 at once, did not touch
  // the cursor.
  EXPECT_EQ(view->cursors, std::vector<bool>{true});
  EXPECT_TRUE(w.OnKey(BrowseWindow::Key::Escape, false));
  EXPECT_FALSE(w.HelpMode());
  EXPECT_EQ(view->cursors, (std::vector<bool>{true, false}));
  // F1 over an open menu: help mode, and without Shift the highlighted item is chosen.
  EXPECT_TRUE(w.OnMenuHelpKey(false));
  EXPECT_TRUE(w.HelpMode());
  w.OnKey(BrowseWindow::Key::Escape, false);
  EXPECT_FALSE(w.OnMenuHelpKey(true));
  EXPECT_TRUE(w.HelpMode());
}

TEST_F(BrowseWindowTest, FramePressesInHelpModeShowTheirTopics) {
  Open(Disc());
  BrowseWindow& w = OpenWindow();
  const struct {
    NonClientArea area;
    std::optional<int> topic;
  } cases[] = {{NonClientArea::Caption, 500},      {NonClientArea::MinimizeBox, 501},
               {NonClientArea::MaximizeBox, 502},  {NonClientArea::SystemMenu, 503},
               {NonClientArea::SizingBorder, 504}, {NonClientArea::Other, std::nullopt}};
  for (const auto& c : cases) {
    ui.helpContexts.clear();
    view->cursors.clear();
    EXPECT_FALSE(w.OnNonClientClick(c.area)) << "outside help mode the press is the window's";
    EXPECT_TRUE(ui.helpContexts.empty());
    w.OnKey(BrowseWindow::Key::F1, true);
    // True means the press was used up for help and must not act on the frame as well. Only the
    // areas with a topic do that.
    EXPECT_EQ(w.OnNonClientClick(c.area), c.topic.has_value());
    if (c.topic) {
      EXPECT_EQ(ui.helpContexts, std::vector<int>{*c.topic});
      EXPECT_FALSE(w.HelpMode());
      EXPECT_EQ(view->cursors, (std::vector<bool>{true, false}));
    } else {
      // Any other area (the menu bar) works as usual, help mode stays.
      EXPECT_TRUE(ui.helpContexts.empty());
      EXPECT_TRUE(w.HelpMode());
      // An area without a topic leaves help mode on, so it is ended by hand to keep a later round,
      // whose first check needs it off, from starting in it.
      w.OnKey(BrowseWindow::Key::Escape, false);
    }
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(actions.empty() && infos.empty());
}

TEST_F(BrowseWindowTest, WindowsOfTheProgramKeepTheirOwnOrderAndMarks) {
  Open(Disc());
  BrowseWindows windows(Env());
  BrowseWindow* first = windows.Add();
  BrowseWindow* second = windows.Add();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(ui.OpenWindows(kBrowseWindowView).size(), 2U);
  // The answer is queued before the command because the Sort dialog is answered while the command
  // runs. Descending by size puts 30000, 1200 and 10 in the order 0, 1, 2.
  ui.dialogAnswers[ResourceId::RwSetSort].push_back(
      DialogResponse{kSortOk, {{kSortFileSize, "1"}, {kSortDescendingButton, "1"}}});
  first->OnCommand(*ui.OpenWindows(kBrowseWindowView)[0], kCmdSort);
  // After the new sort the first line is PLAY.ZIP, the only file with a report, so Virus Scan
  // below has something to show.
  first->List().SetSelection(0);
  ToggleMark(first->List());
  EXPECT_EQ(ListedFiles(*first), (std::vector<std::uint16_t>{0, 1, 2}));
  EXPECT_EQ(ListedFiles(*second), (std::vector<std::uint16_t>{1, 2, 0}));
  EXPECT_EQ(first->List().Mark(1), 1);
  EXPECT_EQ(second->List().Mark(1), 0);

  // Virus Scan opens a window of the main window with the report.
  first->OnCommand(*ui.OpenWindows(kBrowseWindowView)[0], kCmdVirusScan);
  const auto virus = ui.OpenWindows(kVirusInfoResource);
  ASSERT_EQ(virus.size(), 1U);
  EXPECT_EQ(virus[0]->request.owner, kMainWindow);
  EXPECT_EQ(virus[0]->caption, "Virus Information: PLAY.ZIP");
  // The report "Clean\r" arrives as a line without its carriage return, with an empty line before
  // and after it.
  EXPECT_EQ(virus[0]->items[VirusInfoWindow::kListId], (std::vector<std::string>{"", "Clean", ""}));
  virus[0]->Press(VirusInfoWindow::kDoneId);
  EXPECT_TRUE(ui.OpenWindows(kVirusInfoResource).empty());

  ui.OpenWindows(kBrowseWindowView)[1]->Press(kIdCancel);
  EXPECT_EQ(windows.Open(), std::vector<BrowseWindow*>{first});
}

// A second window does not cover the first: each one open at once moves
// down and right by a step, and the steps start again before the screen's edge.
TEST_F(BrowseWindowTest, WindowsOpenAtOnceCascade) {
  Open(Disc());
  BrowseWindows windows(Env());
  const Rect base = PlacementForScreen(screen);  // the fixture's 800 x 600
  std::vector<Rect> placed;
  for (int i = 0; i < 3; ++i) {
    BrowseWindow* w = windows.Add();
    ASSERT_NE(w, nullptr);
    placed.push_back(w->Geometry().at(kWindowGeometry));
  }
  EXPECT_EQ(placed[0], base);
  EXPECT_EQ(placed[1], (Rect{base.left + kCascadeStep, base.top + kCascadeStep, base.width, base.height}));
  EXPECT_EQ(placed[2], (Rect{base.left + 2 * kCascadeStep, base.top + 2 * kCascadeStep, base.width, base.height}));
  // Closing the last two leaves one open: the next goes to the second place.
  ui.OpenWindows(kBrowseWindowView)[2]->Press(kIdCancel);
  ui.OpenWindows(kBrowseWindowView)[1]->Press(kIdCancel);
  // The place depends on how many windows are open, here one, and not on how many were ever
  // opened.
  EXPECT_EQ(windows.Add()->Geometry().at(kWindowGeometry), placed[1]);

  struct Case {
    ScreenSize screen;
    int n;
    int steps;
  };
  // On 800 x 600 the base ends at 730, leaving 70 pixels for two steps, so n = 3 starts again at
  // 0. On 730 x 390 the height is the limit: 390 - 345 = 45 pixels allow one step, and n = 4 is
  // back at 0. On 640 x 480 only 5 pixels are free across, so every window stays at the base.
  const Case cases[] = {{{1024, 768}, 0, 0}, {{1024, 768}, 5, 5}, {{1024, 768}, 13, 0}, {{800, 600}, 2, 2},
                        {{800, 600}, 3, 0},  {{730, 390}, 1, 1},  {{730, 390}, 4, 0},   {{640, 480}, 2, 0}};
  for (const Case& c : cases) {
    const Rect r = CascadedPlacement(c.screen, c.n);
    const Rect b = PlacementForScreen(c.screen);
    EXPECT_EQ(r, (Rect{b.left + c.steps * kCascadeStep, b.top + c.steps * kCascadeStep, b.width, b.height}))
        << c.screen.width << "x" << c.screen.height << " n=" << c.n;
    // Checked apart from the expected steps, so a wrong entry in the table cannot hide a window
    // that reaches past the screen.
    EXPECT_LE(r.left + r.width, c.screen.width);
    EXPECT_LE(r.top + r.height, c.screen.height);
  }
}

}  // namespace
}  // namespace quarnex::test
