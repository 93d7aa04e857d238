// Each record decoded from bytes laid out by hand at the stored offsets.
#include <gtest/gtest.h>

#include <array>

#include "catalog/records.hpp"

namespace quarnex {
namespace {

template <std::size_t N>
struct Bytes {
  Bytes& I32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
  }
  Bytes& U16(std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return *this;
  }
  Bytes& Str(std::size_t at, const std::string& s) {
    b[at] = static_cast<std::uint8_t>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) b[at + 1 + i] = static_cast<std::uint8_t>(s[i]);
    return *this;
  }
  std::array<std::uint8_t, N> b{};
};

TEST(RecordLayout, DirRecord) {
  Bytes<119> r;
  r.Str(0, "\\GAMES\\").I32(101, 10).I32(105, 0x01020304).I32(109, 70000).U16(113, 5).U16(115, 6).U16(117, 65535);
  const DirRecord d = DecodeDirRecord(r.b);
  EXPECT_EQ(d.Path, "\\GAMES\\");
  EXPECT_EQ(d.SortListOfs[1], 10);
  EXPECT_EQ(d.SortListOfs[2], 0x01020304);
  EXPECT_EQ(d.SortListOfs[3], 70000);
  EXPECT_EQ(d.SortListCount[1], 5);
  EXPECT_EQ(d.SortListCount[2], 6);
  EXPECT_EQ(d.SortListCount[3], 65535);
  std::array<std::uint8_t, 119> back;
  back.fill(0xAA);
  EncodeDirRecord(d, back);
  EXPECT_EQ(back, r.b);
}

TEST(RecordLayout, FileRecord) {
  Bytes<83> r;
  r.U16(0, 258).Str(2, "PLAY.ZIP").Str(15, "A fine game").I32(66, 0x1A672C5E).I32(70, 123456);
  r.b[74] = 9;
  r.I32(75, 77).I32(79, 0x7FFFFFFF);
  const FileRecord f = DecodeFileRecord(r.b);
  EXPECT_EQ(f.DirNo, 258);
  EXPECT_EQ(f.Name, "PLAY.ZIP");
  EXPECT_EQ(f.ShortDesc, "A fine game");
  EXPECT_EQ(f.DateTime, 0x1A672C5E);
  EXPECT_EQ(f.Size, 123456);
  EXPECT_EQ(f.Unused, 9);
  EXPECT_EQ(f.RefNo, 77);
  EXPECT_EQ(f.DescOfs, 0x7FFFFFFF);
  std::array<std::uint8_t, 83> back;
  back.fill(0xAA);
  EncodeFileRecord(f, back);
  EXPECT_EQ(back, r.b);
}

TEST(RecordLayout, HyperIndexHeaderWordEntryAndCacheEntry) {
  Bytes<20> h;
  h.I32(0, 20).I32(4, 99).I32(8, 5000).I32(12, 9000).I32(16, 42);
  const HyperIndexHeader header = DecodeHyperIndexHeader(h.b);
  EXPECT_EQ(header.WordTableBase, 20);
  EXPECT_EQ(header.RefTableBase, 5000);
  EXPECT_EQ(header.ReportBase, 9000);
  EXPECT_EQ(header.WordCount, 42);

  Bytes<21> w;
  w.Str(0, "GAMES").I32(13, 4096).I32(17, 0xFFFFFFFF);
  const WordEntry word = DecodeWordEntry(w.b);
  EXPECT_EQ(word.Word, "GAMES");
  EXPECT_EQ(word.PostingsOfs, 4096);
  EXPECT_EQ(word.PostingsCount, -1);

  Bytes<17> c;
  c.Str(0, "ZEBRA").I32(13, 1022);
  const HyperCacheEntry entry = DecodeHyperCacheEntry(c.b);
  EXPECT_EQ(entry.Word, "ZEBRA");
  EXPECT_EQ(entry.EntryNo, 1022);
  EXPECT_EQ(kHyperCacheSize, 17391u);
}

TEST(RecordLayout, RefRecord) {
  Bytes<54> r;
  r.I32(0, 65535).Str(4, "README.TXT").I32(17, 2048).I32(21, 0x1A672C5E).I32(25, 3).I32(29, 5).I32(33, 0xDEADBEEF);
  r.I32(37, 6).I32(41, 100).U16(45, 321);
  r.b[47] = 1;
  const RefRecord ref = DecodeRefRecord(r.b);
  EXPECT_EQ(ref.FileNo, 65535);
  EXPECT_EQ(ref.Name, "README.TXT");
  EXPECT_EQ(ref.Size, 2048);
  EXPECT_EQ(ref.DateTime, 0x1A672C5E);
  EXPECT_EQ(ref.ParentRef, 3);
  EXPECT_EQ(ref.NextRef, 5);
  EXPECT_EQ(ref.FirstChildRef, 6);
  EXPECT_EQ(ref.ReportOfs, 100);
  EXPECT_EQ(ref.ReportLen, 321);
}

TEST(RecordLayout, DamagedLengthBytesStayInsideTheirField) {
  Bytes<83> r;
  r.b[2] = 255;  // name length byte far beyond the 12 characters
  r.b[15] = 51;
  const FileRecord f = DecodeFileRecord(r.b);
  EXPECT_EQ(f.Name.size(), 12u);
  EXPECT_EQ(f.ShortDesc.size(), 50u);
}

}  // namespace
}  // namespace quarnex
