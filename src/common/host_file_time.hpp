#pragma once
// Host files with a chosen modification time, for the tools and tests that
// build disc trees whose dates must come out the same on every run.
#include <ctime>
#include <filesystem>
#include <string_view>

namespace quarnex {

// A local date and time (daylight saving as the zone has it then).
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0);
// The same date and time in UTC.
std::time_t UtcTime(int year, int month, int day, int hour, int minute, int second = 0);

// Sets a file's (or a link's own) access and modification time.
bool SetFileTime(const std::filesystem::path& path, std::time_t when);

// Writes the bytes to the file (creating its parent folders) and dates it.
bool WriteDatedFile(const std::filesystem::path& path, std::string_view bytes, std::time_t when);

}  // namespace quarnex
