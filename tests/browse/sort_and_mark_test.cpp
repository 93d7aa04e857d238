// Sort options and marks.
#include <gtest/gtest.h>

#include <algorithm>

#include "browse/sort_and_mark.hpp"
#include "browse_fixture.hpp"

namespace quarnex::test {
namespace {

class SortAndMarkTest : public BrowseFixture {
 protected:
  void SetUp() override {
    BrowseFixture::SetUp();
    DiscDescription d;
    dir = d.AddDirectory("\\FILES\\");
    // Names ascend, sizes descend; every file takes three lines at 40 characters.
    for (int i = 0; i < 4; ++i) {
      d.AddFile(dir, "FILE" + std::to_string(i) + ".ZIP", 100 - i, 0, "x").LongDesc = Words(11);
    }
    Open(d);
    control.SetChars(40);
    window.CurrentDir = static_cast<std::int16_t>(dir);
    window.SortMethod = kSortByName;
    window.SortAscending = true;
    list.LoadDirectory(kSortByName, dir, true);
    ASSERT_EQ(list.LineCount(), 12);
  }
  static DialogResponse SortAnswer(int method, bool descending, int result = kSortOk) {
    DialogResponse r{result, {}};
    for (int m = 1; m <= 3; ++m) r.fields[kSortAlphabetical + m - 1] = m == method ? "1" : "0";
    r.fields[kSortAscendingButton] = descending ? "0" : "1";
    r.fields[kSortDescendingButton] = descending ? "1" : "0";
    return r;
  }
  std::vector<int> MarkedFileLines() const {
    std::vector<int> marked;
    for (int i = 1; i <= list.LineCount(); ++i) {
      if (list.Mark(i) != 0) marked.push_back(i);
    }
    return marked;
  }
  std::uint16_t dir = 0;
};

struct CodeCase {
  int result;
  int method;
  bool descending;
  int code;
};

TEST_F(SortAndMarkTest, SortDialogCodes) {
  const CodeCase cases[] = {
      {kSortOk, 1, false, 10}, {kSortOk, 1, true, 11}, {kSortOk, 2, false, 20}, {kSortOk, 2, true, 21},
      {kSortOk, 3, false, 30}, {kSortOk, 3, true, 31}, {kIdOk, 2, true, 21},   {kSortCancel, 2, true, 100},
      {kIdCancel, 1, false, 100},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(SortDialogCode(SortAnswer(c.method, c.descending, c.result)), c.code)
        << c.result << " " << c.method << " " << c.descending;
  }
  EXPECT_EQ(SortDialogCode(DialogResponse{kSortOk, {}}), 30);  // no radio button on reads as the last
}

TEST_F(SortAndMarkTest, SortDialogStartsWithTheWindowsOrder) {
  window.SortMethod = kSortBySize;
  window.SortAscending = false;
  SetSortOptions(list, window);
  ASSERT_EQ(ui.dialogs.size(), 1U);
  const DialogRecord& r = ui.dialogs[0];
  EXPECT_EQ(r.resource, "RWSETSORT");
  const std::map<int, std::string> expected{{241, "0"}, {242, "1"}, {243, "0"}, {245, "0"}, {246, "1"}};
  EXPECT_EQ(r.fields, expected);
}

TEST_F(SortAndMarkTest, FileSizeDescendingReloadsTheStoredSizeOrderReversed) {
  list.SetSelection(0);
  ToggleMark(list);
  ui.dialogAnswers[ResourceId::RwSetSort].push_back(SortAnswer(kSortBySize, true));
  SetSortOptions(list, window);
  EXPECT_EQ(window.SortMethod, kSortBySize);
  EXPECT_FALSE(window.SortAscending);
  // Sizes descend with the names, so the size order reversed is the name order.
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0, 1, 2, 3}));
  EXPECT_TRUE(MarkedFileLines().empty());  // reloading clears the marks

  ui.dialogAnswers[ResourceId::RwSetSort].push_back(SortAnswer(kSortBySize, false));
  SetSortOptions(list, window);
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{3, 2, 1, 0}));
}

TEST_F(SortAndMarkTest, SameOrderOrCancelDoesNotReload) {
  list.SetSelection(0);
  ToggleMark(list);
  const std::size_t loads = ui.progress.size();
  ui.dialogAnswers[ResourceId::RwSetSort].push_back(SortAnswer(kSortByName, false));
  SetSortOptions(list, window);
  ui.dialogAnswers[ResourceId::RwSetSort].push_back(SortAnswer(kSortBySize, true, kSortCancel));
  SetSortOptions(list, window);
  EXPECT_EQ(ui.progress.size(), loads);
  EXPECT_EQ(MarkedFileLines(), (std::vector<int>{1}));
  EXPECT_EQ(window.SortMethod, kSortByName);
  EXPECT_TRUE(window.SortAscending);
}

TEST_F(SortAndMarkTest, SortIsRefusedForASearchResult) {
  window.CurrentDir = kSearchResultDir;
  ui.dialogAnswers[ResourceId::RwSetSort].push_back(SortAnswer(kSortBySize, true));
  SetSortOptions(list, window);
  EXPECT_TRUE(ui.dialogs.empty());
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, "Sort not available under this option!");
  EXPECT_EQ(ui.messages[0].caption, "Sort Error");
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0, 1, 2, 3}));
}

TEST_F(SortAndMarkTest, MarkOnAContinuationLineMarksTheFileLine) {
  int notified = 0;
  list.OnSelectionChanged([&](int) { ++notified; });
  list.SetSelection(5);  // second line of the second file (lines 4..6)
  notified = 0;
  ToggleMark(list);
  EXPECT_EQ(MarkedFileLines(), (std::vector<int>{4}));
  EXPECT_EQ(Lines()[3][0], '*');
  EXPECT_EQ(Lines()[3].substr(1, 9), "FILE1.ZIP");
  EXPECT_EQ(Lines()[4].substr(0, 3), "  |");
  EXPECT_EQ(Lines()[5].substr(0, 3), "  |");
  EXPECT_EQ(Lines().size(), 12U);
  EXPECT_EQ(control.Selection(), 5);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(control.RedrawOn());

  ToggleMark(list);  // the same file again: unmarked
  EXPECT_TRUE(MarkedFileLines().empty());
  EXPECT_EQ(Lines()[3][0], ' ');
}

TEST_F(SortAndMarkTest, MarkWithoutSelectionMarksNothing) {
  control.SetSelection(-1);
  const std::vector<std::string> before = Lines();
  const int redraws = control.RedrawChanges();
  ToggleMark(list);
  EXPECT_TRUE(MarkedFileLines().empty());
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(control.RedrawChanges(), redraws);
  EXPECT_EQ(control.Selection(), -1);
}

TEST_F(SortAndMarkTest, MarkAllMarksEveryFileThenUnmarksAll) {
  list.SetSelection(7);
  ToggleMark(list);  // the third file, lines 7..9
  MarkAll(list);
  EXPECT_EQ(MarkedFileLines(), (std::vector<int>{1, 4, 7, 10}));
  for (int i : {0, 3, 6, 9}) EXPECT_EQ(Lines()[static_cast<std::size_t>(i)][0], '*') << i;
  EXPECT_EQ(std::count_if(Lines().begin(), Lines().end(), [](const std::string& l) { return l[0] == '*'; }), 4);
  EXPECT_EQ(control.Selection(), 7);
  MarkAll(list);
  EXPECT_TRUE(MarkedFileLines().empty());
  for (const std::string& line : Lines()) EXPECT_NE(line[0], '*');
}

TEST_F(SortAndMarkTest, MarkAndMarkAllOnAnEmptyListingDoNothing) {
  const std::vector<std::uint16_t> none;
  list.LoadRecordSet(none);
  ASSERT_EQ(list.LineCount(), 0);
  const int redraws = control.RedrawChanges();
  ToggleMark(list);
  MarkAll(list);
  EXPECT_EQ(list.LineCount(), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(control.RedrawChanges(), redraws);
}

}  // namespace
}  // namespace quarnex::test
