#include "catalog/records.hpp"

#include <algorithm>

#include "common/bytes.hpp"

namespace quarnex {

DirRecord DecodeDirRecord(std::span<const std::uint8_t> b) {
  DirRecord r;
  r.Path = GetPascalString(b, 0, kPathLength);
  for (std::size_t m = 1; m <= 3; ++m) {
    r.SortListOfs[m] = GetI32(b, 101 + 4 * (m - 1));
    r.SortListCount[m] = GetU16(b, 113 + 2 * (m - 1));
  }
  return r;
}

void EncodeDirRecord(const DirRecord& r, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), kDirRecordSize, std::uint8_t{0});
  PutPascalString(out, 0, kPathLength, r.Path);
  for (std::size_t m = 1; m <= 3; ++m) {
    PutI32(out, 101 + 4 * (m - 1), r.SortListOfs[m]);
    PutU16(out, 113 + 2 * (m - 1), r.SortListCount[m]);
  }
}

FileRecord DecodeFileRecord(std::span<const std::uint8_t> b) {
  FileRecord r;
  r.DirNo = GetU16(b, 0);
  r.Name = GetPascalString(b, 2, kNameLength);
  r.ShortDesc = GetPascalString(b, 15, kShortDescLength);
  r.DateTime = GetI32(b, 66);
  r.Size = GetI32(b, 70);
  r.Unused = b[74];
  r.RefNo = GetI32(b, 75);
  r.DescOfs = GetI32(b, 79);
  return r;
}

void EncodeFileRecord(const FileRecord& r, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), kFileRecordSize, std::uint8_t{0});
  PutU16(out, 0, r.DirNo);
  PutPascalString(out, 2, kNameLength, r.Name);
  PutPascalString(out, 15, kShortDescLength, r.ShortDesc);
  PutI32(out, 66, r.DateTime);
  PutI32(out, 70, r.Size);
  out[74] = r.Unused;
  PutI32(out, 75, r.RefNo);
  PutI32(out, 79, r.DescOfs);
}

HyperIndexHeader DecodeHyperIndexHeader(std::span<const std::uint8_t> b) {
  return HyperIndexHeader{GetI32(b, 0), GetI32(b, 4), GetI32(b, 8), GetI32(b, 12), GetI32(b, 16)};
}

void EncodeHyperIndexHeader(const HyperIndexHeader& h, std::span<std::uint8_t> out) {
  PutI32(out, 0, h.WordTableBase);
  PutI32(out, 4, h.Unused);
  PutI32(out, 8, h.RefTableBase);
  PutI32(out, 12, h.ReportBase);
  PutI32(out, 16, h.WordCount);
}

WordEntry DecodeWordEntry(std::span<const std::uint8_t> b) {
  return WordEntry{GetPascalString(b, 0, kWordLength), GetI32(b, 13), GetI32(b, 17)};
}

void EncodeWordEntry(const WordEntry& w, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), kWordEntrySize, std::uint8_t{0});
  PutPascalString(out, 0, kWordLength, w.Word);
  PutI32(out, 13, w.PostingsOfs);
  PutI32(out, 17, w.PostingsCount);
}

RefRecord DecodeRefRecord(std::span<const std::uint8_t> b) {
  RefRecord r;
  r.FileNo = GetI32(b, 0);
  r.Name = GetPascalString(b, 4, kNameLength);
  r.Size = GetI32(b, 17);
  r.DateTime = GetI32(b, 21);
  r.ParentRef = GetI32(b, 25);
  r.NextRef = GetI32(b, 29);
  r.FirstChildRef = GetI32(b, 37);
  r.ReportOfs = GetI32(b, 41);
  r.ReportLen = GetU16(b, 45);
  return r;
}

void EncodeRefRecord(const RefRecord& r, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), kRefRecordSize, std::uint8_t{0});
  PutI32(out, 0, r.FileNo);
  PutPascalString(out, 4, kNameLength, r.Name);
  PutI32(out, 17, r.Size);
  PutI32(out, 21, r.DateTime);
  PutI32(out, 25, r.ParentRef);
  PutI32(out, 29, r.NextRef);
  PutI32(out, 37, r.FirstChildRef);
  PutI32(out, 41, r.ReportOfs);
  PutU16(out, 45, r.ReportLen);
}

HyperCacheEntry DecodeHyperCacheEntry(std::span<const std::uint8_t> b) {
  return HyperCacheEntry{GetPascalString(b, 0, kWordLength), GetI32(b, 13)};
}

void EncodeHyperCacheEntry(const HyperCacheEntry& e, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), kHyperCacheEntrySize, std::uint8_t{0});
  PutPascalString(out, 0, kWordLength, e.Word);
  PutI32(out, 13, e.EntryNo);
}

}  // namespace quarnex
