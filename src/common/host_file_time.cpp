#include "common/host_file_time.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

namespace quarnex {

namespace {

std::tm CalendarFields(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return tm;
}

}  // namespace

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm = CalendarFields(year, month, day, hour, minute, second);
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::time_t UtcTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm = CalendarFields(year, month, day, hour, minute, second);
  return ::timegm(&tm);
}

bool SetFileTime(const std::filesystem::path& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool WriteDatedFile(const std::filesystem::path& path, std::string_view bytes, std::time_t when) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return false;
  return SetFileTime(path, when);
}

}  // namespace quarnex
