// The HyperSearch dialog flow and the browse window's HyperSearch command.
#include <gtest/gtest.h>

#include "browse/hyper_search_command.hpp"
#include "browse_fixture.hpp"
#include "browse/hyper_search_flow.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {
namespace {

// Differs from the main window, so the owner checks show that dialogs and messages belong to the
// browse window that asked.
constexpr WindowId kBrowseWindow = 7;

// Builds a disc whose word index is written by hand, so each search word leads to a chosen set of
// references. Type queues an answer for the HYPSRCH dialog and Run performs the flow, which takes
// the answers in the order they were queued. The reference numbers that the tests expect in the
// hits are kept in the three members at the end.
class HyperSearchFlowTest : public BrowseFixture {
 protected:
  void SetUp() override {
    BrowseFixture::SetUp();
    DiscDescription d = Disc(23);
    BuiltIndex numbers;
    // A first build, without words, only to learn which reference number each file and archive
    // member gets. The numbers then go into RawWords, and Open writes the disc from the same
    // description, so files must not be added in between.
    ASSERT_TRUE(Succeeded(BuildIndexFiles(d, numbers)));
    auto ref = [&](std::vector<std::string> names) { return numbers.RefOf(names); };
    // References of the plain files from to to, both ends included.
    auto refsOf = [&](int from, int to) {
      std::vector<std::int32_t> refs;
      for (int i = from; i <= to; ++i) refs.push_back(ref({FileName(i)}));
      return refs;
    };
    archiveRef = ref({"ARC.ZIP"});
    oneRef = ref({"ARC.ZIP", "ONE.TXT"});
    twoRef = ref({"ARC.ZIP", "TWO.TXT"});
    // In the handed-over hits 0 stands for the file itself, so member references must differ from
    // it. The ascending order expected for the two members rests on the second check.
    ASSERT_GT(archiveRef, 0);
    ASSERT_GT(twoRef, oneRef);
    // GROUP lists its references out of order on purpose, to show that the flow sorts them. FIFTY
    // covers files 2 to 51, exactly 50, and MANY one file more, which is just enough to bring up
    // the overflow question.
    d.RawWords = {
        {"GROUP", {ref({FileName(5)}), twoRef, archiveRef, oneRef}, {}},
        {"OTHER", {ref({FileName(4)})}, {}},
        {"HIDDEN", {ref({"JEOPARDY.ZIP"})}, {}},
        {"MIXED", {ref({FileName(3)}), ref({"JEOPARDY.ZIP"}), ref({FileName(2)})}, {}},
        {"FIFTY", refsOf(2, 51), {}},
        {"MANY", refsOf(2, 52), {}},
        {"SEVEN", refsOf(2, 8), {}},
    };
    Open(d);
    window.Window = kBrowseWindow;
  }

  // Pads to three digits, so 5 gives F005.ZIP and name order equals number order. The number must
  // not have more than three digits, as the unsigned subtraction would wrap.
  static std::string FileName(int i) {
    const std::string n = std::to_string(i);
    return "F" + std::string(3 - n.size(), '0') + n + ".ZIP";
  }
  // File 0 is an archive of two members, file 1 is never listed, files 2..59 are plain.
  static DiscDescription Disc(int attrib) {
    DiscDescription d;
    const auto dir = d.AddDirectory("\\FILES\\");
    FileSpec& arc = d.AddFile(dir, "ARC.ZIP", 10, 0, "Archive");
    arc.Members = {MemberSpec{"ONE.TXT", 1, 0, "", {}, {}}, MemberSpec{"TWO.TXT", 2, 0, "", {}, {}}};
    d.AddFile(dir, "JEOPARDY.ZIP", 10, 0, "Quiz");
    for (int i = 2; i < 60; ++i) d.AddFile(dir, FileName(i), i, 0, "File " + std::to_string(i));
    // The words come from RawWords in SetUp, not from names and descriptions.
    d.ExtractWords = false;
    d.Attrib = attrib;
    return d;
  }

  void Type(const std::string& text, int result = kHypSrchOk) {
    ui.dialogAnswers[ResourceId::HypSrch].push_back(DialogResponse{result, {{kHypSrchEdit, text}}});
  }
  HyperHandOver Run() { return HyperSearchFlow(store, ui, kBrowseWindow); }
  // The first box opened for the resource, or null if there was none. The pointer leads into
  // ui.progress, so it must not be kept across another run, which may add boxes and move them.
  const ProgressRecord* Progress(ResourceId resource) const {
    for (const ProgressRecord& p : ui.progress) {
      if (p.resource == resource) return &p;
    }
    return nullptr;
  }
  static std::vector<std::string> Updates(const ProgressRecord& p, int controlId) {
    std::vector<std::string> values;
    for (const auto& [id, text] : p.updates) {
      if (id == controlId) values.push_back(text);
    }
    return values;
  }

  std::int32_t archiveRef = 0;
  std::int32_t oneRef = 0;
  std::int32_t twoRef = 0;
};

// One way for the flow to end without a result: what is typed, how the dialogs are closed and the
// message expected.
struct FailureCase {
  const char* typed;
  int dialogResult;     // how HYPSRCH ends
  int overflowResult;   // how SRCHOVR ends, when it is shown
  const char* message;  // "" = nothing shown
};

TEST_F(HyperSearchFlowTest, FailureTable) {
  // A valid search without a match shows the normalized search text itself as its message.
  // "hidden" does match a word, but its only file is never listed, and that gives "Nothing was
  // found." instead.
  const FailureCase cases[] = {
      {"group", kHypSrchCancel, 0, ""},
      {"group", kIdCancel, 0, ""},
      {"   ", kHypSrchOk, 0, "Search Specifier is blank!"},
      {"", kHypSrchOk, 0, "Search Specifier is blank!"},
      {"(group", kHypSrchOk, 0, "Parenthesis not balanced in search string."},
      {"grp", kHypSrchOk, 0, "Words must be four characters or greater in length."},
      {"  group and other ", kHypSrchOk, 0, "GROUP AND OTHER"},  // valid, nothing matched
      {"many", kHypSrchOk, kOverflowCancel, ""},
      {"many", kHypSrchOk, kIdCancel, ""},  // Escape closes the box like "Cancel"
      {"hidden", kHypSrchOk, 0, "Nothing was found."},
  };
  for (const FailureCase& c : cases) {
    ui.messages.clear();
    Type(c.typed, c.dialogResult);
    // Queued for every case although only "many" opens the box. The rest is cleared after the run,
    // or a later case would be given an answer meant for an earlier one.
    ui.dialogAnswers[ResourceId::SrchOvr].push_back(DialogResponse{c.overflowResult, {}});
    const HyperHandOver handOver = Run();
    ui.dialogAnswers[ResourceId::SrchOvr].clear();
    EXPECT_TRUE(handOver.Files.empty()) << c.typed;
    EXPECT_TRUE(handOver.Hits.empty()) << c.typed;
    if (*c.message == '\0') {
      EXPECT_TRUE(ui.messages.empty()) << c.typed;
      continue;
    }
    ASSERT_EQ(ui.messages.size(), 1U) << c.typed;
    const MessageRequest& m = ui.messages[0];
    EXPECT_EQ(m.text, c.message) << c.typed;
    EXPECT_EQ(m.caption, "Search Error!") << c.typed;
    EXPECT_EQ(m.icon, MessageIcon::Exclamation) << c.typed;
    EXPECT_EQ(m.buttons, MessageButtons::Ok) << c.typed;
    EXPECT_EQ(m.owner, kBrowseWindow) << c.typed;
  }
  EXPECT_TRUE(ui.AllProgressClosed());
}

TEST_F(HyperSearchFlowTest, ReferencesOfOneFileMakeOneEntry) {
  Type(" group ");
  const HyperHandOver handOver = Run();
  // Four references lead to two files: three of them belong to the archive, file 0, and one to
  // file 5.
  EXPECT_EQ(handOver.Files, (std::vector<std::uint16_t>{0, 5}));
  // The archive itself (0) and its two members in ascending order, then file 5 itself.
  EXPECT_EQ(handOver.Hits, (std::vector<std::int32_t>{0, oneRef, twoRef, 0}));
  EXPECT_EQ(handOver.SearchText, "GROUP");
  ASSERT_EQ(ui.dialogs.size(), 1U);
  EXPECT_EQ(ui.dialogs[0].resource, "HYPSRCH");
  EXPECT_EQ(ui.dialogs[0].owner, kBrowseWindow);
  EXPECT_EQ(ui.dialogs[0].fields.at(kHypSrchEdit), "");
}

TEST_F(HyperSearchFlowTest, OverflowAsksAbove50) {
  // Exactly 50 files pass without a question.
  Type("fifty");
  EXPECT_EQ(Run().Files.size(), 50U);
  EXPECT_EQ(ui.dialogs.size(), 1U);  // HYPSRCH only

  Type("many");
  ui.dialogAnswers[ResourceId::SrchOvr].push_back(DialogResponse{kOverflowAll, {}});
  const HyperHandOver all = Run();
  // ui.dialogs keeps growing through the test: one from "fifty", then HYPSRCH and SRCHOVR from
  // "many", which is therefore at index 2.
  ASSERT_EQ(ui.dialogs.size(), 3U);
  EXPECT_EQ(ui.dialogs[2].resource, "SRCHOVR");
  EXPECT_EQ(ui.dialogs[2].owner, kBrowseWindow);
  EXPECT_EQ(ui.dialogs[2].fields.at(kOverflowAll), "All-51");
  EXPECT_EQ(all.Files.size(), 51U);

  Type("many");
  ui.dialogAnswers[ResourceId::SrchOvr].push_back(DialogResponse{kOverflowFirst50, {}});
  const HyperHandOver first = Run();
  // MANY holds files 2 to 52, so keeping the first 50 drops file 52 alone. Each kept file has the
  // single hit 0, for the file itself.
  std::vector<std::uint16_t> lowest;
  for (std::uint16_t f = 2; f <= 51; ++f) lowest.push_back(f);
  EXPECT_EQ(first.Files, lowest);  // the 50 lowest references
  EXPECT_EQ(first.Hits, std::vector<std::int32_t>(50, 0));
}

TEST_F(HyperSearchFlowTest, PrescanDropsFilesThatAreNeverListed) {
  // MIXED refers to file 3, the hidden file 1 and file 2, in that order. The hidden one is dropped
  // and the others come out ascending.
  Type("mixed");
  const HyperHandOver handOver = Run();
  EXPECT_EQ(handOver.Files, (std::vector<std::uint16_t>{2, 3}));
  EXPECT_TRUE(ui.messages.empty());
  const ProgressRecord* prescan = Progress(ResourceId::HPrescan);
  ASSERT_NE(prescan, nullptr);
  EXPECT_EQ(prescan->caption, "Prescan");
  EXPECT_EQ(prescan->text, "Stand By, Pre-Scanning HyperSearch Records...");
  // The counter runs over all three references, the dropped one included.
  EXPECT_EQ(Updates(*prescan, kPrescanRecord), (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  EXPECT_TRUE(ui.AllProgressClosed());
}

TEST_F(HyperSearchFlowTest, LoadCounterShowsOneAndEvenRecords) {
  Type("seven");
  EXPECT_EQ(Run().Files.size(), 7U);
  const ProgressRecord* load = Progress(ResourceId::HypLoad);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->caption, "Hyper Search");
  EXPECT_EQ(load->text, "Standby, Loading HyperSearch Data...");
  EXPECT_EQ(Updates(*load, kLoadTotalRecords), (std::vector<std::string>{"7"}));
  // Of seven records, 3, 5 and 7 are not shown. The last text is therefore 6, below the total of
  // 7.
  EXPECT_EQ(Updates(*load, kLoadCurrentRecord), (std::vector<std::string>{"1", "2", "4", "6"}));
}

TEST_F(HyperSearchFlowTest, HelpKeepsTheDialogOpenAndEnterCountsAsOk) {
  // Each opening of the dialog takes one answer: the first asks for help, the second confirms. In
  // between the dialog opens again with the text already typed.
  Type("gro", kHypSrchHelp);
  Type("group", kIdOk);
  EXPECT_EQ(Run().Files, (std::vector<std::uint16_t>{0, 5}));
  EXPECT_EQ(ui.helpContexts, (std::vector<int>{kHyperSearchHelpContext}));
  ASSERT_EQ(ui.dialogs.size(), 2U);
  EXPECT_EQ(ui.dialogs[1].fields.at(kHypSrchEdit), "gro");
}

TEST_F(HyperSearchFlowTest, OnlyThe254CharactersOfTheFieldAreTaken) {
  // What lies past the field's 254 characters would be a word too short to search.
  Type("group" + std::string(260, ' ') + "x");
  EXPECT_EQ(Run().Files, (std::vector<std::uint16_t>{0, 5}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(HyperSearchFlowTest, NormalizeSearchText) {
  // Spaces at both ends go, those between words stay.
  EXPECT_EQ(NormalizeSearchText("  cats or Dogs  "), "CATS OR DOGS");
  EXPECT_EQ(NormalizeSearchText("\xE4t\xE4 "), "\xE4T\xE4");  // only a to z change
  EXPECT_EQ(NormalizeSearchText("    "), "");
}

TEST_F(HyperSearchFlowTest, StartHyperSearchListsTheHandOver) {
  // Some other listing to begin with, so that the result can be seen to replace it.
  list.LoadRecordSet(std::vector<std::uint16_t>{9});
  Type("group");
  EXPECT_TRUE(StartHyperSearch(list, window));
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0, 5}));
  EXPECT_EQ(list.HyperHits(), (std::vector<std::int32_t>{0, oneRef, twoRef, 0}));
  // Hits are counted over the whole listing: three for the archive and one for file 5.
  EXPECT_EQ(list.HyperHitCount(), 4);
  EXPECT_EQ(window.Title, "Hyper Search: GROUP");
  EXPECT_EQ(window.CurrentDir, kSearchResultDir);

  // Nothing handed over: the listing stays as it was.
  Type("hidden");
  EXPECT_FALSE(StartHyperSearch(list, window));
  EXPECT_EQ(ListedFiles(), (std::vector<std::uint16_t>{0, 5}));
  EXPECT_EQ(list.HyperHitCount(), 4);
}

class HyperSearchDamagedTest : public BrowseFixture {};

TEST_F(HyperSearchDamagedTest, ReferenceToAFileTheTableDoesNotHoldIsDropped) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\FILES\\");
  d.AddFile(dir, "GOOD.ZIP", 1, 0, "Good");
  d.AddFile(dir, "BAD.ZIP", 1, 0, "Bad");
  d.ExtractWords = false;
  // GOOD refers to both files, BROKEN only to the second, whose reference is damaged below. So one
  // word keeps a file and the other is left with none.
  d.RawWords = {{"GOOD", {1, 2}, {}}, {"BROKEN", {2}, {}}};
  ASSERT_TRUE(Succeeded(BuildIndexFiles(d, built)));
  // RefRecord 2 names file 9999 (and -1 in a second try): far past the two records of the table.
  for (const std::int32_t fileNo : {9999, -1}) {
    std::string& index = built.Files[kHyperIndexName];
    // Start of reference record 2 in the index: the base of the table plus two records. Its first
    // four bytes are the file number.
    const std::size_t at = static_cast<std::size_t>(built.Header.RefTableBase) + kRefRecordSize * 2;
    for (std::size_t i = 0; i < 4; ++i) {
      // Written low byte first: 9999 becomes 0F 27 00 00 and -1 becomes four bytes of FF. The cast
      // to unsigned makes the shifts of a negative number well defined.
      index[at + i] = static_cast<char>((static_cast<std::uint32_t>(fileNo) >> (8 * i)) & 0xFFU);
    }
    ASSERT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / kIndexFolderName)));
    // The index has been rewritten on the disc, so the catalog is opened afresh before searching
    // it.
    store.CloseCatalog();
    store.OpenCatalog('D');
    ASSERT_TRUE(store.IsCatalogOpen());
    ui.messages.clear();
    // Both answers are queued first and are used up by the two flows below, in this order.
    for (const char* typed : {"good", "broken"}) {
      ui.dialogAnswers[ResourceId::HypSrch].push_back(DialogResponse{kHypSrchOk, {{kHypSrchEdit, typed}}});
    }
    // Reference 1 still leads to file 0, so one bad reference does not cost the word its other
    // files.
    EXPECT_EQ(HyperSearchFlow(store, ui, kBrowseWindow).Files, (std::vector<std::uint16_t>{0})) << fileNo;
    EXPECT_TRUE(HyperSearchFlow(store, ui, kBrowseWindow).Files.empty()) << fileNo;
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Nothing was found."})) << fileNo;
  }
}

class HyperSearchOffTest : public BrowseFixture {};

TEST_F(HyperSearchOffTest, StartHyperSearchIsRefusedWithoutTheSwitch) {
  DiscDescription d;
  d.AddFile(d.AddDirectory("\\FILES\\"), "PLAY.ZIP", 1, 0, "Play");
  d.Attrib = 21;  // every switch but HyperSearch
  Open(d);
  window.Window = kBrowseWindow;
  // This answer would lead to a search if the dialog opened. It stays unused, since the refusal
  // comes before any dialog.
  ui.dialogAnswers[ResourceId::HypSrch].push_back(DialogResponse{kHypSrchOk, {{kHypSrchEdit, "play"}}});
  EXPECT_FALSE(StartHyperSearch(list, window));
  EXPECT_TRUE(ui.dialogs.empty());
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, "Hypersearch is not available on this CD-ROM.");
  EXPECT_EQ(ui.messages[0].caption, "Hyper Error");
  EXPECT_EQ(ui.messages[0].owner, kBrowseWindow);
}

}  // namespace
}  // namespace quarnex::test
