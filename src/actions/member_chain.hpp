#pragma once
// Walking the members of one archive in the HyperIndex: from the archive's
// FirstChildRef along NextRef. The records come from the disc, so a chain may
// loop, run into another chain or point back at an archive above it. The
// walk ends at 0, at a number below 1, and at a member that is already in
// the set of references passed so far; callers that walk a whole tree share
// one set between its chains, so each RefRecord is passed at most once and
// every walk of a tree ends.
#include <cstdint>
#include <unordered_set>

#include "catalog/catalog_store.hpp"

namespace quarnex {

using RefSet = std::unordered_set<std::int32_t>;

class MemberChain {
 public:
  MemberChain(CatalogStore& store, std::int32_t firstChildRef, RefSet& passed)
      : store_(&store), next_(firstChildRef), passed_(&passed) {}

  // Reads the next member into member and its number into refNo; false at the end.
  bool Next(std::int32_t& refNo, RefRecord& member);
  // Whether Next would give a member (it reads nothing).
  bool HasNext() const { return next_ >= 1 && passed_->count(next_) == 0; }

 private:
  CatalogStore* store_;
  std::int32_t next_;
  RefSet* passed_;
};

}  // namespace quarnex
