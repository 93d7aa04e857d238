// The 20-entry cache of wrapped descriptions.
#include <gtest/gtest.h>

#include "catalog/desc_line_cache.hpp"

namespace quarnex::test {
namespace {

DescLines OneLine(const std::string& text) { return DescLines{{text}}; }

TEST(DescLineCacheTest, KeyIsRecordAndBothWidths) {
  DescLineCache cache;
  // A lookup needs the record number and both widths to match; text wrapped for 60 and 30 cannot
  // serve 61 or 31, where the lines could break elsewhere.
  cache.Store(5, 60, 30, OneLine("five"));
  ASSERT_NE(cache.Find(5, 60, 30), nullptr);
  EXPECT_EQ(cache.Find(5, 60, 30)->Line(1), "five");
  EXPECT_EQ(cache.Find(5, 61, 30), nullptr);
  EXPECT_EQ(cache.Find(5, 60, 31), nullptr);
  EXPECT_EQ(cache.Find(6, 60, 30), nullptr);
}

TEST(DescLineCacheTest, FillsSlotsInTurnThenOverwritesFromTheFirst) {
  DescLineCache cache;
  for (std::uint16_t r = 1; r <= 20; ++r) cache.Store(r, 10, 0, OneLine(std::to_string(r)));
  EXPECT_EQ(cache.UsedCount(), 20);
  EXPECT_EQ(cache.LastSlot(), 20);
  cache.Store(21, 10, 0, OneLine("21"));
  EXPECT_EQ(cache.UsedCount(), 20);
  EXPECT_EQ(cache.LastSlot(), 1);
  EXPECT_EQ(cache.Find(1, 10, 0), nullptr);  // slot 1 held record 1
  EXPECT_EQ(cache.Entry(1).RecNo, 21);
  ASSERT_NE(cache.Find(2, 10, 0), nullptr);
  // Record 2 was found just before, and its slot is still the next to be overwritten: slots are
  // reused in turn, whatever was last looked up.
  cache.Store(22, 10, 0, OneLine("22"));
  EXPECT_EQ(cache.LastSlot(), 2);
  EXPECT_EQ(cache.Find(2, 10, 0), nullptr);
  EXPECT_EQ(cache.Find(20, 10, 0)->Line(1), "20");
}

TEST(DescLineCacheTest, LinesCountFromOneAndAreEmptyBeyondTheCount) {
  const DescLines lines{{"a", "b"}};
  EXPECT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Line(1), "a");
  EXPECT_EQ(lines.Line(2), "b");
  // Line numbers outside 1 to Count give an empty text, so a caller can ask for more lines than
  // there are.
  EXPECT_EQ(lines.Line(3), "");
  EXPECT_EQ(lines.Line(0), "");
}

}  // namespace
}  // namespace quarnex::test
