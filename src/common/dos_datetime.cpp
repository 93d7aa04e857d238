#include "common/dos_datetime.hpp"

namespace quarnex {

DosDateTime UnpackDosDateTime(std::int32_t packed) {
  const auto v = static_cast<std::uint32_t>(packed);
  const std::uint32_t date = v >> 16;
  const std::uint32_t time = v & 0xFFFFu;
  DosDateTime dt;
  dt.year = static_cast<int>((date >> 9) & 0x7F) + 1980;
  dt.month = static_cast<int>((date >> 5) & 0x0F);
  dt.day = static_cast<int>(date & 0x1F);
  dt.hour = static_cast<int>((time >> 11) & 0x1F);
  dt.minute = static_cast<int>((time >> 5) & 0x3F);
  dt.second = static_cast<int>(time & 0x1F) * 2;
  return dt;
}

std::int32_t PackDosDateTime(const DosDateTime& dt) {
  const auto field = [](int value, int lo, int hi) {
    return static_cast<std::uint32_t>(value < lo ? lo : (value > hi ? hi : value));
  };
  const std::uint32_t date = (field(dt.year - 1980, 0, 127) << 9) | (field(dt.month, 0, 15) << 5) | field(dt.day, 0, 31);
  const std::uint32_t time = (field(dt.hour, 0, 31) << 11) | (field(dt.minute, 0, 63) << 5) | field(dt.second / 2, 0, 31);
  return static_cast<std::int32_t>((date << 16) | time);
}

}  // namespace quarnex
