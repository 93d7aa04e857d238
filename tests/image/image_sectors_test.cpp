#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_sectors.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kData = 2048;

// The byte at user data offset `at`: differs from sector to sector and
// within a sector, so a read from the wrong place shows.
std::uint8_t DataByte(std::uint64_t at) { return static_cast<std::uint8_t>(at * 7 + at / kData * 13 + 1); }

struct Track {
  const char* what;
  const char* name;     // the file's extension tells a cooked .iso from a raw .bin
  std::uint32_t stride;
  std::uint8_t mode;    // of a raw sector's header: 1 (data at 16) or 2 (data at 24)
  std::uint64_t sectors;
  std::uint64_t cutLast;  // bytes of the last sector's data left out
};

std::uint32_t DataOffset(const Track& t) { return t.stride == kData ? 0 : t.mode == 1 ? 16 : 24; }

// The track's file: sectors of user data, each behind its sync and header when raw.
std::string TrackBytes(const Track& t) {
  std::string bytes;
  for (std::uint64_t s = 0; s < t.sectors; ++s) {
    std::string sector(t.stride, '\0');
    if (t.stride != kData) {
      for (int i = 1; i < 11; ++i) sector[static_cast<std::size_t>(i)] = static_cast<char>(0xFF);
      sector[15] = static_cast<char>(t.mode);
    }
    for (std::uint64_t i = 0; i < kData; ++i) sector[DataOffset(t) + i] = static_cast<char>(DataByte(s * kData + i));
    bytes += sector;
  }
  bytes.resize(bytes.size() - (t.stride - DataOffset(t) - kData) - t.cutLast);
  return bytes;
}

std::uint64_t DataSize(const Track& t) { return t.sectors * kData - t.cutLast; }

// What a read of `count` bytes at `offset` gives when the data ends at `end`.
std::vector<std::uint8_t> Expected(std::uint64_t offset, std::uint64_t count, std::uint64_t end) {
  std::vector<std::uint8_t> out;
  for (std::uint64_t at = offset; at < offset + count && at < end; ++at) out.push_back(DataByte(at));
  return out;
}

std::vector<std::uint8_t> ReadAt(const ImageSectors& sectors, std::uint64_t offset, std::uint64_t count) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
  const std::int64_t n = sectors.Read(offset, out);
  out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return out;
}

const Track kTracks[] = {
    {"cooked", "DISC.ISO", 2048, 0, 40, 0},
    {"MODE1 raw", "DISC.BIN", 2352, 1, 40, 0},
    {"MODE2 raw", "DISC.BIN", 2352, 2, 40, 0},
    {"MODE1 raw, last sector cut", "DISC.BIN", 2352, 1, 40, 1000},
};

// Reads of every size at sector edges and at the end of the data give the
// data bytes and nothing of the sectors' headers.
TEST(ImageSectors, ReadsGiveTheUserDataOfEverySector) {
  TempDir dir;
  for (const Track& t : kTracks) {
    SCOPED_TRACE(t.what);
    const fs::path file = dir.Write(t.name, TrackBytes(t));
    const auto opened = ImageSectors::Open(file);
    ASSERT_TRUE(opened) << opened.Message();
    const ImageSectors& sectors = **opened;
    const std::uint64_t end = DataSize(t);
    ASSERT_EQ(sectors.Size(), end);
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1}, kData - 1, kData, kData + 1, 5 * kData + 300,
                                       end - kData, end - 10, end - 1, end, end + 5}) {
      for (const std::uint64_t count : {std::uint64_t{1}, std::uint64_t{100}, kData, kData + 1, 3 * kData, 70000 * std::uint64_t{1}}) {
        SCOPED_TRACE("offset " + std::to_string(offset) + ", count " + std::to_string(count));
        EXPECT_EQ(ReadAt(sectors, offset, count), Expected(offset, count, end));
      }
    }
    EXPECT_EQ(ReadAt(sectors, 0, end), Expected(0, end, end));
  }
}

// An image file cut shorter while it is open: what it still holds reads as
// before, and a read of what it lost comes back short instead of stopping
// the program.
TEST(ImageSectors, AFileCutShorterWhileOpenReadsShort) {
  TempDir dir;
  for (const Track& t : kTracks) {
    SCOPED_TRACE(t.what);
    const fs::path file = dir.Write(t.name, TrackBytes(t));
    const auto opened = ImageSectors::Open(file);
    ASSERT_TRUE(opened) << opened.Message();
    const ImageSectors& sectors = **opened;
    const std::uint64_t keptSectors = 10;
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(keptSectors * t.stride)), 0);
    const std::uint64_t kept = keptSectors * kData;  // whole sectors of data the file still holds
    EXPECT_EQ(ReadAt(sectors, 0, kept), Expected(0, kept, kept));
    EXPECT_EQ(ReadAt(sectors, kept - 100, 200), Expected(kept - 100, 200, kept));
    EXPECT_EQ(ReadAt(sectors, 20 * kData, 3 * kData), std::vector<std::uint8_t>{});
    EXPECT_EQ(ReadAt(sectors, 0, DataSize(t)), Expected(0, kept, kept));
  }
}

}  // namespace
}  // namespace quarnex::test
