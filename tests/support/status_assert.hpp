#pragma once
// EXPECT_TRUE(Succeeded(step)) shows a failed step's message.
#include <gtest/gtest.h>

#include "common/status.hpp"

namespace quarnex::test {

inline ::testing::AssertionResult Succeeded(const Status& status) {
  if (status.Ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failed: " << status.Message();
}

}  // namespace quarnex::test
