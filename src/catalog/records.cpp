/*
 * Translates between the stored bytes of the index files and the structs the rest of the program
 * works with. Each record has a table of byte offsets, and a compile-time check compares that
 * table with the record size from the header. Decoders and encoders take their positions from the
 * same table, so a field is read where it is written. No state is kept between calls. The
 * fixed-extent spans make the caller supply exactly one record's bytes.
 */
#include "catalog/records.hpp"

#include <algorithm>
#include <initializer_list>

#include "common/bytes.hpp"

namespace quarnex {
namespace {

// Byte offsets of every field, in stored order. Each table below lists the
// fields with their sizes, unused bytes included, and is checked to cover its
// record without gap or overlap.
struct Field {
  std::size_t At;
  std::size_t Size;
};

// Walks the fields in order and requires each to start where the one before ended. For the
// HyperCacheEntry table, the word covers 0 to 12, so the number must start at 13; 13 + 4 gives 17,
// the record size. Since it runs at compile time, a wrong offset stops the build.
constexpr bool Tiles(std::initializer_list<Field> fields, std::size_t recordSize) {
  std::size_t next = 0;
  for (const Field& f : fields) {
    if (f.At != next) return false;
    next = f.At + f.Size;
  }
  return next == recordSize;
}

// A string[n] field: the length byte, then n characters.
constexpr std::size_t StringField(std::size_t capacity) { return capacity + 1; }

// DirRecord: 0CDDIR.DAT.
constexpr std::size_t kDirPathAt = 0;             // string[100]
// Three values of 4 bytes follow the path: 101 + 12 = 113, where the counts start, and 113 + 6 =
// 119 ends the record.
constexpr std::size_t kDirSortListOfsAt = 101;    // int32 for sort methods 1, 2, 3
constexpr std::size_t kDirSortListCountAt = 113;  // uint16 for sort methods 1, 2, 3
static_assert(Tiles({{kDirPathAt, StringField(kPathLength)}, {kDirSortListOfsAt, 3 * 4}, {kDirSortListCountAt, 3 * 2}},
                    kDirRecordSize));

// FileRecord: 0CDINDEX.DAT.
constexpr std::size_t kFileDirNoAt = 0;       // uint16
// The length byte is at 2 and the characters at 3 to 14, which is why the next field starts at 15.
constexpr std::size_t kFileNameAt = 2;        // string[12]
constexpr std::size_t kFileShortDescAt = 15;  // string[50]
constexpr std::size_t kFileDateTimeAt = 66;   // int32, DOS date and time
// Fields sit at odd offsets and at even ones that are no multiple of 4, so a struct laid over the
// bytes would not match; every value goes through the byte helpers.
constexpr std::size_t kFileSizeAt = 70;       // int32
constexpr std::size_t kFileUnusedAt = 74;     // byte, kept as read
constexpr std::size_t kFileRefNoAt = 75;      // int32
constexpr std::size_t kFileDescOfsAt = 79;    // int32
static_assert(Tiles({{kFileDirNoAt, 2},
                     {kFileNameAt, StringField(kNameLength)},
                     {kFileShortDescAt, StringField(kShortDescLength)},
                     {kFileDateTimeAt, 4},
                     {kFileSizeAt, 4},
                     {kFileUnusedAt, 1},
                     {kFileRefNoAt, 4},
                     {kFileDescOfsAt, 4}},
                    kFileRecordSize));

// HyperIndexHeader: the first bytes of 0HYPERIN.DEX.
constexpr std::size_t kHeaderWordTableBaseAt = 0;  // int32
constexpr std::size_t kHeaderUnusedAt = 4;         // int32, kept as read
constexpr std::size_t kHeaderRefTableBaseAt = 8;   // int32
constexpr std::size_t kHeaderReportBaseAt = 12;    // int32
constexpr std::size_t kHeaderWordCountAt = 16;     // int32
static_assert(Tiles({{kHeaderWordTableBaseAt, 4},
                     {kHeaderUnusedAt, 4},
                     {kHeaderRefTableBaseAt, 4},
                     {kHeaderReportBaseAt, 4},
                     {kHeaderWordCountAt, 4}},
                    kHyperIndexHeaderSize));

// WordEntry: the word table of 0HYPERIN.DEX.
constexpr std::size_t kWordWordAt = 0;            // string[12]
constexpr std::size_t kWordPostingsOfsAt = 13;    // int32
constexpr std::size_t kWordPostingsCountAt = 17;  // int32
static_assert(Tiles({{kWordWordAt, StringField(kWordLength)}, {kWordPostingsOfsAt, 4}, {kWordPostingsCountAt, 4}},
                    kWordEntrySize));

// RefRecord: the reference table of 0HYPERIN.DEX.
constexpr std::size_t kRefFileNoAt = 0;          // int32
constexpr std::size_t kRefNameAt = 4;            // string[12]
constexpr std::size_t kRefSizeAt = 17;           // int32
constexpr std::size_t kRefDateTimeAt = 21;       // int32, DOS date and time
constexpr std::size_t kRefParentRefAt = 25;      // int32
constexpr std::size_t kRefNextRefAt = 29;        // int32
constexpr std::size_t kRefUnusedAt = 33;         // int32, not read, written as 0
constexpr std::size_t kRefFirstChildRefAt = 37;  // int32
constexpr std::size_t kRefReportOfsAt = 41;      // int32
constexpr std::size_t kRefReportLenAt = 45;      // uint16
// These 7 bytes fill 47 to 53 and bring the record to its 54 bytes.
constexpr std::size_t kRefTailAt = 47;           // a byte and three uint16, not read, written as 0
static_assert(Tiles({{kRefFileNoAt, 4},
                     {kRefNameAt, StringField(kNameLength)},
                     {kRefSizeAt, 4},
                     {kRefDateTimeAt, 4},
                     {kRefParentRefAt, 4},
                     {kRefNextRefAt, 4},
                     {kRefUnusedAt, 4},
                     {kRefFirstChildRefAt, 4},
                     {kRefReportOfsAt, 4},
                     {kRefReportLenAt, 2},
                     {kRefTailAt, 1 + 3 * 2}},
                    kRefRecordSize));

// HyperCacheEntry: 0HYPCACH.DAT.
constexpr std::size_t kCacheWordAt = 0;      // string[12]
constexpr std::size_t kCacheEntryNoAt = 13;  // int32
static_assert(Tiles({{kCacheWordAt, StringField(kWordLength)}, {kCacheEntryNoAt, 4}}, kHyperCacheEntrySize));

// The head of a 0CDDESC.DAT entry.
constexpr std::size_t kDescUnusedAt = 0;  // int32, not read
constexpr std::size_t kDescLengthAt = 4;  // uint16
static_assert(Tiles({{kDescUnusedAt, 4}, {kDescLengthAt, 2}}, kDescriptionHeaderSize));

}  // namespace

DirRecord DecodeDirRecord(std::span<const std::uint8_t, kDirRecordSize> b) {
  DirRecord r;
  r.Path = GetPascalString(b, kDirPathAt, kPathLength);
  // Methods count from 1 but are stored from the start of each array, hence m - 1. Method 2 has
  // its offset at 101 + 4 = 105 and its count at 113 + 2 = 115. Element 0 keeps its default of 0.
  for (std::size_t m = 1; m <= 3; ++m) {
    r.SortListOfs[m] = GetI32(b, kDirSortListOfsAt + 4 * (m - 1));
    r.SortListCount[m] = GetU16(b, kDirSortListCountAt + 2 * (m - 1));
  }
  return r;
}

void EncodeDirRecord(const DirRecord& r, std::span<std::uint8_t, kDirRecordSize> out) {
  // Clearing first keeps old buffer contents out of the record. The path "\GAMES\" takes bytes 0
  // to 7, and 8 to 100 are then 0.
  std::ranges::fill(out, std::uint8_t{0});
  PutPascalString(out, kDirPathAt, kPathLength, r.Path);
  for (std::size_t m = 1; m <= 3; ++m) {
    PutI32(out, kDirSortListOfsAt + 4 * (m - 1), r.SortListOfs[m]);
    PutU16(out, kDirSortListCountAt + 2 * (m - 1), r.SortListCount[m]);
  }
}

FileRecord DecodeFileRecord(std::span<const std::uint8_t, kFileRecordSize> b) {
  FileRecord r;
  r.DirNo = GetU16(b, kFileDirNoAt);
  r.Name = GetPascalString(b, kFileNameAt, kNameLength);
  r.ShortDesc = GetPascalString(b, kFileShortDescAt, kShortDescLength);
  r.DateTime = GetI32(b, kFileDateTimeAt);
  r.Size = GetI32(b, kFileSizeAt);
  // This byte has no meaning here but is carried along, so that decoding and encoding a record
  // does not lose it.
  r.Unused = b[kFileUnusedAt];
  r.RefNo = GetI32(b, kFileRefNoAt);
  r.DescOfs = GetI32(b, kFileDescOfsAt);
  return r;
}

// The header repeats these two offsets for the inline accessors of the view. The check ties them
// to the table above, so moving a field in one place only does not compile.
static_assert(FileRecordView::kNameAt == kFileNameAt && FileRecordView::kShortDescAt == kFileShortDescAt);
// Defined here and not inline, because the offset and the byte helpers are known only to this
// source file.
std::int32_t FileRecordView::DescOfs() const { return GetI32(bytes_, kFileDescOfsAt); }

void EncodeFileRecord(const FileRecord& r, std::span<std::uint8_t, kFileRecordSize> out) {
  std::ranges::fill(out, std::uint8_t{0});
  PutU16(out, kFileDirNoAt, r.DirNo);
  PutPascalString(out, kFileNameAt, kNameLength, r.Name);
  PutPascalString(out, kFileShortDescAt, kShortDescLength, r.ShortDesc);
  PutI32(out, kFileDateTimeAt, r.DateTime);
  PutI32(out, kFileSizeAt, r.Size);
  // Overwrites the 0 from the fill with the byte the record was read with.
  out[kFileUnusedAt] = r.Unused;
  PutI32(out, kFileRefNoAt, r.RefNo);
  PutI32(out, kFileDescOfsAt, r.DescOfs);
}

HyperIndexHeader DecodeHyperIndexHeader(std::span<const std::uint8_t, kHyperIndexHeaderSize> b) {
  HyperIndexHeader h;
  h.WordTableBase = GetI32(b, kHeaderWordTableBaseAt);
  h.Unused = GetI32(b, kHeaderUnusedAt);
  h.RefTableBase = GetI32(b, kHeaderRefTableBaseAt);
  h.ReportBase = GetI32(b, kHeaderReportBaseAt);
  h.WordCount = GetI32(b, kHeaderWordCountAt);
  return h;
}

void EncodeHyperIndexHeader(const HyperIndexHeader& h, std::span<std::uint8_t, kHyperIndexHeaderSize> out) {
  // No fill is needed first: the five values of 4 bytes cover all 20 bytes. A field added to the
  // header needs its own write here.
  PutI32(out, kHeaderWordTableBaseAt, h.WordTableBase);
  PutI32(out, kHeaderUnusedAt, h.Unused);
  PutI32(out, kHeaderRefTableBaseAt, h.RefTableBase);
  PutI32(out, kHeaderReportBaseAt, h.ReportBase);
  PutI32(out, kHeaderWordCountAt, h.WordCount);
}

WordEntry DecodeWordEntry(std::span<const std::uint8_t, kWordEntrySize> b) {
  WordEntry w;
  w.Word = GetPascalString(b, kWordWordAt, kWordLength);
  w.PostingsOfs = GetI32(b, kWordPostingsOfsAt);
  w.PostingsCount = GetI32(b, kWordPostingsCountAt);
  return w;
}

void EncodeWordEntry(const WordEntry& w, std::span<std::uint8_t, kWordEntrySize> out) {
  // Words shorter than 12 characters leave bytes unused before the offset at 13; these become 0,
  // so equal entries encode to equal bytes.
  std::ranges::fill(out, std::uint8_t{0});
  PutPascalString(out, kWordWordAt, kWordLength, w.Word);
  PutI32(out, kWordPostingsOfsAt, w.PostingsOfs);
  PutI32(out, kWordPostingsCountAt, w.PostingsCount);
}

// Bytes 33 to 36 and 47 to 53 have no member in RefRecord and are passed over. Whatever they held
// is lost when a decoded record is encoded again.
RefRecord DecodeRefRecord(std::span<const std::uint8_t, kRefRecordSize> b) {
  RefRecord r;
  r.FileNo = GetI32(b, kRefFileNoAt);
  r.Name = GetPascalString(b, kRefNameAt, kNameLength);
  r.Size = GetI32(b, kRefSizeAt);
  r.DateTime = GetI32(b, kRefDateTimeAt);
  r.ParentRef = GetI32(b, kRefParentRefAt);
  r.NextRef = GetI32(b, kRefNextRefAt);
  r.FirstChildRef = GetI32(b, kRefFirstChildRefAt);
  r.ReportOfs = GetI32(b, kRefReportOfsAt);
  r.ReportLen = GetU16(b, kRefReportLenAt);
  return r;
}

void EncodeRefRecord(const RefRecord& r, std::span<std::uint8_t, kRefRecordSize> out) {
  // This fill is what writes the two unused areas, as no Put call below touches them.
  std::ranges::fill(out, std::uint8_t{0});
  PutI32(out, kRefFileNoAt, r.FileNo);
  PutPascalString(out, kRefNameAt, kNameLength, r.Name);
  PutI32(out, kRefSizeAt, r.Size);
  PutI32(out, kRefDateTimeAt, r.DateTime);
  PutI32(out, kRefParentRefAt, r.ParentRef);
  PutI32(out, kRefNextRefAt, r.NextRef);
  PutI32(out, kRefFirstChildRefAt, r.FirstChildRef);
  PutI32(out, kRefReportOfsAt, r.ReportOfs);
  // The report length is a 16-bit field, so one reference can describe at most 65535 bytes of
  // report.
  PutU16(out, kRefReportLenAt, r.ReportLen);
}

HyperCacheEntry DecodeHyperCacheEntry(std::span<const std::uint8_t, kHyperCacheEntrySize> b) {
  HyperCacheEntry e;
  e.Word = GetPascalString(b, kCacheWordAt, kWordLength);
  e.EntryNo = GetI32(b, kCacheEntryNoAt);
  return e;
}

// Reads the number at byte 13 without building the word's string, for callers that already know
// which entry they want.
std::int32_t DecodeHyperCacheEntryNo(std::span<const std::uint8_t, kHyperCacheEntrySize> b) {
  return GetI32(b, kCacheEntryNoAt);
}

void EncodeHyperCacheEntry(const HyperCacheEntry& e, std::span<std::uint8_t, kHyperCacheEntrySize> out) {
  std::ranges::fill(out, std::uint8_t{0});
  PutPascalString(out, kCacheWordAt, kWordLength, e.Word);
  PutI32(out, kCacheEntryNoAt, e.EntryNo);
}

DescriptionHeader DecodeDescriptionHeader(std::span<const std::uint8_t, kDescriptionHeaderSize> b) {
  DescriptionHeader h;
  h.Unused = GetI32(b, kDescUnusedAt);
  // The length is 16 bits wide and sits behind the four unused bytes, so the text of an entry
  // starts 6 bytes after its head and has at most 65535 bytes.
  h.Length = GetU16(b, kDescLengthAt);
  return h;
}

void EncodeDescriptionHeader(const DescriptionHeader& h, std::span<std::uint8_t, kDescriptionHeaderSize> out) {
  // Both fields together fill the 6 bytes, so nothing has to be cleared first.
  PutI32(out, kDescUnusedAt, h.Unused);
  PutU16(out, kDescLengthAt, h.Length);
}

}  // namespace quarnex
