#include "common/help_mode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnex::test {
namespace {

// Each step from a given state: what it answers, the state after it, and
// whether the view was told of the change.
TEST(ContextHelpMode, KeysTurnItOnAndOff) {
  struct Case {
    bool on;
    HelpKey key;
    bool shift;
    HelpKeyOutcome outcome;
    bool onAfter;
  };
  const Case cases[] = {
      {false, HelpKey::F1, true, HelpKeyOutcome::Started, true},
      {true, HelpKey::F1, true, HelpKeyOutcome::Started, true},
      {false, HelpKey::F1, false, HelpKeyOutcome::WindowHelp, false},
      {true, HelpKey::F1, false, HelpKeyOutcome::WindowHelp, true},
      {true, HelpKey::Escape, false, HelpKeyOutcome::Ended, false},
      {false, HelpKey::Escape, false, HelpKeyOutcome::NotTaken, false},
      {true, HelpKey::Other, false, HelpKeyOutcome::NotTaken, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + (c.shift ? " shifted" : "") + (c.on ? " in help mode" : ""));
    std::vector<bool> told;
    ContextHelpMode mode([&told](bool on) { told.push_back(on); });
    if (c.on) mode.Start();
    told.clear();
    EXPECT_EQ(mode.OnKey(c.key, c.shift), c.outcome);
    EXPECT_EQ(mode.IsOn(), c.onAfter);
    const std::vector<bool> change = c.onAfter != c.on ? std::vector<bool>{c.onAfter} : std::vector<bool>{};
    if (c.outcome == HelpKeyOutcome::Started) {
      EXPECT_EQ(told, std::vector<bool>{true});  // told again also when it was on
    } else {
      EXPECT_EQ(told, change);
    }
  }
}

TEST(ContextHelpMode, AMenuItemsF1ChoosesTheItemUnlessShifted) {
  ContextHelpMode mode;
  EXPECT_TRUE(mode.OnMenuHelpKey(false));
  EXPECT_TRUE(mode.IsOn());
  ContextHelpMode shifted;
  EXPECT_FALSE(shifted.OnMenuHelpKey(true));
  EXPECT_TRUE(shifted.IsOn());
}

TEST(ContextHelpMode, AFramePressShowsItsTopicOnlyInHelpMode) {
  ContextHelpMode mode;
  EXPECT_EQ(mode.OnNonClientClick(NonClientArea::Caption), std::nullopt) << "outside help mode";
  mode.Start();
  EXPECT_EQ(mode.OnNonClientClick(NonClientArea::Other), std::nullopt);
  EXPECT_TRUE(mode.IsOn()) << "a press that shows no topic keeps help mode";
  EXPECT_EQ(mode.OnNonClientClick(NonClientArea::SizingBorder), 504);
  EXPECT_FALSE(mode.IsOn());
}

}  // namespace
}  // namespace quarnex::test
