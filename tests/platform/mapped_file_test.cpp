// A mapped file hands out only the bytes it holds: every range is checked
// against the mapped length, whatever offset and size a damaged catalog
// asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/dos_files.hpp"
#include "platform/dos_fixture.hpp"
#include "platform/mapped_file.hpp"

namespace quarnex::test {
namespace {

using MappedFiles = DosFixture;

TEST_F(MappedFiles, RangesOutsideTheFileAreNoBytes) {
  disc.Write("index/table.dat", "0123456789");
  const auto file = DosFile::Open(dos, "D:\\INDEX\\TABLE.DAT", DosFile::Mode::Read);
  ASSERT_TRUE(file);
  const auto mapped = MappedFile::Map(*file);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->Size(), 10U);

  constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
  const struct {
    std::uint64_t offset;
    std::size_t size;
    const char* bytes;  // nullptr: no bytes
  } cases[] = {
      {0, 10, "0123456789"}, {9, 1, "9"},      {3, 4, "3456"},    {10, 1, nullptr}, {9, 2, nullptr},
      {0, 11, nullptr},      {0, 0, nullptr},  {kHuge, 1, nullptr}, {1, std::numeric_limits<std::size_t>::max(), nullptr},
      {kHuge - 2, 4, nullptr},
  };
  for (const auto& c : cases) {
    const auto got = mapped->At(c.offset, c.size);
    if (c.bytes == nullptr) {
      EXPECT_TRUE(got.empty()) << c.offset << " + " << c.size;
    } else {
      EXPECT_EQ(std::string(got.begin(), got.end()), c.bytes) << c.offset << " + " << c.size;
    }
  }
}

TEST_F(MappedFiles, AnEmptyFileIsNotMapped) {
  disc.Write("empty.dat", "");
  const auto file = DosFile::Open(dos, "D:\\EMPTY.DAT", DosFile::Mode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(MappedFile::Map(*file), nullptr);
  EXPECT_EQ(MappedFile::Map(DosFile()), nullptr);  // nothing open
}

}  // namespace
}  // namespace quarnex::test
