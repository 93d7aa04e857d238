// AND, OR and the list slots, on lists placed in the slots by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "hyper_disc.hpp"
#include "hypersearch/query_evaluation.hpp"
#include "hypersearch/query_parser.hpp"
#include "platform/host_resources.hpp"

namespace quarnex {
namespace {

using test::List;
using test::Numbers;
using test::Range;

struct ListCase {
  const char* name;
  List x;
  List y;
  List expectedAnd;
  List expectedOr;
};

TEST(ListOperations, AndIntersectsAndOrMerges) {
  const ListCase cases[] = {
      {"disjoint", {1, 3, 5}, {2, 4}, {}, {1, 2, 3, 4, 5}},
      {"overlap", {1, 2, 3, 7}, {2, 3, 4}, {2, 3}, {1, 2, 3, 4, 7}},
      {"one empty", {}, {4, 5}, {}, {4, 5}},
      {"both empty", {}, {}, {}, {}},
      {"equal", {6, 9}, {6, 9}, {6, 9}, {6, 9}},
      {"negative numbers compare signed", {-5, 0, 8}, {-5, 8, 100}, {-5, 8}, {-5, 0, 8, 100}},
      {"duplicates of the shorter list stay", {4, 4}, {1, 4, 9}, {4, 4}, {1, 4, 4, 9}},
      {"first and last elements", {1, 50}, Range(1, 50), {1, 50}, Range(1, 50)},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(AndLists(c.x, c.y), c.expectedAnd) << c.name;
    EXPECT_EQ(AndLists(c.y, c.x), c.expectedAnd) << c.name;
    EXPECT_EQ(OrLists(c.x, c.y), c.expectedOr) << c.name;
  }
}

TEST(ListOperations, OrOfTwoListsOf1500KeepsThe2048Smallest) {
  // Even and odd numbers: the union of 3000 is cut to 1..2048.
  const List x = Range(2, 1500, 2);
  const List y = Range(1, 1500, 2);
  const List result = OrLists(x, y);
  EXPECT_EQ(result, Range(1, 2048));
  EXPECT_EQ(OrLists(y, x), result);
}

TEST(ListOperations, AndWalksTheShorterListAndIsCapped) {
  const List big = Range(1, 3000);
  EXPECT_EQ(AndLists(big, big).size(), kMaxListLength);
  EXPECT_EQ(AndLists(big, big), Range(1, 2048));
}

// AND and OR as plainly written: the shorter list walked with a binary
// search of the other, and a merge, each cut at 2048 numbers.
List PlainAnd(List x, List y) {
  if (x.size() > y.size()) std::swap(x, y);
  List out;
  for (std::int32_t v : x) {
    if (out.size() < kMaxListLength && std::binary_search(y.begin(), y.end(), v)) out.push_back(v);
  }
  return out;
}

List PlainOr(const List& x, const List& y) {
  List out;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < x.size() || j < y.size()) {
    std::int32_t v = 0;
    if (j == y.size() || (i < x.size() && x[i] <= y[j])) {
      v = x[i];
      if (j < y.size() && y[j] == v) ++j;
      ++i;
    } else {
      v = y[j++];
    }
    if (out.size() < kMaxListLength) out.push_back(v);
  }
  return out;
}

TEST(ListOperations, MatchThePlainOperationsOnRandomLists) {
  std::mt19937 rng(5);
  // Sizes from empty to past the cap; values dense (many duplicates and
  // matches) to sparse, negative ones included.
  const std::size_t sizes[] = {0, 1, 2, 7, 100, 2047, 2048, 3000};
  const std::int32_t spans[] = {4, 1000, 2'000'000};
  for (std::size_t xs : sizes) {
    for (std::size_t ys : sizes) {
      for (std::int32_t span : spans) {
        std::uniform_int_distribution<std::int32_t> value(-span / 4, span);
        List x(xs);
        List y(ys);
        for (auto& v : x) v = value(rng);
        for (auto& v : y) v = value(rng);
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        const std::string what = std::to_string(xs) + " x " + std::to_string(ys) + " in " + std::to_string(span);
        ASSERT_EQ(AndLists(x, y), PlainAnd(x, y)) << what;
        ASSERT_EQ(AndLists(y, x), PlainAnd(y, x)) << what;
        ASSERT_EQ(OrLists(x, y), PlainOr(x, y)) << what;
      }
    }
  }
}

// A query whose word lists are placed by hand, as the resolution leaves them.
HyperQuery QueryWithLists(const std::vector<List>& lists) {
  HyperQuery query;
  query.Clear();
  query.WordCount = static_cast<int>(lists.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    ListSlot& slot = query.ListSlots[static_cast<std::size_t>(at)];
    slot.Taken = true;
    EXPECT_TRUE(query.TakeListRoom(MemoryBudget{}, at, lists[i].size()));
    std::copy(lists[i].begin(), lists[i].end(), slot.List.begin());
    slot.Count = static_cast<std::int32_t>(lists[i].size());
  }
  return query;
}

TEST(EvaluatePostfix, ResultsTakeTheHighestFreeSlots) {
  HyperQuery query = QueryWithLists({{1, 2, 3}, {2, 3, 4}, {3, 9}});
  const PostfixOutcome outcome = EvaluatePostfix(query, "AB&C|");
  ASSERT_EQ(outcome.Error, std::nullopt);
  EXPECT_EQ(outcome.ResultSlot, 31);
  EXPECT_EQ(Numbers(query.ListSlots[32]), (List{2, 3}));
  EXPECT_EQ(Numbers(query.ListSlots[31]), (List{2, 3, 9}));
  EXPECT_EQ(query.ListSlots[31].Count, 3);
}

TEST(EvaluatePostfix, AnEmptyResultKeepsItsSlot) {
  // (W1 AND W2) AND (W3 OR W4) with W1 AND W2 empty.
  HyperQuery query = QueryWithLists({{1, 2}, {5, 6}, {1}, {2}});
  const PostfixOutcome outcome = EvaluatePostfix(query, "AB&CD|&");
  ASSERT_EQ(outcome.Error, std::nullopt);
  EXPECT_TRUE(query.ListSlots[32].Taken);
  EXPECT_EQ(query.ListSlots[32].Count, 0);
  EXPECT_EQ(Numbers(query.ListSlots[31]), (List{1, 2}));  // not written over the empty result
  EXPECT_EQ(outcome.ResultSlot, 30);
  EXPECT_EQ(query.ListSlots[30].Count, 0);
}

std::string ChainOf(int words, char op) {
  std::string postfix = "A";
  for (int i = 2; i <= words; ++i) {
    postfix += SlotLetter(i);
    postfix += op;
  }
  return postfix;
}

TEST(EvaluatePostfix, SixteenWordsFitAndSeventeenRunOutOfSlots) {
  for (char op : {'&', '|'}) {
    std::vector<List> lists16(16, List{7});
    HyperQuery fits = QueryWithLists(lists16);
    const PostfixOutcome ok = EvaluatePostfix(fits, ChainOf(16, op));
    EXPECT_EQ(ok.Error, std::nullopt) << op;
    EXPECT_EQ(ok.ResultSlot, 18) << op;  // 15 results in slots 32..18

    std::vector<List> lists17(17, List{7});
    HyperQuery full = QueryWithLists(lists17);
    EXPECT_EQ(EvaluatePostfix(full, ChainOf(17, op)).Error, kOutOfIndexPointers) << op;
  }
}

TEST(EvaluatePostfix, NoRoomForAResultIsOutOfHeapSpace) {
  const MemoryBudget plenty;
  HyperQuery query = QueryWithLists({Range(2, 1500, 2), Range(1, 1500, 2)});
  // Room for a list of 1500 but not for the 2048 of the union.
  const PostfixOutcome outcome = EvaluatePostfix(query, "AB|", MemoryBudget{plenty.freeMemory, 1500 * 4});
  EXPECT_EQ(outcome.Error, kOutOfHeapSpace);
  // An empty result needs no room.
  HyperQuery disjoint = QueryWithLists({{1}, {2}});
  const PostfixOutcome empty = EvaluatePostfix(disjoint, "AB&", MemoryBudget{plenty.freeMemory, 0});
  EXPECT_EQ(empty.Error, std::nullopt);
}

}  // namespace
}  // namespace quarnex
