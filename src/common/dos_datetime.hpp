#pragma once
// The packed MS-DOS date and time: the high 16 bits hold the date
// (year-1980, month, day), the low 16 bits the time (hour, minute, second/2).
#include <cstdint>

namespace quarnex {

struct DosDateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

DosDateTime UnpackDosDateTime(std::int32_t packed);
std::int32_t PackDosDateTime(const DosDateTime& dt);

}  // namespace quarnex
