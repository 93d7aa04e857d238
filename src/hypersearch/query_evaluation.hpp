#pragma once
// Running a parsed query over the HyperIndex: AND intersects and OR unites
// ascending lists of RefRecord numbers, each result capped at 2048 numbers
// and kept in a free list slot until the query ends.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hypersearch/hyper_query.hpp"

namespace quarnex {

class CatalogStore;

inline constexpr std::string_view kOutOfIndexPointers = "Out of index pointers in RPN processing.";
inline constexpr std::string_view kOutOfHeapSpace = "Out of heap space during RPN processing.";

// The caller's buffer for the matching references.
using HyperRefBuffer = std::array<std::int32_t, kMaxListLength>;

// The numbers of x that are also in y, in the order of x (x is the top operand;
// the shorter list is walked, on equal counts x).
std::vector<std::int32_t> AndLists(std::span<const std::int32_t> x, std::span<const std::int32_t> y);
// The ascending merge of x and y, a number in both taken once.
std::vector<std::int32_t> OrLists(std::span<const std::int32_t> x, std::span<const std::int32_t> y);

struct PostfixOutcome {
  int ResultSlot = 0;  // list slot of the final result
  std::string Error;   // empty on success
};

// Runs the postfix program over the query's list slots. With cut, it is set
// when an AND or OR result had more numbers than the 2048 it keeps.
PostfixOutcome EvaluatePostfix(HyperQuery& query, std::string_view postfix, bool* cut = nullptr);

// What the 2048-number caps did to one query's result.
struct HyperQueryLimits {
  // A word's postings list or an AND or OR result was longer than 2048
  // numbers: references that match may be missing from the result.
  bool Cut = false;
  // How many references match in all, when that is known anyway (a query of
  // one word: its PostingsCount); -1 otherwise.
  std::int64_t Total = -1;
};

// Parses and evaluates search. Returns how many references were placed in
// result (ascending; the rest of result is 0). On failure search holds the
// error message and 0 is returned; a query that matches nothing also returns
// 0 but leaves search as it was.
// With limits, it also tells whether a cap cut the result (see above).
std::uint16_t RunHyperQuery(CatalogStore& store, std::string& search, HyperRefBuffer& result,
                            HyperQueryLimits* limits = nullptr);

}  // namespace quarnex
