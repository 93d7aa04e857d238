#include "hypersearch/query_evaluation.hpp"

#include <algorithm>

#include "catalog/catalog_store.hpp"

#include "hypersearch/query_parser.hpp"

namespace quarnex {
namespace {

bool Contains(std::span<const std::int32_t> ascending, std::int32_t v) {
  std::ptrdiff_t lo = 0;
  auto hi = static_cast<std::ptrdiff_t>(ascending.size()) - 1;
  while (lo <= hi) {
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    const std::int32_t at = ascending[static_cast<std::size_t>(mid)];
    if (at > v) {
      hi = mid - 1;
    } else if (at < v) {
      lo = mid + 1;
    } else {
      return true;
    }
  }
  return false;
}

std::span<const std::int32_t> ListOf(const ListSlot& slot) {
  return std::span<const std::int32_t>(slot.List).first(
      std::min(slot.List.size(), static_cast<std::size_t>(std::max(slot.Count, 0))));
}

// Puts a result into the highest-numbered free slot; returns its slot, or 0
// with the error set.
int StoreResult(HyperQuery& query, const std::vector<std::int32_t>& numbers, const MemoryBudget& budget,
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
  if (!numbers.empty()) {
    if (!TakeListRoom(budget, target.List, numbers.size())) {
      error = kOutOfHeapSpace;
      return 0;
    }
    std::copy(numbers.begin(), numbers.end(), target.List.begin());
  }
  target.Count = static_cast<std::int32_t>(numbers.size());
  return slot;
}

std::vector<std::int32_t> And(std::span<const std::int32_t> x, std::span<const std::int32_t> y, bool& dropped) {
  if (x.size() > y.size()) std::swap(x, y);
  std::vector<std::int32_t> out;
  for (std::int32_t v : x) {
    // Once full, the list only looks for one more match, to tell that it was cut.
    if (out.size() >= kMaxListLength && dropped) break;
    if (!Contains(y, v)) continue;
    if (out.size() < kMaxListLength) {
      out.push_back(v);
    } else {
      dropped = true;
    }
  }
  return out;
}

std::vector<std::int32_t> Or(std::span<const std::int32_t> x, std::span<const std::int32_t> y, bool& dropped) {
  std::vector<std::int32_t> out;
  std::size_t i = 0;
  std::size_t j = 0;
  const auto append = [&out, &dropped](std::int32_t v) {
    if (out.size() < kMaxListLength) {
      out.push_back(v);
    } else {
      dropped = true;
    }
  };
  while (i < x.size() && j < y.size()) {
    const std::int32_t v = x[i] > y[j] ? y[j] : x[i];
    if (x[i] == v) ++i;
    if (y[j] == v) ++j;
    append(v);
  }
  for (; i < x.size(); ++i) append(x[i]);
  for (; j < y.size(); ++j) append(y[j]);
  return out;
}

}  // namespace

std::vector<std::int32_t> AndLists(std::span<const std::int32_t> x, std::span<const std::int32_t> y) {
  bool dropped = false;
  return And(x, y, dropped);
}

std::vector<std::int32_t> OrLists(std::span<const std::int32_t> x, std::span<const std::int32_t> y) {
  bool dropped = false;
  return Or(x, y, dropped);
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
    const auto& x = query.ListSlots[static_cast<std::size_t>(SlotOfLetter(stack.back()))];
    const auto& y = query.ListSlots[static_cast<std::size_t>(SlotOfLetter(stack[stack.size() - 2]))];
    stack.resize(stack.size() - 2);
    const std::vector<std::int32_t> numbers =
        ch == '&' ? And(ListOf(x), ListOf(y), dropped) : Or(ListOf(x), ListOf(y), dropped);
    const int slot = StoreResult(query, numbers, budget, outcome.Error);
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
  HyperQuery query;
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
