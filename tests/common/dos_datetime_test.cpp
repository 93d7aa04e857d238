#include <gtest/gtest.h>

#include "common/dos_datetime.hpp"

namespace quarnex {
namespace {

TEST(DosDateTime, UnpacksTheBitFields) {
  // 1993-03-07 14:30:58: date (13<<9)|(3<<5)|7, time (14<<11)|(30<<5)|29.
  const std::int32_t packed = static_cast<std::int32_t>(((13u << 9 | 3u << 5 | 7u) << 16) | (14u << 11 | 30u << 5 | 29u));
  const DosDateTime dt = UnpackDosDateTime(packed);
  EXPECT_EQ(dt.year, 1993);
  EXPECT_EQ(dt.month, 3);
  EXPECT_EQ(dt.day, 7);
  EXPECT_EQ(dt.hour, 14);
  EXPECT_EQ(dt.minute, 30);
  EXPECT_EQ(dt.second, 58);
  EXPECT_EQ(PackDosDateTime(dt), packed);
}

TEST(DosDateTime, YearsPast2043UseTheSignBit) {
  const DosDateTime dt{2100, 12, 31, 23, 59, 58};
  const std::int32_t packed = PackDosDateTime(dt);
  EXPECT_LT(packed, 0);
  const DosDateTime back = UnpackDosDateTime(packed);
  EXPECT_EQ(back.year, 2100);
  EXPECT_EQ(back.second, 58);
}

}  // namespace
}  // namespace quarnex
