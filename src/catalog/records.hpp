#pragma once
// The fixed-layout records of the disc's index files, decoded and encoded
// field by field. Sizes and offsets are those stored on the disc.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarnex {

inline constexpr std::size_t kDirRecordSize = 119;
inline constexpr std::size_t kFileRecordSize = 83;
inline constexpr std::size_t kRefRecordSize = 54;
inline constexpr std::size_t kWordEntrySize = 21;
inline constexpr std::size_t kHyperIndexHeaderSize = 20;
inline constexpr std::size_t kHyperCacheEntrySize = 17;
inline constexpr std::size_t kHyperCacheEntries = 1023;
inline constexpr std::size_t kHyperCacheSize = kHyperCacheEntrySize * kHyperCacheEntries;  // 17391
inline constexpr std::size_t kDescriptionHeaderSize = 6;

inline constexpr std::size_t kPathLength = 100;
inline constexpr std::size_t kNameLength = 12;
inline constexpr std::size_t kShortDescLength = 50;
inline constexpr std::size_t kWordLength = 12;

// Sort methods: 1 by name, 2 by size, 3 by date.
inline constexpr int kSortByName = 1;
inline constexpr int kSortBySize = 2;
inline constexpr int kSortByDate = 3;

struct DirRecord {
  std::string Path;                          // "\GAMES\" with both backslashes
  std::array<std::int32_t, 4> SortListOfs{};     // indexed 1..3; [0] unused
  std::array<std::uint16_t, 4> SortListCount{};  // indexed 1..3; [0] unused
};

struct FileRecord {
  std::uint16_t DirNo = 0;
  std::string Name;       // NAME.EXT
  std::string ShortDesc;
  std::int32_t DateTime = 0;
  std::int32_t Size = 0;
  std::uint8_t Unused = 0;  // byte 74, kept so that a record reads back as it was
  std::int32_t RefNo = 0;
  std::int32_t DescOfs = 0;
};

struct HyperIndexHeader {
  std::int32_t WordTableBase = 0;
  std::int32_t Unused = 0;
  std::int32_t RefTableBase = 0;
  std::int32_t ReportBase = 0;
  std::int32_t WordCount = 0;
};

struct WordEntry {
  std::string Word;
  std::int32_t PostingsOfs = 0;
  std::int32_t PostingsCount = 0;
};

struct RefRecord {
  std::int32_t FileNo = 0;
  std::string Name;
  std::int32_t Size = 0;
  std::int32_t DateTime = 0;
  std::int32_t ParentRef = 0;
  std::int32_t NextRef = 0;
  std::int32_t FirstChildRef = 0;
  std::int32_t ReportOfs = 0;
  std::uint16_t ReportLen = 0;
};

struct HyperCacheEntry {
  std::string Word;
  std::int32_t EntryNo = 0;
};

// The head of an entry of the description file; the text follows it.
struct DescriptionHeader {
  std::int32_t Unused = 0;  // not read; the writer keeps the file number here
  std::uint16_t Length = 0;
};

// A stored FileRecord read in place: what a scan of the whole file table
// looks at in every record, without building strings for it.
class FileRecordView {
 public:
  explicit FileRecordView(std::span<const std::uint8_t, kFileRecordSize> bytes) : bytes_(bytes) {}
  std::string_view Name() const { return Text(kNameAt, kNameLength); }
  std::string_view ShortDesc() const { return Text(kShortDescAt, kShortDescLength); }
  std::int32_t DescOfs() const;
  std::span<const std::uint8_t, kFileRecordSize> Bytes() const { return bytes_; }

  // Where the text fields are stored (a length byte, then the characters).
  static constexpr std::size_t kNameAt = 2;
  static constexpr std::size_t kShortDescAt = 15;

 private:
  std::string_view Text(std::size_t at, std::size_t capacity) const {
    const std::size_t length = bytes_[at] < capacity ? bytes_[at] : capacity;
    return {reinterpret_cast<const char*>(bytes_.data() + at + 1), length};
  }
  std::span<const std::uint8_t, kFileRecordSize> bytes_;
};

// Each record is decoded from, and encoded into, exactly its stored size.
// An encoder writes every byte: text tails and unused fields become 0, except
// the unused fields a record keeps (FileRecord byte 74, the HyperIndexHeader's
// second value, the description entry's first four bytes).
DirRecord DecodeDirRecord(std::span<const std::uint8_t, kDirRecordSize> bytes);
FileRecord DecodeFileRecord(std::span<const std::uint8_t, kFileRecordSize> bytes);
HyperIndexHeader DecodeHyperIndexHeader(std::span<const std::uint8_t, kHyperIndexHeaderSize> bytes);
WordEntry DecodeWordEntry(std::span<const std::uint8_t, kWordEntrySize> bytes);
RefRecord DecodeRefRecord(std::span<const std::uint8_t, kRefRecordSize> bytes);
HyperCacheEntry DecodeHyperCacheEntry(std::span<const std::uint8_t, kHyperCacheEntrySize> bytes);
// Only the EntryNo of a stored HyperCacheEntry.
std::int32_t DecodeHyperCacheEntryNo(std::span<const std::uint8_t, kHyperCacheEntrySize> bytes);
DescriptionHeader DecodeDescriptionHeader(std::span<const std::uint8_t, kDescriptionHeaderSize> bytes);

void EncodeDirRecord(const DirRecord& r, std::span<std::uint8_t, kDirRecordSize> out);
void EncodeFileRecord(const FileRecord& r, std::span<std::uint8_t, kFileRecordSize> out);
void EncodeHyperIndexHeader(const HyperIndexHeader& h, std::span<std::uint8_t, kHyperIndexHeaderSize> out);
void EncodeWordEntry(const WordEntry& w, std::span<std::uint8_t, kWordEntrySize> out);
void EncodeRefRecord(const RefRecord& r, std::span<std::uint8_t, kRefRecordSize> out);
void EncodeHyperCacheEntry(const HyperCacheEntry& e, std::span<std::uint8_t, kHyperCacheEntrySize> out);
void EncodeDescriptionHeader(const DescriptionHeader& h, std::span<std::uint8_t, kDescriptionHeaderSize> out);

}  // namespace quarnex
