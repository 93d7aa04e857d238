// The font commands on the scripted seam: the font table built once from a
// fake source, FONTDLG's lists and OK, and the flows of 407 and 408 with a
// recording standard font dialog.
#include <gtest/gtest.h>

#include <map>

#include "options/font_dialog.hpp"
#include "support/scripted_ui.hpp"

namespace quarnex::test {
namespace {

LogFont Font(const std::string& face, int height, int weight = 400, bool italic = false, bool fixed = false) {
  LogFont f;
  f.SetFaceName(face);
  f.Height = static_cast<std::int16_t>(height);
  f.Weight = static_cast<std::int16_t>(weight);
  f.Italic = italic ? 1 : 0;
  f.PitchAndFamily = fixed ? kFixedPitch : kVariablePitch;
  return f;
}

ReportedFont Bitmap(const std::string& face, int points, int weight = 400, bool italic = false, bool fixed = false) {
  return {Font(face, -(points + 3), weight, italic, fixed), false, points};
}
ReportedFont Outline(const std::string& face, int points, int weight = 400, bool italic = false, bool fixed = false) {
  return {Font(face, -points, weight, italic, fixed), true, points};
}

class FakeFontSource : public FontSource {
 public:
  std::vector<std::pair<std::string, std::vector<ReportedFont>>> faces;
  int facesCalls = 0;

  std::vector<std::string> Faces() override {
    ++facesCalls;
    std::vector<std::string> names;
    for (const auto& [name, fonts] : faces) names.push_back(name);
    return names;
  }
  std::vector<ReportedFont> FontsOf(const std::string& face) override {
    for (const auto& [name, fonts] : faces) {
      if (name == face) return fonts;
    }
    return {};
  }
};

// Courier: bitmap 8, 10, 12 (and 10 bold); Helv: bitmap 0, 84 (no size in
// 1..80); Arial: outline at 13, and bold italic; Mono: fixed outline.
FakeFontSource SampleSource() {
  FakeFontSource source;
  source.faces = {
      {"Courier", {Bitmap("Courier", 10, 400, false, true), Bitmap("Courier", 8, 400, false, true),
                   Bitmap("Courier", 12, 400, false, true), Bitmap("Courier", 10, 700, false, true)}},
      {"Helv", {Bitmap("Helv", 0), Bitmap("Helv", 84)}},
      {"Arial", {Outline("Arial", 13), Outline("Arial", 12, 700, true)}},
      {"Mono", {Outline("Mono", 12, 400, false, true)}},
  };
  return source;
}

std::vector<std::string> EvenSizes4To40With(int extra) {
  std::vector<int> sizes;
  for (int s = 4; s <= 40; s += 2) sizes.push_back(s);
  if (extra % 2 != 0 || extra < 4 || extra > 40) sizes.push_back(extra);
  std::sort(sizes.begin(), sizes.end());
  std::vector<std::string> text;
  for (int s : sizes) text.push_back(std::to_string(s));
  return text;
}

TEST(FontTable, StyleTexts) {
  const struct {
    bool scalable;
    int weight;
    bool italic;
    const char* text;
  } cases[] = {
      {false, 400, false, " "},
      {true, 400, false, "[Scalable]  "},
      {false, 401, false, "[BOLD]  "},
      {false, 400, true, "[ITAL] "},
      {true, 700, true, "[Scalable] [BOLD] [ITAL] "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FontStyleText(c.scalable, Font("X", 0, c.weight, c.italic)), c.text);
  }
}

TEST(FontTable, FontsOfOneFaceAndStyleAreListedOnceWithEverySize) {
  FakeFontSource source = SampleSource();
  FontTable table;
  table.Build(source);
  const auto& e = table.Entries();
  ASSERT_EQ(e.size(), 9U);
  // Courier regular: the first report is listed with 8, 10 and 12.
  EXPECT_TRUE(e[0].listed);
  EXPECT_TRUE(e[0].fixed);
  EXPECT_FALSE(e[0].scalable);
  EXPECT_EQ(e[0].pointSize, 10);
  EXPECT_EQ(e[0].sizes.count(), 3U);
  EXPECT_TRUE(e[0].sizes.test(8) && e[0].sizes.test(10) && e[0].sizes.test(12));
  EXPECT_FALSE(e[1].listed);
  EXPECT_TRUE(e[1].sizes.none());
  EXPECT_FALSE(e[2].listed);
  // Courier bold is a style of its own.
  EXPECT_TRUE(e[3].listed);
  EXPECT_EQ(e[3].style, "[BOLD]  ");
  // An outline face: its own size and the even sizes 4 to 40.
  EXPECT_TRUE(e[6].listed);
  EXPECT_EQ(e[6].style, "[Scalable]  ");
  EXPECT_EQ(e[6].sizes.count(), 20U);
  EXPECT_TRUE(e[6].sizes.test(13));
  EXPECT_TRUE(e[6].sizes.test(40));
  EXPECT_FALSE(e[6].sizes.test(42));
}

TEST(FontTable, StopsAt255Entries) {
  FakeFontSource source;
  for (int f = 0; f < 30; ++f) {
    std::vector<ReportedFont> fonts;
    for (int s = 1; s <= 10; ++s) fonts.push_back(Bitmap("Face" + std::to_string(f), s, 400 + 100 * (s % 2)));
    source.faces.emplace_back("Face" + std::to_string(f), fonts);
  }
  FontTable table;
  table.Build(source);
  ASSERT_EQ(table.Entries().size(), kFontTableLimit);
  EXPECT_EQ(table.Entries().back().face, "Face25");
  EXPECT_EQ(table.Entries().back().pointSize, 5);
}

struct DialogSeen {
  std::vector<std::string> faces;
  std::vector<std::string> sizes;
  int faceSelection = -2;
  int sizeSelection = -2;
  bool okEnabled = false;
};

class FontDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = SampleSource();
    table_.Build(source_);
    target_ = Font("Tms Rmn", 0);
    target_.CharSet = kOemCharSet;
  }

  bool Run(std::function<void(ScriptedWindow&)> script, bool fixedOnly = false) {
    ui_.modalScripts[kFontDialogResource].push_back(std::move(script));
    return RunFontDialog(ui_, table_, target_, fixedOnly, 3);
  }

  static DialogSeen See(ScriptedWindow& w) {
    return {w.items[kFontFaceList], w.items[kFontSizeList], w.Selection(kFontFaceList), w.Selection(kFontSizeList),
            w.enabled.count(kFontOk) != 0 && w.enabled.at(kFontOk)};
  }

  FakeFontSource source_;
  FontTable table_;
  LogFont target_;
  ScriptedUi ui_;
};

TEST_F(FontDialogTest, ListsEveryListedFaceWithItsStyleAndTheFirstSizes) {
  DialogSeen seen;
  Run([&seen](ScriptedWindow& w) {
    seen = See(w);
    w.Press(kFontCancel);
  });
  EXPECT_EQ(seen.faces, (std::vector<std::string>{"Courier  ", "Courier [BOLD]  ", "Helv  ", "Arial [Scalable]  ",
                                                  "Arial [Scalable] [BOLD] [ITAL] ", "Mono [Scalable]  "}));
  EXPECT_EQ(seen.faceSelection, 0);
  EXPECT_EQ(seen.sizes, (std::vector<std::string>{"8", "10", "12"}));
  EXPECT_EQ(seen.sizeSelection, 0);
  EXPECT_TRUE(seen.okEnabled);
  ASSERT_EQ(ui_.windows.size(), 1U);
  EXPECT_EQ(ui_.windows[0]->request.resource, ResourceId::FontDlg);
  EXPECT_EQ(ui_.windows[0]->request.owner, 3);
}

TEST_F(FontDialogTest, FixedPitchOnlyListsFixedFonts) {
  DialogSeen seen;
  Run([&seen](ScriptedWindow& w) {
    seen = See(w);
    w.Press(kFontCancel);
  }, true);
  EXPECT_EQ(seen.faces, (std::vector<std::string>{"Courier  ", "Courier [BOLD]  ", "Mono [Scalable]  "}));
}

TEST_F(FontDialogTest, ASelectionInTheFaceListRefillsTheSizes) {
  std::vector<DialogSeen> seen;
  Run([&seen](ScriptedWindow& w) {
    w.Select(kFontFaceList, 3);
    seen.push_back(See(w));
    w.Select(kFontSizeList, 5);
    w.Select(kFontFaceList, 1);
    seen.push_back(See(w));
    w.Press(kFontCancel);
  });
  EXPECT_EQ(seen[0].sizes, EvenSizes4To40With(13));
  EXPECT_EQ(seen[0].sizeSelection, 0);
  EXPECT_EQ(seen[1].sizes, std::vector<std::string>{"10"});
  EXPECT_EQ(seen[1].sizeSelection, 0);
}

TEST_F(FontDialogTest, OkTakesTheFontOfTheChosenSize) {
  const struct {
    const char* what;
    int faceLine;
    int sizeLine;
    LogFont expected;
  } cases[] = {
      // A bitmap face: the LOGFONT reported for that size (heights are size + 3).
      {"Courier 10", 0, 1, Font("Courier", -13, 400, false, true)},
      {"Courier 8", 0, 0, Font("Courier", -11, 400, false, true)},
      {"Courier 12", 0, 2, Font("Courier", -15, 400, false, true)},
      // An outline face: height minus the size, width 0.
      {"Arial 12", 3, 4, Font("Arial", -12)},
      {"Arial 13", 3, 5, Font("Arial", -13)},
      {"Arial bold italic 40", 4, 18, Font("Arial", -40, 700, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    target_ = Font("Tms Rmn", 0);
    target_.CharSet = kOemCharSet;
    target_.Width = 9;
    const bool changed = Run([&c](ScriptedWindow& w) {
      w.Select(kFontFaceList, c.faceLine);
      w.Select(kFontSizeList, c.sizeLine);
      w.Press(kFontOk);
    });
    EXPECT_TRUE(changed);
    LogFont expected = c.expected;
    expected.CharSet = kOemCharSet;  // the target keeps its character set
    EXPECT_EQ(target_, expected);
  }
}

TEST_F(FontDialogTest, OkWithoutAFaceOrASizeDoesNothing) {
  const LogFont before = target_;
  // Helv has no size in 1..80: list 502 stays empty.
  DialogSeen seen;
  bool openAfterOk = false;
  bool changed = Run([&](ScriptedWindow& w) {
    w.Select(kFontFaceList, 2);
    seen = See(w);
    w.Press(kFontOk);
    openAfterOk = w.open;
    w.Press(kFontCancel);
  });
  EXPECT_TRUE(seen.sizes.empty());
  EXPECT_EQ(seen.sizeSelection, -1);
  EXPECT_FALSE(seen.okEnabled);
  EXPECT_TRUE(openAfterOk);
  EXPECT_FALSE(changed);
  EXPECT_EQ(target_, before);

  // No line of 501 selected.
  changed = Run([&](ScriptedWindow& w) {
    w.selections[kFontFaceList] = -1;
    w.Press(kFontOk);
    openAfterOk = w.open;
    w.Press(kFontCancel);
  });
  EXPECT_TRUE(openAfterOk);
  EXPECT_FALSE(changed);

  // An empty table: both lists empty.
  FontTable empty;
  FakeFontSource none;
  empty.Build(none);
  ui_.modalScripts[kFontDialogResource].push_back([&](ScriptedWindow& w) {
    seen = See(w);
    w.Press(kFontOk);
    openAfterOk = w.open;
    w.Press(kFontCancel);
  });
  EXPECT_FALSE(RunFontDialog(ui_, empty, target_, false, 3));
  EXPECT_TRUE(seen.faces.empty());
  EXPECT_EQ(seen.faceSelection, -1);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(target_, before);
  EXPECT_TRUE(ui_.leftOpen.empty());
}

TEST_F(FontDialogTest, CancelLeavesTheTarget) {
  const LogFont before = target_;
  for (const int id : {kFontCancel, kIdCancel}) {
    EXPECT_FALSE(Run([id](ScriptedWindow& w) {
      w.Select(kFontFaceList, 3);
      w.Press(id);
    }));
    EXPECT_EQ(target_, before);
  }
}

// The standard dialog: records how it was asked and answers from a queue.
class RecordingStandardDialog : public StandardFontDialog {
 public:
  struct Call {
    LogFont start;
    bool fixedOnly;
    WindowId owner;
  };
  std::vector<Call> calls;
  std::deque<std::optional<LogFont>> answers;

  std::optional<LogFont> ChooseFont(const LogFont& start, bool fixedPitchOnly, WindowId owner) override {
    calls.push_back({start, fixedPitchOnly, owner});
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

class FontCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = SampleSource();
    settings_.BrowseFont = DefaultBrowseFont();
    settings_.TextReaderFont = DefaultTextReaderFont();
  }
  Settings settings_;
  ScriptedUi ui_;
  RecordingStandardDialog standard_;
  FakeFontSource source_;
};

TEST_F(FontCommandsTest, BrowseFontOffersFixedPitchFontsOnly) {
  FontCommands commands(settings_, ui_, standard_, source_);
  const LogFont chosen = Font("Courier New", -14, 700, false, true);
  standard_.answers = {chosen, std::nullopt};
  commands.ChooseBrowseFont(kMainWindow);
  ASSERT_EQ(standard_.calls.size(), 1U);
  EXPECT_TRUE(standard_.calls[0].fixedOnly);
  EXPECT_EQ(standard_.calls[0].start, DefaultBrowseFont());
  EXPECT_EQ(standard_.calls[0].owner, kMainWindow);
  EXPECT_EQ(settings_.BrowseFont, chosen);
  // Cancel leaves it; neither opens FONTDLG nor builds the table.
  commands.ChooseBrowseFont(kMainWindow);
  EXPECT_EQ(standard_.calls[1].start, chosen);
  EXPECT_EQ(settings_.BrowseFont, chosen);
  EXPECT_TRUE(ui_.windows.empty());
  EXPECT_EQ(source_.facesCalls, 0);
  EXPECT_EQ(settings_.TextReaderFont, DefaultTextReaderFont());
}

TEST_F(FontCommandsTest, TextReaderFontOffersEveryFontThenFontDlg) {
  FontCommands commands(settings_, ui_, standard_, source_);
  const LogFont chosen = Font("Arial", -16);
  standard_.answers = {chosen};
  LogFont seenInFontDlg;
  std::vector<std::string> faces;
  ui_.modalScripts[kFontDialogResource].push_back([&](ScriptedWindow& w) {
    faces = w.items[kFontFaceList];
    w.Press(kFontCancel);
  });
  commands.ChooseTextReaderFont(5);
  ASSERT_EQ(standard_.calls.size(), 1U);
  EXPECT_FALSE(standard_.calls[0].fixedOnly);
  EXPECT_EQ(standard_.calls[0].start, DefaultTextReaderFont());
  EXPECT_EQ(standard_.calls[0].owner, 5);
  // FONTDLG came with every font, and its Cancel keeps the standard dialog's choice.
  ASSERT_EQ(ui_.windows.size(), 1U);
  EXPECT_EQ(ui_.windows[0]->request.resource, ResourceId::FontDlg);
  EXPECT_EQ(ui_.windows[0]->request.owner, 5);
  EXPECT_EQ(faces.size(), 6U);
  EXPECT_EQ(settings_.TextReaderFont, chosen);
  EXPECT_EQ(settings_.BrowseFont, DefaultBrowseFont());
}

TEST_F(FontCommandsTest, CancellingTheStandardDialogStillOpensFontDlg) {
  FontCommands commands(settings_, ui_, standard_, source_);
  ui_.modalScripts[kFontDialogResource].push_back([](ScriptedWindow& w) {
    w.Select(kFontFaceList, 5);  // Mono, an outline face
    w.Select(kFontSizeList, 3);  // 10
    w.Press(kFontOk);
  });
  commands.ChooseTextReaderFont(kMainWindow);
  ASSERT_EQ(ui_.windows.size(), 1U);
  LogFont expected = Font("Mono", -10, 400, false, true);
  expected.CharSet = DefaultTextReaderFont().CharSet;
  EXPECT_EQ(settings_.TextReaderFont, expected);
}

TEST_F(FontCommandsTest, TheFontTableIsBuiltOncePerRun) {
  FontCommands commands(settings_, ui_, standard_, source_);
  commands.ChooseTextReaderFont(kMainWindow);
  // A face installed later in the run does not appear.
  source_.faces.emplace_back("Later", std::vector<ReportedFont>{Outline("Later", 12)});
  std::vector<std::string> faces;
  ui_.modalScripts[kFontDialogResource].push_back([&faces](ScriptedWindow& w) {
    faces = w.items[kFontFaceList];
    w.Press(kFontCancel);
  });
  commands.ChooseTextReaderFont(kMainWindow);
  EXPECT_EQ(source_.facesCalls, 1);
  EXPECT_EQ(faces.size(), 6U);
  EXPECT_EQ(commands.Table().Entries().size(), 9U);
}

}  // namespace
}  // namespace quarnex::test
