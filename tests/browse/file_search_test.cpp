// File Find and Description Search over the whole file table.
#include <gtest/gtest.h>

#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "browse_fixture.hpp"
#include "common/text.hpp"

namespace quarnex::test {
namespace {

constexpr int kPictures = 600;
constexpr std::uint16_t kFirstPicture = 6;

class FileSearchTest : public BrowseFixture {
 protected:
  void SetUp() override {
    BrowseFixture::SetUp();
    DiscDescription d;
    const auto text = d.AddDirectory("\\TEXT\\");
    const auto pics = d.AddDirectory("\\PICTURES\\");
    d.AddFile(text, "README", 1, 0, "Read me");                     // 0
    d.AddFile(text, "README.TXT", 1, 0, "Read me too");             // 1
    d.AddFile(pics, "JEOPARDY.GIF", 1, 0, "Picture of chess");      // 2: never listed
    d.AddFile(text, "CHESS.ZIP", 1, 0, "Board game");               // 3
    d.AddFile(text, "KNIGHT.ZIP", 1, 0, "x").LongDesc = "A game of Chess";  // 4
    // 216 characters, then FINE ends the first 224-character line and CHESS begins the second.
    d.AddFile(text, "SPLIT.TXT", 1, 0, "x").LongDesc = Words(31) + " FINE CHESS";  // 5
    for (int i = 0; i < kPictures; ++i) {
      const std::string n = std::to_string(1000 + i);
      d.AddFile(pics, "P" + n + ".GIF", i, 0, "Picture");
    }
    d.AddFile(pics, "COMICFR.GIF", 1, 0, "Hidden quiz");    // 606: never listed
    d.AddFile(pics, "XHBARREL.GIF", 1, 0, "Hidden quiz");   // 607: never listed
    d.AddFile(pics, "COMICFRX.GIF", 1, 0, "Hidden quiz");   // 608: listed, no "COMICFR." in it
    Open(d);
    window.CurrentDir = 0;
    window.Title = "Browse: [TEXT]";
  }

  std::vector<std::uint16_t> Range(std::uint16_t first, std::size_t count) {
    std::vector<std::uint16_t> v(count);
    for (std::size_t i = 0; i < count; ++i) v[i] = static_cast<std::uint16_t>(first + i);
    return v;
  }
  std::vector<std::string> Updates(const ProgressRecord& p, int controlId) {
    std::vector<std::string> values;
    for (const auto& [id, text] : p.updates) {
      if (id == controlId) values.push_back(text);
    }
    return values;
  }
  SearchOutcome Find(const std::string& typed) {
    ui.inputAnswers.push_back(typed);
    return FileFind(list, window);
  }
  SearchOutcome Search(const std::string& typed) {
    ui.inputAnswers.push_back(typed);
    return DescriptionSearch(list, window);
  }
};

TEST_F(FileSearchTest, FileFindKeepsTheFirst512HitsInIndexOrder) {
  EXPECT_EQ(Find("*.gif"), SearchOutcome::Listed);
  EXPECT_EQ(ListedFiles(), Range(kFirstPicture, 512));
  EXPECT_EQ(window.CurrentDir, kSearchResultDir);
  EXPECT_EQ(window.Title, "Browse: Desc-Search \"*.GIF\"");
  EXPECT_TRUE(ui.messages.empty());

  ASSERT_EQ(ui.dialogs.size(), 1U);
  EXPECT_EQ(ui.dialogs[0].resource, "INPUT:File Find");
  EXPECT_EQ(ui.dialogs[0].fields.at(0), "Wildcard Specifier");
  EXPECT_EQ(ui.dialogs[0].fields.at(1), "");

  ASSERT_GE(ui.progress.size(), 1U);
  const ProgressRecord& scan = ui.progress[0];
  EXPECT_EQ(scan.resource, "FILEFIND");
  EXPECT_EQ(scan.caption, "File Find");
  EXPECT_EQ(scan.text, "Searching File Names...");
  // 606 records: three blocks, the whole table read although the cap was reached in the third.
  EXPECT_EQ(Updates(scan, 273), (std::vector<std::string>{"0", "255", "511"}));
  EXPECT_EQ(Updates(scan, 274), (std::vector<std::string>{"0", "250", "506"}));
  EXPECT_TRUE(ui.AllProgressClosed());
}

struct FindCase {
  const char* pattern;
  std::vector<std::uint16_t> hits;
};

TEST_F(FileSearchTest, FileFindPatterns) {
  const FindCase cases[] = {
      {"readme", {0}},  // upper-cased; README.TXT has an extension
      {"README.*", {0, 1}},
      {"*.zip", {3, 4}},
      {"P100?.GIF", Range(kFirstPicture, 10)},
      {"JEOPARDY.GIF", {}},  // never listed
      {"COMICFR.GIF", {}},
      {"?HBARREL.GIF", {}},
      {"COMICFR?.GIF", {608}},
      {"*.EXE", {}},
  };
  for (const FindCase& c : cases) {
    ui.messages.clear();
    list.LoadRecordSet(std::vector<std::uint16_t>{0});
    const SearchOutcome outcome = Find(c.pattern);
    if (c.hits.empty()) {
      EXPECT_EQ(outcome, SearchOutcome::NoHits) << c.pattern;
      EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"No files were located!"})) << c.pattern;
      EXPECT_EQ(ui.messages.back().caption, "File Find Error") << c.pattern;
      EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0})) << c.pattern;  // the listing stays
    } else {
      EXPECT_EQ(outcome, SearchOutcome::Listed) << c.pattern;
      EXPECT_EQ(ListedFiles(), c.hits) << c.pattern;
    }
  }
}

TEST_F(FileSearchTest, DescriptionSearchCases) {
  const FindCase cases[] = {
      {"chess", {3, 4, 5}},  // a name, a long description in mixed case, and one line of SPLIT
      {"word30 fine", {5}},
      {"fine chess", {}},    // split by the line break
      {"jeopardy", {}},
      {"hidden quiz", {608}},
      {"read me", {0, 1}},   // short descriptions
      {"ZIP", {3, 4}},       // the stored name holds the pattern
  };
  for (const FindCase& c : cases) {
    ui.messages.clear();
    window.CurrentDir = 0;
    const SearchOutcome outcome = Search(c.pattern);
    if (c.hits.empty()) {
      EXPECT_EQ(outcome, SearchOutcome::NoHits) << c.pattern;
      EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"No files were located!"})) << c.pattern;
      EXPECT_EQ(ui.messages.back().caption, "Text Search Error") << c.pattern;
      EXPECT_EQ(window.CurrentDir, 0) << c.pattern;
    } else {
      EXPECT_EQ(outcome, SearchOutcome::Listed) << c.pattern;
      EXPECT_EQ(ListedFiles(), c.hits) << c.pattern;
      EXPECT_EQ(window.CurrentDir, kSearchResultDir) << c.pattern;
      EXPECT_EQ(window.Title, "Browse: Desc-Search \"" + UpperCase(c.pattern) + "\"") << c.pattern;
    }
  }
}

TEST_F(FileSearchTest, DescriptionSearchKeepsTheFirst512Hits) {
  EXPECT_EQ(Search("picture"), SearchOutcome::Listed);
  EXPECT_EQ(ListedFiles(), Range(kFirstPicture, 512));
  ASSERT_EQ(ui.dialogs.size(), 1U);
  EXPECT_EQ(ui.dialogs[0].resource, "INPUT:Search File Descriptions");
  EXPECT_EQ(ui.dialogs[0].fields.at(0), "Search Specifier");
  const ProgressRecord& scan = ui.progress[0];
  EXPECT_EQ(scan.resource, "DESCSRCH");
  EXPECT_EQ(scan.caption, "Description Search");
  EXPECT_EQ(scan.text, "Searching File Descriptions...");
  EXPECT_EQ(Updates(scan, 271), (std::vector<std::string>{"0", "255", "511"}));
  EXPECT_EQ(Updates(scan, 272), (std::vector<std::string>{"0", "250", "506"}));
}

TEST_F(FileSearchTest, CancelledOrEmptyInputDoesNothing) {
  list.LoadRecordSet(std::vector<std::uint16_t>{0});
  const std::size_t shown = ui.progress.size();
  ui.inputAnswers.push_back(std::nullopt);
  EXPECT_EQ(FileFind(list, window), SearchOutcome::Cancelled);
  EXPECT_EQ(Search(""), SearchOutcome::Cancelled);
  EXPECT_EQ(ui.progress.size(), shown);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(window.CurrentDir, 0);
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0}));
}

TEST_F(FileSearchTest, TooLittleMemoryForTheScanBuffer) {
  run.Memory = MemoryBudget{1 << 20, kScanMemoryNeeded - 1};
  EXPECT_EQ(Find("*.*"), SearchOutcome::LowMemory);
  EXPECT_EQ(Search("chess"), SearchOutcome::LowMemory);
  ASSERT_EQ(ui.messages.size(), 2U);
  EXPECT_EQ(ui.messages[0].text, "Insufficient memory");
  EXPECT_EQ(ui.messages[0].caption, "File Find Error");
  EXPECT_EQ(ui.messages[1].text, "Insufficient memory");
  EXPECT_EQ(ui.messages[1].caption, "Text Search Error");
  EXPECT_TRUE(ui.progress.empty());

  run.Memory = MemoryBudget{1 << 20, kScanMemoryNeeded};
  EXPECT_EQ(Find("readme"), SearchOutcome::Listed);
}

}  // namespace
}  // namespace quarnex::test
