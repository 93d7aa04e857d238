/*
 * Advances a member walk by one record per call.
 */
#include "actions/member_chain.hpp"

namespace quarnex {

bool MemberChain::Next(std::int32_t& refNo, RefRecord& member) {
  // One insert both tests and marks, so 5 linking to 5 comes once.
  if (next_ < 1 || !passed_->insert(next_).second) return false;
  refNo = next_;
  store_->ReadRefRecord(refNo, member);
  next_ = member.NextRef;
  return true;
}

}  // namespace quarnex
