// Reading the open catalog: the directory table, the sort index, records
// through the caches, the HyperIndex tables and descriptions.
#include <algorithm>
#include <cstring>

#include "catalog/catalog_store.hpp"
#include "common/bytes.hpp"
#include "platform/dos_machine.hpp"

namespace quarnex {
namespace {

// Offsets come from the disc and may be anything; a negative or absurd one
// is a read past the file, which is the fatal read error.
std::uint64_t CheckedOffset(const DosMachine& machine, std::int64_t offset, const DosFile& file) {
  if (offset < 0) machine.RaiseFatalIo(kIoDiskRead, file.Path());
  return static_cast<std::uint64_t>(offset);
}

const DosFile& Require(const DosMachine& machine, const std::optional<DosFile>& file, const std::string& path) {
  if (!file) machine.RaiseFatalIo(kIoFileNotOpen, path);
  return *file;
}

}  // namespace

void CatalogStore::ReadAt(const DosFile& file, std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!file.ReadExactly(offset, out)) machine_.RaiseFatalIo(kIoDiskRead, file.Path());
}

bool CatalogStore::HyperIndexMapped() {
  if (!hyperMapTried_ && hyperIndex_) {
    hyperMapTried_ = true;
    hyperMap_ = MappedFile::Map(*hyperIndex_);
  }
  return hyperMap_ != nullptr;
}

void CatalogStore::RecheckHyperIndexMapping() {
  // A file cut short in place since it was mapped would fault where the cut
  // took its pages away: it is read from then on, and a read past its new
  // end is the read error it is.
  if (hyperMap_ != nullptr && hyperIndex_->Size() != static_cast<std::int64_t>(hyperMap_->Size())) hyperMap_.reset();
}

std::span<const std::uint8_t> CatalogStore::HyperIndexAt(std::int64_t offset, std::size_t size,
                                                         std::span<std::uint8_t> scratch, bool mapped) {
  const DosFile& file = Require(machine_, hyperIndex_, paths_.HyperIndex);
  const std::uint64_t at = CheckedOffset(machine_, offset, file);
  if (size == 0) return {};
  if (mapped) {
    const std::span<const std::uint8_t> bytes = hyperMap_->At(at, size);
    if (bytes.size() != size) machine_.RaiseFatalIo(kIoDiskRead, file.Path());
    return bytes;
  }
  const std::span<std::uint8_t> into = scratch.first(size);
  ReadAt(file, at, into);
  return into;
}

const DirRecord& CatalogStore::Directory(int dirNo) const {
  // A directory number that the table does not hold (a damaged category or
  // FileRecord) reads as a directory with no path and no files.
  static const DirRecord kNoDirectory{};
  if (dirNo < 0 || dirNo >= DirCount()) return kNoDirectory;
  return directories_[static_cast<std::size_t>(dirNo)];
}

std::uint16_t CatalogStore::SortListLength(int dirNo, int method) const {
  if (method < 1 || method > 3) return 0;
  return Directory(dirNo).SortListCount[static_cast<std::size_t>(method)];
}

void CatalogStore::ReadSortList(int dirNo, int method, std::vector<std::uint16_t>& buffer) {
  const std::uint16_t count = SortListLength(dirNo, method);
  buffer.assign(count, 0);
  if (count == 0) return;
  const DosFile& file = Require(machine_, sortIndex_, paths_.SortIndex);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 2);
  ReadAt(file, CheckedOffset(machine_, Directory(dirNo).SortListOfs[static_cast<std::size_t>(method)], file), bytes);
  for (std::size_t i = 0; i < count; ++i) buffer[i] = GetU16(bytes, 2 * i);
}

void CatalogStore::ReadFileRecord(std::int32_t fileNo, FileRecord& out) {
  std::array<std::uint8_t, kFileRecordSize> bytes{};
  fileCache_.Fetch(fileNo, bytes, [this](std::int32_t n, std::span<std::uint8_t> into) { ReadFileRecordRun(n, into); });
  out = DecodeFileRecord(bytes);
}

void CatalogStore::ReadFileRecordRun(std::int32_t n, std::span<std::uint8_t> into) {
  const DosFile& file = Require(machine_, fileTable_, paths_.FileTable);
  const auto held = [&] { return fileRunFirst_ >= 0 && n >= fileRunFirst_ && n - fileRunFirst_ < static_cast<std::int64_t>(fileRunRecords_); };
  if (!held()) {
    const std::int64_t first = n - ((n % kFileRunRecords) + kFileRunRecords) % kFileRunRecords;
    fileRunFirst_ = -1;
    fileRun_.resize(static_cast<std::size_t>(kFileRunRecords) * kFileRecordSize);
    const std::int64_t got =
        first < 0 ? -1 : file.ReadSome(static_cast<std::uint64_t>(first) * kFileRecordSize, fileRun_);
    if (got >= 0) {
      fileRunFirst_ = first;
      fileRunRecords_ = static_cast<std::size_t>(got) / kFileRecordSize;
    }
    // A record past the table's end, or one cut short by it, is a read error.
    if (!held()) {
      ReadAt(file, CheckedOffset(machine_, static_cast<std::int64_t>(n) * static_cast<std::int64_t>(kFileRecordSize), file), into);
      return;
    }
  }
  std::memcpy(into.data(), fileRun_.data() + static_cast<std::size_t>(n - fileRunFirst_) * kFileRecordSize,
              kFileRecordSize);
}

void CatalogStore::ReadRefRecord(std::int32_t refNo, RefRecord& out) {
  std::array<std::uint8_t, kRefRecordSize> bytes{};
  refCache_.Fetch(refNo, bytes, [this](std::int32_t k, std::span<std::uint8_t> into) {
    const std::int64_t offset = static_cast<std::int64_t>(header_.RefTableBase) +
                                static_cast<std::int64_t>(kRefRecordSize) * static_cast<std::int64_t>(k);
    HyperIndexAt(offset, into.size(), into, false);
  });
  out = DecodeRefRecord(bytes);
}

std::int32_t CatalogStore::FileRecordCount() const {
  if (!fileTable_) return 0;
  const std::int64_t size = fileTable_->Size();
  return size < 0 ? 0 : static_cast<std::int32_t>(size / static_cast<std::int64_t>(kFileRecordSize));
}

std::int64_t CatalogStore::WordEntryOffset(std::int32_t entryNo) const {
  return static_cast<std::int64_t>(header_.WordTableBase) +
         static_cast<std::int64_t>(kWordEntrySize) * static_cast<std::int64_t>(entryNo);
}

std::span<const std::uint8_t> CatalogStore::MappedHyperIndexBytes(std::int64_t offset, std::size_t size) {
  if (offset < 0 || size == 0 || !HyperIndexMapped()) return {};
  const std::span<const std::uint8_t> bytes = hyperMap_->At(static_cast<std::uint64_t>(offset), size);
  return bytes.size() == size ? bytes : std::span<const std::uint8_t>{};
}

void CatalogStore::ReadWordEntry(std::int32_t entryNo, WordEntry& out) {
  std::array<std::uint8_t, kWordEntrySize> scratch{};
  ++wordEntryReads_;
  out = DecodeWordEntry(
      HyperIndexAt(WordEntryOffset(entryNo), kWordEntrySize, scratch, HyperIndexMapped()).first<kWordEntrySize>());
}

std::span<const std::uint8_t> CatalogStore::ReadWordEntryRun(std::int32_t first, std::int32_t count) {
  const std::size_t size = static_cast<std::size_t>(std::max(count, 1)) * kWordEntrySize;
  // A mapped table is searched where it lies; only reads need the buffer.
  const bool mapped = HyperIndexMapped();
  if (!mapped && wordRun_.size() < size) wordRun_.resize(size);
  ++wordEntryReads_;
  return HyperIndexAt(WordEntryOffset(first), size, wordRun_, mapped);
}

std::size_t CatalogStore::ReadPostings(const WordEntry& entry, std::span<std::int32_t> buffer) {
  if (entry.PostingsCount <= 0) return 0;
  const std::size_t count =
      std::min({static_cast<std::size_t>(entry.PostingsCount), kMaxPostingsRead, buffer.size()});
  const bool mapped = HyperIndexMapped();
  std::vector<std::uint8_t> scratch(mapped ? 0 : count * 4);
  const std::span<const std::uint8_t> bytes = HyperIndexAt(entry.PostingsOfs, count * 4, scratch, mapped);
  for (std::size_t i = 0; i < count; ++i) buffer[i] = GetI32(bytes, 4 * i);
  return count;
}

void CatalogStore::ReadReport(const RefRecord& ref, std::string& buffer) {
  buffer.assign(ref.ReportLen, '\0');
  if (ref.ReportLen == 0) return;
  const std::int64_t offset = static_cast<std::int64_t>(header_.ReportBase) + static_cast<std::int64_t>(ref.ReportOfs);
  HyperIndexAt(offset, buffer.size(),
               std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()), false);
}

HyperCacheEntry CatalogStore::ReadHyperCacheEntry(int entryNo) const {
  if (hyperCache_.empty() || entryNo < 1 || entryNo > static_cast<int>(kHyperCacheEntries)) return {};
  const std::size_t at = kHyperCacheEntrySize * static_cast<std::size_t>(entryNo - 1);
  return DecodeHyperCacheEntry(std::span<const std::uint8_t>(hyperCache_).subspan(at).first<kHyperCacheEntrySize>());
}

void CatalogStore::LoadDescription(const FileRecord& fileRecord) {
  LoadDescriptionThrough(fileRecord.DescOfs, fileRecord.ShortDesc, nullptr);
}

void CatalogStore::LoadDescription(const FileRecord& fileRecord, DescriptionBlock& block) {
  LoadDescriptionThrough(fileRecord.DescOfs, fileRecord.ShortDesc, &block);
}

void CatalogStore::LoadDescription(const FileRecordView& fileRecord, DescriptionBlock& block) {
  LoadDescriptionThrough(fileRecord.DescOfs(), fileRecord.ShortDesc(), &block);
}

// The size bytes at offset, from the block, which is read anew from offset
// when it does not hold them; nullptr on any shortfall. Valid until the
// block is read again.
void CatalogStore::CheckDescriptionMapping(DescriptionBlock& block) const {
  if (block.Mapped == nullptr) return;
  if (!descriptions_ || descriptions_->Size() != static_cast<std::int64_t>(block.Mapped->Size())) block.Mapped.reset();
}

const std::uint8_t* CatalogStore::BlockBytes(std::uint64_t offset, std::size_t size, DescriptionBlock& block) const {
  if (block.MapFile && !block.MapTried) {
    block.MapTried = true;
    block.Mapped = MappedFile::Map(*descriptions_);
  }
  if (block.Mapped != nullptr) {
    const std::span<const std::uint8_t> bytes = block.Mapped->At(offset, size);
    return bytes.size() == size && size > 0 ? bytes.data() : nullptr;
  }
  const auto holds = [&] { return offset >= block.Start && offset - block.Start + size <= block.Size; };
  if (!holds()) {
    block.Bytes.resize(std::max(block.Capacity, kDescriptionHeaderSize + kDescriptionBufferSize));
    const std::int64_t got = descriptions_->ReadSome(offset, block.Bytes);
    block.Start = offset;
    block.Size = got < 0 ? 0 : static_cast<std::size_t>(got);
    if (got < 0 || !holds()) return nullptr;
  }
  return block.Bytes.data() + (offset - block.Start);
}

void CatalogStore::LoadDescriptionThrough(std::int32_t descOfs, std::string_view shortDesc, DescriptionBlock* block) {
  // Only the first descLength_ bytes are ever read: no need to clear the rest.
  descPos_ = 1;
  descLength_ = 0;
  descInBlock_ = nullptr;
  if (descOfs == 0 || !features_.Descriptions || !descriptions_) {
    const std::size_t n = std::min(shortDesc.size(), descText_.size());
    std::memcpy(descText_.data(), shortDesc.data(), n);
    descLength_ = n;
    return;
  }
  // Description reads fail softly: any error leaves the description empty.
  if (descOfs < 0) return;
  const auto base = static_cast<std::uint64_t>(descOfs);
  if (block != nullptr) {
    // A scan reads the text where its block holds it.
    const std::uint8_t* head = BlockBytes(base, kDescriptionHeaderSize, *block);
    if (head == nullptr) return;
    const std::size_t length = std::min<std::size_t>(
        DecodeDescriptionHeader(std::span<const std::uint8_t, kDescriptionHeaderSize>(head, kDescriptionHeaderSize))
            .Length,
        kDescriptionBufferSize);
    const std::uint8_t* text = BlockBytes(base + kDescriptionHeaderSize, length, *block);
    if (text == nullptr) return;
    descInBlock_ = text;
    descLength_ = length;
    return;
  }
  std::array<std::uint8_t, kDescriptionHeaderSize> head{};
  if (!descriptions_->ReadExactly(base, head)) return;
  const std::size_t length = std::min<std::size_t>(DecodeDescriptionHeader(head).Length, kDescriptionBufferSize);
  if (!descriptions_->ReadExactly(base + kDescriptionHeaderSize, std::span<std::uint8_t>(descText_.data(), length))) {
    return;
  }
  descLength_ = length;
}

bool CatalogStore::NextDescriptionLineCutsWord(std::uint16_t width) const {
  const std::size_t lineStart = descPos_ - 1;
  if (width == 0 || lineStart >= descLength_ || descLength_ - lineStart <= width) return false;
  const std::uint8_t* text = DescText();
  for (std::size_t at = lineStart + width; at > lineStart; --at) {
    if (text[at] == ' ') return false;
  }
  return true;
}

std::string CatalogStore::NextDescriptionLine(std::uint16_t width) { return std::string(NextDescriptionLineView(width)); }

std::string_view CatalogStore::NextDescriptionLineView(std::uint16_t width) {
  // descPos_ is 1-based, as the description's read position is kept.
  const std::size_t lineStart = descPos_ - 1;
  if (width == 0 || lineStart >= descLength_) return {};
  // A line is a run of pieces: a blank and the word behind it, a piece cut at
  // width characters. Every blank begins a piece, and only the first piece
  // can be cut (a later one that long does not fit), so the line ends at the
  // text's end when that is in reach, else at the last blank in reach, else
  // width characters on.
  const std::uint8_t* text = DescText();
  std::size_t end = lineStart + width;
  if (descLength_ - lineStart <= width) {
    end = descLength_;
  } else {
    for (std::size_t at = lineStart + width; at > lineStart; --at) {
      if (text[at] == ' ') {
        end = at;
        break;
      }
    }
  }
  descPos_ = end + 1;
  return std::string_view(reinterpret_cast<const char*>(text) + lineStart, end - lineStart);
}

void CatalogStore::CreateCaches(int requestedSlots) {
  fileCache_ = RecordCache(kFileRecordSize, requestedSlots);
  refCache_ = RecordCache(kRefRecordSize, requestedSlots);
}

CacheCounters CatalogStore::Counters() const {
  return CacheCounters{fileCache_.Hits(), fileCache_.Misses(), refCache_.Hits(),
                       refCache_.Misses(), fileCache_.Slots(), refCache_.Slots()};
}

}  // namespace quarnex
