// One record of each kind written out byte by byte from the layout of the
// index files, independent of our encoder: each must decode to the values in
// its comments and encode back to the very same bytes. A field offset that is
// wrong in both the reader and the writer still fails here.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "catalog/records.hpp"

namespace quarnex {
namespace {

// Runs the encoder over a buffer of 0xAA, so a byte it leaves unwritten shows
// too, and names every offset that differs from the golden bytes.
template <std::size_t N, typename Record, typename Encoder>
void ExpectEncodesTo(const Record& record, Encoder encode, const std::uint8_t (&golden)[N]) {
  std::array<std::uint8_t, N> out;
  out.fill(0xAA);
  encode(record, std::span<std::uint8_t, N>(out));
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_EQ(static_cast<int>(out[i]), static_cast<int>(golden[i])) << "byte " << i;
  }
}

// ---- DirRecord, 119 bytes ----
constexpr std::uint8_t kDirRecord[] = {
    // 0: Path, string[100]: length 14, "\GAMES\ARCADE\", then 86 bytes of 0
    14, '\\', 'G', 'A', 'M', 'E', 'S', '\\', 'A', 'R', 'C', 'A', 'D', 'E', '\\',
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 15..24
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 25..34
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 35..44
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 45..54
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 55..64
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 65..74
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 75..84
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 85..94
    0, 0, 0, 0, 0, 0,              // 95..100
    // 101: SortListOfs[1] (by name), int32 1000
    0xE8, 0x03, 0x00, 0x00,
    // 105: SortListOfs[2] (by size), int32 70000
    0x70, 0x11, 0x01, 0x00,
    // 109: SortListOfs[3] (by date), int32 0x01020304
    0x04, 0x03, 0x02, 0x01,
    // 113: SortListCount[1], uint16 5 (the counts differ so that a mixed-up method shows)
    0x05, 0x00,
    // 115: SortListCount[2], uint16 300
    0x2C, 0x01,
    // 117: SortListCount[3], uint16 40000, above the int16 range
    0x40, 0x9C,
};
static_assert(sizeof(kDirRecord) == 119);

TEST(GoldenRecord, DirRecord) {
  const DirRecord d = DecodeDirRecord(kDirRecord);
  EXPECT_EQ(d.Path, "\\GAMES\\ARCADE\\");
  EXPECT_EQ(d.SortListOfs[1], 1000);
  EXPECT_EQ(d.SortListOfs[2], 70000);
  EXPECT_EQ(d.SortListOfs[3], 0x01020304);
  EXPECT_EQ(d.SortListCount[1], 5);
  EXPECT_EQ(d.SortListCount[2], 300);
  EXPECT_EQ(d.SortListCount[3], 40000);
  ExpectEncodesTo(d, EncodeDirRecord, kDirRecord);
}

// ---- FileRecord, 83 bytes ----
constexpr std::uint8_t kFileRecord[] = {
    // 0: DirNo, uint16 258 (both bytes count)
    0x02, 0x01,
    // 2: Name, string[12]: length 8, "PLAY.ZIP", then 4 bytes of 0
    8, 'P', 'L', 'A', 'Y', '.', 'Z', 'I', 'P', 0, 0, 0, 0,
    // 15: ShortDesc, string[50]: length 21, "Arcade game, 3 levels", then 29 bytes of 0
    21, 'A', 'r', 'c', 'a', 'd', 'e', ' ', 'g', 'a', 'm', 'e', ',', ' ', '3', ' ', 'l', 'e', 'v', 'e', 'l', 's',
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 37..46
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 47..56
    0, 0, 0, 0, 0, 0, 0, 0, 0,     // 57..65
    // 66: DateTime, 15 Jun 1995 13:45:30: date 0x1ECF, time 0x6DAF
    0xAF, 0x6D, 0xCF, 0x1E,
    // 70: Size, int32 123456
    0x40, 0xE2, 0x01, 0x00,
    // 74: not used, kept as read
    0x5A,
    // 75: RefNo, int32 70001
    0x71, 0x11, 0x01, 0x00,
    // 79: DescOfs, int32 0x123456
    0x56, 0x34, 0x12, 0x00,
};
static_assert(sizeof(kFileRecord) == 83);

TEST(GoldenRecord, FileRecord) {
  const FileRecord f = DecodeFileRecord(kFileRecord);
  EXPECT_EQ(f.DirNo, 258);
  EXPECT_EQ(f.Name, "PLAY.ZIP");
  EXPECT_EQ(f.ShortDesc, "Arcade game, 3 levels");
  EXPECT_EQ(f.DateTime, 0x1ECF6DAF);
  EXPECT_EQ(f.Size, 123456);
  EXPECT_EQ(f.Unused, 0x5A);
  EXPECT_EQ(f.RefNo, 70001);
  EXPECT_EQ(f.DescOfs, 0x123456);
  ExpectEncodesTo(f, EncodeFileRecord, kFileRecord);
}

// ---- HyperIndexHeader, 20 bytes ----
constexpr std::uint8_t kHyperIndexHeader[] = {
    // 0: WordTableBase, int32 20
    0x14, 0x00, 0x00, 0x00,
    // 4: not used, kept as read: int32 0x1234
    0x34, 0x12, 0x00, 0x00,
    // 8: RefTableBase, int32 0x35B60
    0x60, 0x5B, 0x03, 0x00,
    // 12: ReportBase, int32 0x4C3D2
    0xD2, 0xC3, 0x04, 0x00,
    // 16: WordCount, int32 4096
    0x00, 0x10, 0x00, 0x00,
};
static_assert(sizeof(kHyperIndexHeader) == 20);

TEST(GoldenRecord, HyperIndexHeader) {
  const HyperIndexHeader h = DecodeHyperIndexHeader(kHyperIndexHeader);
  EXPECT_EQ(h.WordTableBase, 20);
  EXPECT_EQ(h.Unused, 0x1234);
  EXPECT_EQ(h.RefTableBase, 0x35B60);
  EXPECT_EQ(h.ReportBase, 0x4C3D2);
  EXPECT_EQ(h.WordCount, 4096);
  ExpectEncodesTo(h, EncodeHyperIndexHeader, kHyperIndexHeader);
}

// ---- WordEntry, 21 bytes ----
constexpr std::uint8_t kWordEntry[] = {
    // 0: Word, string[12]: length 9, "SHAREWARE", then 3 bytes of 0
    9, 'S', 'H', 'A', 'R', 'E', 'W', 'A', 'R', 'E', 0, 0, 0,
    // 13: PostingsOfs, int32 20000
    0x20, 0x4E, 0x00, 0x00,
    // 17: PostingsCount, int32 -2 (a word that may not be searched)
    0xFE, 0xFF, 0xFF, 0xFF,
};
static_assert(sizeof(kWordEntry) == 21);

TEST(GoldenRecord, WordEntry) {
  const WordEntry w = DecodeWordEntry(kWordEntry);
  EXPECT_EQ(w.Word, "SHAREWARE");
  EXPECT_EQ(w.PostingsOfs, 20000);
  EXPECT_EQ(w.PostingsCount, -2);
  ExpectEncodesTo(w, EncodeWordEntry, kWordEntry);
}

// ---- RefRecord, 54 bytes: a nested archive inside another ----
constexpr std::uint8_t kRefRecord[] = {
    // 0: FileNo, int32 65535
    0xFF, 0xFF, 0x00, 0x00,
    // 4: Name, string[12]: length 10, "README.ZIP", then 2 bytes of 0
    10, 'R', 'E', 'A', 'D', 'M', 'E', '.', 'Z', 'I', 'P', 0, 0,
    // 17: Size, int32 2048
    0x00, 0x08, 0x00, 0x00,
    // 21: DateTime, 31 Dec 1994 23:59:58: date 0x1D9F, time 0xBF7D
    0x7D, 0xBF, 0x9F, 0x1D,
    // 25: ParentRef, int32 3
    0x03, 0x00, 0x00, 0x00,
    // 29: NextRef, int32 261
    0x05, 0x01, 0x00, 0x00,
    // 33: not used, written as 0
    0x00, 0x00, 0x00, 0x00,
    // 37: FirstChildRef, int32 131073
    0x01, 0x00, 0x02, 0x00,
    // 41: ReportOfs, int32 2748
    0xBC, 0x0A, 0x00, 0x00,
    // 45: ReportLen, uint16 321
    0x41, 0x01,
    // 47: a byte and three uint16, not used, written as 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
static_assert(sizeof(kRefRecord) == 54);

TEST(GoldenRecord, RefRecord) {
  const RefRecord r = DecodeRefRecord(kRefRecord);
  EXPECT_EQ(r.FileNo, 65535);
  EXPECT_EQ(r.Name, "README.ZIP");
  EXPECT_EQ(r.Size, 2048);
  EXPECT_EQ(r.DateTime, 0x1D9FBF7D);
  EXPECT_EQ(r.ParentRef, 3);
  EXPECT_EQ(r.NextRef, 261);
  EXPECT_EQ(r.FirstChildRef, 131073);
  EXPECT_EQ(r.ReportOfs, 2748);
  EXPECT_EQ(r.ReportLen, 321);
  ExpectEncodesTo(r, EncodeRefRecord, kRefRecord);
}

// ---- HyperCacheEntry, 17 bytes ----
constexpr std::uint8_t kHyperCacheEntry[] = {
    // 0: Word, string[12]: length 7, "ZIPVIEW", then 5 bytes of 0
    7, 'Z', 'I', 'P', 'V', 'I', 'E', 'W', 0, 0, 0, 0, 0,
    // 13: EntryNo, int32 40000
    0x40, 0x9C, 0x00, 0x00,
};
static_assert(sizeof(kHyperCacheEntry) == 17);

TEST(GoldenRecord, HyperCacheEntry) {
  const HyperCacheEntry e = DecodeHyperCacheEntry(kHyperCacheEntry);
  EXPECT_EQ(e.Word, "ZIPVIEW");
  EXPECT_EQ(e.EntryNo, 40000);
  ExpectEncodesTo(e, EncodeHyperCacheEntry, kHyperCacheEntry);
}

// ---- An entry of the description file: a 6-byte head, then the text ----
constexpr std::uint8_t kDescriptionEntry[] = {
    // 0: not used, kept as read: int32 300 (the writer's file number)
    0x2C, 0x01, 0x00, 0x00,
    // 4: text length, uint16 19
    0x13, 0x00,
    // 6: the text, "A fine arcade game."
    'A', ' ', 'f', 'i', 'n', 'e', ' ', 'a', 'r', 'c', 'a', 'd', 'e', ' ', 'g', 'a', 'm', 'e', '.',
};
static_assert(sizeof(kDescriptionEntry) == 25);

TEST(GoldenRecord, DescriptionEntry) {
  const std::span<const std::uint8_t> entry(kDescriptionEntry);
  const DescriptionHeader h = DecodeDescriptionHeader(entry.first<6>());
  EXPECT_EQ(h.Unused, 300);
  EXPECT_EQ(h.Length, 19);
  // Reader and writer both put the text right behind the head.
  ASSERT_EQ(kDescriptionHeaderSize, 6u);
  const auto text = entry.subspan(kDescriptionHeaderSize);
  EXPECT_EQ(std::string(text.begin(), text.end()), "A fine arcade game.");
  std::uint8_t head[6];
  std::copy_n(kDescriptionEntry, 6, head);
  ExpectEncodesTo(h, EncodeDescriptionHeader, head);
}

// Bytes behind a text and the fields the program does not use carry no
// meaning: garbage there changes nothing that is read.
TEST(GoldenRecord, BytesWithoutMeaningAreIgnored) {
  std::array<std::uint8_t, 54> ref;
  std::copy_n(kRefRecord, ref.size(), ref.begin());
  for (const std::size_t at : {15u, 16u, 33u, 34u, 35u, 36u, 47u, 48u, 49u, 50u, 51u, 52u, 53u}) ref[at] = 0xEE;
  const RefRecord clean = DecodeRefRecord(kRefRecord);
  const RefRecord dirty = DecodeRefRecord(ref);
  EXPECT_EQ(dirty.FileNo, clean.FileNo);
  EXPECT_EQ(dirty.Name, clean.Name);
  EXPECT_EQ(dirty.Size, clean.Size);
  EXPECT_EQ(dirty.DateTime, clean.DateTime);
  EXPECT_EQ(dirty.ParentRef, clean.ParentRef);
  EXPECT_EQ(dirty.NextRef, clean.NextRef);
  EXPECT_EQ(dirty.FirstChildRef, clean.FirstChildRef);
  EXPECT_EQ(dirty.ReportOfs, clean.ReportOfs);
  EXPECT_EQ(dirty.ReportLen, clean.ReportLen);

  std::array<std::uint8_t, 83> file;
  std::copy_n(kFileRecord, file.size(), file.begin());
  for (const std::size_t at : {11u, 12u, 13u, 14u, 37u, 50u, 65u}) file[at] = 0xEE;
  const FileRecord f = DecodeFileRecord(file);
  EXPECT_EQ(f.Name, "PLAY.ZIP");
  EXPECT_EQ(f.ShortDesc, "Arcade game, 3 levels");
  EXPECT_EQ(f.DateTime, 0x1ECF6DAF);
}

}  // namespace
}  // namespace quarnex
