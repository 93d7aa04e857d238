#include "hypersearch/query_evaluation.hpp"

#include <algorithm>

#include "catalog/catalog_store.hpp"

#include "hypersearch/query_parser.hpp"

namespace quarnex {
namespace {

// The first place at or after from where ascending holds v or more: steps
// of 1, 2, 4, ... from there and then a binary search in the last step.
// For ascending lists this answers membership as a binary search over the
// whole list does, and walking an ascending list it starts near its last
// answer.
std::size_t GallopTo(std::span<const std::int32_t> ascending, std::size_t from, std::int32_t v) {
  std::size_t lo = from;
  std::size_t step = 1;
  std::size_t hi = from;
  while (hi < ascending.size() && ascending[hi] < v) {
    lo = hi + 1;
    hi += step;
    step *= 2;
  }
  hi = std::min(hi, ascending.size());
  return static_cast<std::size_t>(std::lower_bound(ascending.begin() + static_cast<std::ptrdiff_t>(lo),
                                                   ascending.begin() + static_cast<std::ptrdiff_t>(hi), v) -
                                  ascending.begin());
}

std::span<const std::int32_t> ListOf(const ListSlot& slot) {
  return std::span<const std::int32_t>(slot.List).first(
      std::min(slot.List.size(), static_cast<std::size_t>(std::max(slot.Count, 0))));
}

// Writes the numbers of x that are also in y into out (room for
// kMaxListLength), walking the shorter list; returns how many.
std::size_t And(std::span<const std::int32_t> x, std::span<const std::int32_t> y, std::span<std::int32_t> out,
                bool& dropped) {
  if (x.size() > y.size()) std::swap(x, y);
  std::size_t n = 0;
  std::size_t at = 0;  // where the last number of x would stand in y
  std::int32_t last = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::int32_t v = x[i];
    // Once full, the list only looks for one more match, to tell that it was cut.
    if (n >= kMaxListLength && dropped) break;
    if (i > 0 && v < last) at = 0;  // x out of order: start again from y's front
    last = v;
    at = GallopTo(y, at, v);
    if (at == y.size() || y[at] != v) continue;
    if (n < kMaxListLength) {
      out[n++] = v;
    } else {
      dropped = true;
    }
  }
  return n;
}

// Writes the ascending merge of x and y into out (room for kMaxListLength),
// a number in both taken once; returns how many.
std::size_t Or(std::span<const std::int32_t> x, std::span<const std::int32_t> y, std::span<std::int32_t> out,
               bool& dropped) {
  std::size_t n = 0;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < x.size() && j < y.size() && n < kMaxListLength) {
    const std::int32_t v = x[i] > y[j] ? y[j] : x[i];
    if (x[i] == v) ++i;
    if (y[j] == v) ++j;
    out[n++] = v;
  }
  for (; i < x.size() && n < kMaxListLength; ++i) out[n++] = x[i];
  for (; j < y.size() && n < kMaxListLength; ++j) out[n++] = y[j];
  // Whatever is left over would have been one more number past the cap.
  if (i < x.size() || j < y.size()) dropped = true;
  return n;
}

using ListOperation = std::size_t (*)(std::span<const std::int32_t>, std::span<const std::int32_t>,
                                      std::span<std::int32_t>, bool&);

std::vector<std::int32_t> Apply(ListOperation op, std::span<const std::int32_t> x, std::span<const std::int32_t> y) {
  bool dropped = false;
  std::vector<std::int32_t> out(kMaxListLength);
  out.resize(op(x, y, out, dropped));
  return out;
}

// Applies op to the lists of slots x and y and puts the result into the
// highest-numbered free slot; returns its slot, or 0 with the error set.
int StoreResult(HyperQuery& query, ListOperation op, int x, int y, const MemoryBudget& budget, bool& dropped,
                std::optional<std::string>& error) {
  int slot = kListSlotCount;
  while (slot >= 1 && query.ListSlots[static_cast<std::size_t>(slot)].Taken) --slot;
  if (slot == 0) {
    error = kOutOfIndexPointers;
    return 0;
  }
  ListSlot& target = query.ListSlots[static_cast<std::size_t>(slot)];
  // An empty result keeps its slot, so later results go elsewhere.
  target.Taken = true;
  // The result is made where it is kept; a free slot holds no list, so it is
  // neither operand.
  const std::span<std::int32_t> room = query.Room(slot);
  if (room.empty()) {
    error = kOutOfHeapSpace;
    return 0;
  }
  const std::size_t count = op(ListOf(query.ListSlots[static_cast<std::size_t>(x)]),
                               ListOf(query.ListSlots[static_cast<std::size_t>(y)]), room, dropped);
  if (count > 0 && !query.TakeListRoom(budget, slot, count)) {
    error = kOutOfHeapSpace;
    return 0;
  }
  target.Count = static_cast<std::int32_t>(count);
  return slot;
}

}  // namespace

std::vector<std::int32_t> AndLists(std::span<const std::int32_t> x, std::span<const std::int32_t> y) {
  return Apply(And, x, y);
}

std::vector<std::int32_t> OrLists(std::span<const std::int32_t> x, std::span<const std::int32_t> y) {
  return Apply(Or, x, y);
}

PostfixOutcome EvaluatePostfix(HyperQuery& query, std::string_view postfix, const MemoryBudget& budget, bool* cut) {
  bool dropped = false;
  PostfixOutcome outcome;
  std::string stack;
  for (std::size_t i = 0; i < postfix.size() && !outcome.Error; ++i) {
    const char ch = postfix[i];
    if (IsSlotLetter(ch)) {
      stack.push_back(ch);
      continue;
    }
    if (stack.size() < 2) {  // the parser's check makes this unreachable
      outcome.Error = kInvalidExpressionRpn;
      break;
    }
    const int x = SlotOfLetter(stack.back());
    const int y = SlotOfLetter(stack[stack.size() - 2]);
    stack.resize(stack.size() - 2);
    const int slot = StoreResult(query, ch == '&' ? And : Or, x, y, budget, dropped, outcome.Error);
    if (slot != 0) stack.push_back(SlotLetter(slot));
  }
  if (!outcome.Error) {
    if (stack.size() == 1) {
      outcome.ResultSlot = SlotOfLetter(stack.back());
    } else {
      outcome.Error = kInvalidExpressionRpn;
    }
  }
  if (cut != nullptr) *cut = dropped;
  return outcome;
}

HyperQueryResult RunHyperQuery(CatalogStore& store, std::string_view search, HyperRefBuffer& result) {
  HyperQueryResult run;
  // The working state is kept from one query to the next on the thread, so
  // that its list arena is taken once; each parse clears it first.
  thread_local HyperQuery query;
  ParsedQuery parsed = ParseQuery(search, query, store);
  if (parsed.Error) {
    run.Error = std::move(parsed.Error);
    query.ReleaseLists();
    return run;
  }
  bool resultCut = false;
  PostfixOutcome outcome = EvaluatePostfix(query, parsed.Postfix, store.Machine().Memory, &resultCut);
  if (outcome.Error) {
    run.Error = std::move(outcome.Error);
    query.ReleaseLists();
    return run;
  }
  result.fill(0);
  const std::span<const std::int32_t> list = ListOf(query.ListSlots[static_cast<std::size_t>(outcome.ResultSlot)]);
  std::copy(list.begin(), list.end(), result.begin());
  run.Limits.Cut = resultCut;
  for (int i = 1; i <= query.WordCount; ++i) {
    const std::int32_t count = query.WordSlots[static_cast<std::size_t>(i)].PostingsCount;
    if (count > static_cast<std::int32_t>(kMaxListLength)) run.Limits.Cut = true;
  }
  if (run.Limits.Cut && parsed.Postfix.size() == 1) run.Limits.Total = query.WordSlots[1].PostingsCount;
  query.ReleaseLists();
  run.Count = static_cast<std::uint16_t>(list.size());
  return run;
}

}  // namespace quarnex
