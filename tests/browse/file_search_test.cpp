// File Find and Description Search over the whole file table.
#include <gtest/gtest.h>

#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "browse_fixture.hpp"
#include "common/forwarding_ui.hpp"
#include "common/index_files.hpp"
#include "common/text.hpp"

#include <filesystem>
#include <functional>

namespace quarnex::test {
namespace {

// Enough pictures to pass the limit of 512 kept hits and to spread the scan over three blocks of
// 256 records.
constexpr int kPictures = 600;
// Six files are added before the first picture, as records 0 to 5. Adding another one above the
// loop in SetUp moves this number and the hits the tests expect.
constexpr std::uint16_t kFirstPicture = 6;

// Opens one disc whose records are numbered in the order they are added; the tests compare hits by
// these numbers. Find and Search queue the typed text and run the command on the shared list and
// window, so the listing, title and current directory can be checked afterwards.
class FileSearchTest : public BrowseFixture {
 protected:
  void SetUp() override {
    BrowseFixture::SetUp();
    DiscDescription d;
    // Files of both folders are mixed in the table, so a hit list in record order also shows that
    // the searches are not confined to the current directory.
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
      // Counting from 1000 gives every name four digits, P1000.GIF to P1599.GIF, which lets a
      // pattern such as P100?.GIF pick exactly ten.
      const std::string n = std::to_string(1000 + i);
      d.AddFile(pics, "P" + n + ".GIF", i, 0, "Picture");
    }
    d.AddFile(pics, "COMICFR.GIF", 1, 0, "Hidden quiz");    // 606: never listed
    d.AddFile(pics, "XHBARREL.GIF", 1, 0, "Hidden quiz");   // 607: never listed
    d.AddFile(pics, "COMICFRX.GIF", 1, 0, "Hidden quiz");   // 608: listed, no "COMICFR." in it
    Open(d);
    // Known starting values: a search with hits replaces both, one without hits leaves the
    // directory at 0.
    window.CurrentDir = 0;
    window.Title = "Browse: [TEXT]";
  }

  // Consecutive record numbers from first on; Range(6, 512) is 6 to 517.
  std::vector<std::uint16_t> Range(std::uint16_t first, std::size_t count) {
    std::vector<std::uint16_t> v(count);
    for (std::size_t i = 0; i < count; ++i) v[i] = static_cast<std::uint16_t>(first + i);
    return v;
  }
  // The texts one control of a progress box was given, in the order they were shown. This makes it
  // possible to check the counters of a scan after it has finished.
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
  // Typed in lower case, while the names are stored in upper case and the title shows the pattern
  // in upper case.
  EXPECT_EQ(Find("*.gif"), SearchOutcome::Listed);
  EXPECT_EQ(ListedFiles(), Range(kFirstPicture, 512));
  EXPECT_EQ(window.CurrentDir, kSearchResultDir);
  // File Find titles its result with the same "Desc-Search" wording as Description Search.
  EXPECT_EQ(window.Title, "Browse: Desc-Search \"*.GIF\"");
  EXPECT_TRUE(ui.messages.empty());

  ASSERT_EQ(ui.dialogs.size(), 1U);
  EXPECT_EQ(ui.dialogs[0].resource, "INPUT:File Find");
  EXPECT_EQ(ui.dialogs[0].fields.at(0), "Wildcard Specifier");
  EXPECT_EQ(ui.dialogs[0].fields.at(1), "");

  ASSERT_GE(ui.progress.size(), 1U);
  // The first progress box is that of the scan; loading the result may open more.
  const ProgressRecord& scan = ui.progress[0];
  EXPECT_EQ(scan.resource, ResourceId::FileFind);
  EXPECT_EQ(scan.caption, "File Find");
  EXPECT_EQ(scan.text, "Searching File Names...");
  // 606 records: three blocks, the whole table read although the cap was reached in the third.
  EXPECT_EQ(Updates(scan, 273), (std::vector<std::string>{"0", "255", "511"}));
  // Hits found before each block. Records 0 to 255 hold the pictures 6 to 255, which makes 250,
  // and the next 256 records bring 506. JEOPARDY.GIF, record 2, matches the pattern but is not
  // counted.
  EXPECT_EQ(Updates(scan, 274), (std::vector<std::string>{"0", "250", "506"}));
  EXPECT_TRUE(ui.AllProgressClosed());
}

// One search and the records it must list, in ascending order. An empty hits means the message
// that no files were located.
struct FindCase {
  const char* pattern;
  std::vector<std::uint16_t> hits;
};

TEST_F(FileSearchTest, FileFindPatterns) {
  // "P100?.GIF" covers P1000 to P1009. "?HBARREL.GIF" could match only XHBARREL.GIF, which is
  // never listed, so a wildcard does not bring a hidden file back.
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
    // Resets the listing to record 0 before each case, so that a search without hits can be seen
    // to leave it alone.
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
  // Record 2 has "Picture of chess" as its description and still stays out of the first case. The
  // words of "fine chess" do follow each other in SPLIT.TXT, but each line is tested by itself, so
  // a phrase across a line break is not found.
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
    // A successful case leaves kSearchResultDir here, and the cases without hits check that 0 has
    // stayed.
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

// The 600 picture descriptions pass the limit as the names do in File Find, with the same blocks
// and the same running hit counts.
TEST_F(FileSearchTest, DescriptionSearchKeepsTheFirst512Hits) {
  EXPECT_EQ(Search("picture"), SearchOutcome::Listed);
  EXPECT_EQ(ListedFiles(), Range(kFirstPicture, 512));
  ASSERT_EQ(ui.dialogs.size(), 1U);
  EXPECT_EQ(ui.dialogs[0].resource, "INPUT:Search File Descriptions");
  EXPECT_EQ(ui.dialogs[0].fields.at(0), "Search Specifier");
  const ProgressRecord& scan = ui.progress[0];
  EXPECT_EQ(scan.resource, ResourceId::DescSrch);
  EXPECT_EQ(scan.caption, "Description Search");
  EXPECT_EQ(scan.text, "Searching File Descriptions...");
  EXPECT_EQ(Updates(scan, 271), (std::vector<std::string>{"0", "255", "511"}));
  EXPECT_EQ(Updates(scan, 272), (std::vector<std::string>{"0", "250", "506"}));
}

TEST_F(FileSearchTest, AllHitsAreCountedInTheOnePass) {
  // 600 pictures and COMICFRX.GIF: 512 kept, every one counted.
  std::size_t all = 0;
  // The 601 hits are the 600 pictures and record 608. The description search gives 600, as "Hidden
  // quiz" does not contain the word. The total is set anew by each call, not added to: the last
  // one leaves 2.
  EXPECT_EQ(FindFiles(store, ui, kMainWindow, "*.GIF", &all), Range(kFirstPicture, 512));
  EXPECT_EQ(all, 601U);
  EXPECT_EQ(SearchDescriptions(store, ui, kMainWindow, "PICTURE", &all), Range(kFirstPicture, 512));
  EXPECT_EQ(all, 600U);
  EXPECT_EQ(FindFiles(store, ui, kMainWindow, "*.ZIP", &all), (std::vector<std::uint16_t>{3, 4}));
  EXPECT_EQ(all, 2U);
}

// Does something to the disc when the scan shows its counter for the n-th time.
class MidScanUi : public ForwardingUi {
 public:
  MidScanUi(UiSeam& inner, int at, std::function<void()> act) : ForwardingUi(inner), at_(at), act_(std::move(act)) {}
  // Acts before the text is passed on, so the change is in place when the scan continues. The
  // count starts at 1 with the first update, so an at_ of 0 never fires here.
  void SetProgressText(ProgressId id, int controlId, const std::string& text) override {
    if (++calls_ == at_) act_();
    ForwardingUi::SetProgressText(id, controlId, text);
  }

 private:
  int calls_ = 0;
  int at_;
  std::function<void()> act_;
};

TEST_F(FileSearchTest, ATableThatChangesUnderTheScanIsAReadError) {
  const auto table = disc.path() / kIndexFolderName / kFileTableName;
  // Taken while the table is whole; the "grown" case adds 512 records to this size.
  const auto size = std::filesystem::file_size(table);
  struct Change {
    const char* name;
    int at;  // the counter update (two per block) at which it happens; 0: before the scan
    std::function<void()> act;
  };
  // Update 3 is the first of the second block, when 256 records have been read. Cut to 300
  // records, the table has only 44 left for a block that should be full. A table that has grown is
  // refused too, although every expected record could still be read.
  const Change changes[] = {
      {"cut short after the first block", 3, [&] { std::filesystem::resize_file(table, 300 * kFileRecordSize); }},
      {"cut to nothing", 1, [&] { std::filesystem::resize_file(table, 0); }},
      {"grown", 3, [&] { std::filesystem::resize_file(table, size + 512 * kFileRecordSize); }},
      {"gone, as a disc taken out", 0, [&] { std::filesystem::remove(table); }},
  };
  for (const Change& c : changes) {
    // The copy lies in the work folder, outside the index folder, and is taken from a whole table
    // each time round.
    const auto copy = work.path() / "table.copy";
    std::filesystem::copy_file(table, copy, std::filesystem::copy_options::overwrite_existing);
    for (const bool fileFind : {true, false}) {
      // The run before may have cut, enlarged or removed the table, so each of the two searches
      // starts from a restored one.
      std::filesystem::copy_file(copy, table, std::filesystem::copy_options::overwrite_existing);
      MidScanUi changing(ui, c.at, c.act);
      // A table that goes missing before the scan cannot be hooked to a counter update, so the
      // action runs here.
      if (c.at == 0) c.act();
      std::size_t all = 0;
      try {
        if (fileFind) {
          FindFiles(store, changing, kMainWindow, "*.*", &all);
        } else {
          SearchDescriptions(store, changing, kMainWindow, "PICTURE", &all);
        }
        // Reached only when the search returns normally. A shortened result passed off as complete
        // is what this test must catch.
        ADD_FAILURE() << c.name << ": no read error, " << all << " hits";
      } catch (const FatalIoRaised& e) {
        EXPECT_EQ(e.error.code, kIoDiskRead) << c.name;
        EXPECT_EQ(e.error.file, store.Paths().FileTable) << c.name;
      }
    }
    // Needed before the next case, which makes its copy from this file and would otherwise save
    // the damaged table.
    std::filesystem::copy_file(copy, table, std::filesystem::copy_options::overwrite_existing);
  }
}

// A description file cut short while Description Search reads it: what the
// cut took away reads as empty descriptions, as any failed description read,
// and the scan goes on to the end.
TEST_F(BrowseFixture, DescriptionsCutShortUnderTheScanFailSoftly) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\TEXT\\");
  // 700 records make three blocks. Descriptions vary from 40 to 69 words, and seven of them end in
  // RARE CHESS: records 7, 107 and so on up to 607.
  for (int i = 0; i < 700; ++i) {
    d.AddFile(dir, "T" + std::to_string(1000 + i) + ".TXT", 1, 0, "x").LongDesc =
        Words(40 + i % 30) + (i % 100 == 7 ? " RARE CHESS" : "");
  }
  Open(d);
  const auto descriptions = disc.path() / kIndexFolderName / kDescriptionsName;
  // Once nothing is left of the file, once its first 4096 bytes. The expected hits are the same
  // for both.
  for (const std::uintmax_t keep : {std::uintmax_t{0}, std::uintmax_t{4096}}) {
    SCOPED_TRACE(keep);
    const auto copy = disc.path() / "desc.copy";
    std::filesystem::copy_file(descriptions, copy, std::filesystem::copy_options::overwrite_existing);
    // At the second block's counter: the first block's descriptions were read whole.
    MidScanUi cutting(ui, 3, [&] { std::filesystem::resize_file(descriptions, keep); });
    std::size_t all = 0;
    const std::vector<std::uint16_t> hits = SearchDescriptions(store, cutting, kMainWindow, "CHESS", &all);
    // Records 7, 107 and 207 lie in the first block, 0 to 255, which was read before the cut.
    // Record 307 is the first hit lost.
    EXPECT_EQ(hits, (std::vector<std::uint16_t>{7, 107, 207}));
    EXPECT_EQ(all, 3U);
    std::filesystem::copy_file(copy, descriptions, std::filesystem::copy_options::overwrite_existing);
    // With the file restored, the same open store finds all seven again, so the failed reads leave
    // nothing behind that spoils later ones.
    EXPECT_EQ(SearchDescriptions(store, ui, kMainWindow, "CHESS", &all).size(), 7U);
  }
}

// The line test against the plain one it stands for: upper-case the line
// (a to z only), then find the pattern.
TEST(DescriptionPatternTest, AgreesWithUpperCasingAndFind) {
  // The slow reference. It expects a pattern already in upper case, because only the line is
  // converted.
  const auto plain = [](std::string_view line, std::string_view pattern) {
    return UpperCase(line).find(pattern) != std::string::npos;
  };
  struct LineCase {
    std::string line;
    std::string pattern;
    bool holds;
  };
  const std::string thirtyTwo(32, 'x');
  const LineCase cases[] = {
      {"a game of chess", "CHESS", true},
      {"A GAME OF CHESS", "CHESS", true},
      {"a game of ches", "CHESS", false},
      {"chess", "CHESS", true},                       // the whole line
      {"ches", "CHESS", false},                       // shorter than the pattern
      {thirtyTwo + "chess", "CHESS", true},           // at the very end, past the 16-byte steps
      {thirtyTwo.substr(0, 14) + "chess" + thirtyTwo, "CHESS", true},  // across a 16-byte step
      {"x", "X", true},
      {"`{", "@[", false},                            // bit 0x20 makes no case of non-letters
      {"@[", "@[", true},
      {"caf\x82 ol\x82", "\x82 OL", true},             // CP437 bytes compared as they are
      {"caf\xa2", "CAF\x82", false},
      {"", "A", false},
      {"any", "", true},
  };
  for (const LineCase& c : cases) {
    const DescriptionPattern pattern(c.pattern);
    // Checked against the table and then against the reference, so a wrong entry in the table
    // shows up as well.
    EXPECT_EQ(pattern.InLine(c.line), c.holds) << c.line << " / " << c.pattern;
    EXPECT_EQ(pattern.InLine(c.line), plain(c.line, c.pattern)) << c.line << " / " << c.pattern;
  }
  // Lines of a few letters in both cases and some other bytes, every length up to 224.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245U + 12345U;
    return seed >> 16;
  };
  // Few characters make matches and near misses frequent. The pairs @ and `, [ and { differ only
  // in bit 0x20, like a letter and its capital, but must not be taken as equal. The modulo below
  // leaves out the terminating zero.
  const char alphabet[] = "abAB @`[{\x81\xe1";
  for (int round = 0; round < 3000; ++round) {
    std::string line(next() % 225, ' ');
    for (char& ch : line) ch = alphabet[next() % (sizeof alphabet - 1)];
    std::string pattern(1 + next() % 4, ' ');
    // Patterns are converted to upper case first, as the comparison expects them.
    for (char& ch : pattern) ch = UpperChar(alphabet[next() % (sizeof alphabet - 1)]);
    EXPECT_EQ(DescriptionPattern(pattern).InLine(line), plain(line, pattern)) << line << " / " << pattern;
  }
}

TEST_F(FileSearchTest, CancelledOrEmptyInputDoesNothing) {
  list.LoadRecordSet(std::vector<std::uint16_t>{0});
  // Loading the listing may itself have opened progress boxes, so the later check is for no
  // further ones and not for none.
  const std::size_t shown = ui.progress.size();
  // Find takes a string and cannot express a cancelled dialog, so the empty optional is queued by
  // hand. An empty text, on the next call, counts as cancelled too.
  ui.inputAnswers.push_back(std::nullopt);
  EXPECT_EQ(FileFind(list, window), SearchOutcome::Cancelled);
  EXPECT_EQ(Search(""), SearchOutcome::Cancelled);
  EXPECT_EQ(ui.progress.size(), shown);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(window.CurrentDir, 0);
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0}));
}

TEST_F(FileSearchTest, TooLittleMemoryForTheScanBuffer) {
  // One byte short of the need refuses both searches before a progress box opens. Exactly the
  // needed amount, set further down, is enough.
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
