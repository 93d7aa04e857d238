#pragma once
// Running a parsed query over the HyperIndex: AND intersects and OR unites
// ascending lists of RefRecord numbers, each result capped at 2048 numbers
// and kept in a free list slot until the query ends.
#include <array>
#include <cstdint>
#include <span>
#include <optional>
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
  std::optional<std::string> Error;  // the message when the program could not run
};

// What the 2048-number caps did to one query's result.
struct HyperQueryLimits {
  // A word's postings list or an AND or OR result was longer than 2048
  // numbers: references that match may be missing from the result.
  bool Cut = false;
  // How many references match in all, when that is known anyway (a query of
  // one word: its PostingsCount); -1 otherwise.
  std::int64_t Total = -1;
};

// Runs the postfix program over the query's list slots; each result takes
// room from the memory budget. With cut, it is set when an AND or OR result
// had more numbers than the 2048 it keeps.
PostfixOutcome EvaluatePostfix(HyperQuery& query, std::string_view postfix, const MemoryBudget& budget = {},
                               bool* cut = nullptr);

struct HyperQueryResult {
  std::uint16_t Count = 0;           // references placed in the buffer
  std::optional<std::string> Error;  // the message of a query that could not run
  HyperQueryLimits Limits;           // of a query that ran: whether a cap cut its result
};

// Parses and evaluates search. On success Count references are placed in
// result (ascending; the rest of result is 0); a query that matches nothing
// has a Count of 0 and no Error. On failure result is left as it was.
HyperQueryResult RunHyperQuery(CatalogStore& store, std::string_view search, HyperRefBuffer& result);

}  // namespace quarnex
