#pragma once
// The open catalog: the seven index files located on the CD-ROM drive (or
// replaced by local copies in the current directory), the directory table,
// the category tree, the feature switches, the HyperCache, and every read of
// the catalog through the two record caches.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/category_tree.hpp"
#include "catalog/record_cache.hpp"
#include "catalog/records.hpp"
#include "common/ui_seam.hpp"
#include "platform/dos_files.hpp"
#include "platform/dos_machine.hpp"
#include "platform/mapped_file.hpp"

namespace quarnex {

struct CatalogFeatures {
  bool VirusInfo = false;
  bool HyperSearch = false;
  bool Zipview = false;
  bool Read = false;
  bool Descriptions = false;  // on while 0CDDESC.DAT is open
};

// The feature value's bits.
inline constexpr std::int32_t kFeatureVirusInfo = 1;
inline constexpr std::int32_t kFeatureHyperSearch = 2;
inline constexpr std::int32_t kFeatureZipview = 4;
inline constexpr std::int32_t kFeatureRead = 16;

// Seven paths of at most 40 characters, and the drive letter they were built for.
struct CatalogPaths {
  static constexpr std::size_t kMaxLength = 40;
  std::string DirectoryTable;
  std::string SortIndex;
  std::string FileTable;
  std::string HyperIndex;
  std::string HyperCache;
  std::string GroupFile;
  std::string Descriptions;
  char BuiltFor = 'C';

  // Sets every path to its disc form for the letter ("D:\00INDEX\0CDDIR.DAT", ...).
  void BuildFor(char letter);
};

// Local copies in the current directory take the place of the disc's files:
// each of the six files found there by its bare name (0HYPCACH.DAT winning
// over HYPCACHE.DAT), and 0CDDESC.DAT by currentDirectory + its name, cut to
// 40 characters.
void ApplyLocalCopies(const DosSystem& dos, CatalogPaths& paths, const std::string& currentDirectory);

// The paths that are not in their disc form for the letter they were built
// for: the local copies, in the order of the fields.
std::vector<std::string> LocalCopyPaths(const CatalogPaths& paths);

struct CacheCounters {
  std::int32_t FileHits = 0;
  std::int32_t FileMisses = 0;
  std::int32_t RefHits = 0;
  std::int32_t RefMisses = 0;
  int FileSlots = 0;
  int RefSlots = 0;
};

inline constexpr std::size_t kMaxDirectories = 256;
inline constexpr std::size_t kMaxPostingsRead = 2048;
inline constexpr std::size_t kDescriptionBufferSize = 1024;
// What a scan reads of the description file at once: it holds many
// descriptions and always one whole (length field and 1024 bytes of text).
inline constexpr std::size_t kDescriptionBlockSize = 65536;

// A piece of the description file that a scan keeps from one record to the
// next, so that descriptions stored one after another cost one read per block.
struct DescriptionBlock {
  // How much one read takes; at least a whole description.
  std::size_t Capacity = kDescriptionBlockSize;
  std::vector<std::uint8_t> Bytes;
  std::uint64_t Start = 0;  // file offset of Bytes[0]
  std::size_t Size = 0;     // bytes read into Bytes

  // A scan that reads every description maps a host description file for
  // as long as the block lives, and takes the texts where they lie (see
  // CatalogStore::CheckDescriptionMapping).
  bool MapFile = false;
  std::unique_ptr<const MappedFile> Mapped;
  bool MapTried = false;
};

class CatalogStore {
 public:
  // The caches are created with the shell's request of 768 slots (cut to 750).
  // The catalog's files are found and read through the run's DOS machine.
  CatalogStore(UiSeam& ui, DosMachine& machine, int requestedCacheSlots = 768);

  // The DOS machine the catalog is read through.
  DosMachine& Machine() const { return machine_; }

  // Opens the catalog on the given CD-ROM drive letter; callers test
  // IsCatalogOpen afterwards. A missing group file ends the program.
  void OpenCatalog(char driveLetter);
  void CloseCatalog();
  // Another disc takes the letter: the catalog closes and every record read
  // from the old one is forgotten, so the next OpenCatalog reads the new disc.
  void ForgetDisc();
  bool IsCatalogOpen() const { return open_; }
  bool IsDiscPresent() const;
  // The CD-ROM letter the catalog was opened on: where its disc's files
  // are, even after the program's letter was set to another since.
  char DiscLetter() const { return paths_.BuiltFor; }

  const CatalogPaths& Paths() const { return paths_; }
  // Whether OpenCatalog looks for local copies in the current directory (on
  // unless a front end has no program directory to look in).
  void LookForLocalCopies(bool on) { lookForLocalCopies_ = on; }
  // The local copies the open catalog reads: the HyperCache only when it was
  // loaded, the descriptions only while they are open.
  std::vector<std::string> LocalCopiesInUse() const;
  // Counts the changes of drive letter: whatever was derived from records of
  // an earlier disc (wrapped descriptions, say) is stale once it moves on.
  std::uint32_t DiscGeneration() const { return discGeneration_; }
  const CatalogFeatures& Features() const { return features_; }
  const HyperIndexHeader& Header() const { return header_; }
  const CategoryTree& Categories() const { return categories_; }

  // Directory table and sort index.
  int DirCount() const { return static_cast<int>(directories_.size()); }
  // Directory d's record; d outside the table reads as an empty directory
  // (no path, no files), as a damaged category or FileRecord may name one.
  const DirRecord& Directory(int dirNo) const;
  std::uint16_t SortListLength(int dirNo, int method) const;
  // Fills buffer (resized to SortListLength) with the list's file numbers.
  void ReadSortList(int dirNo, int method, std::vector<std::uint16_t>& buffer);

  // Records through the caches.
  void ReadFileRecord(std::int32_t fileNo, FileRecord& out);
  void ReadRefRecord(std::int32_t refNo, RefRecord& out);
  // Number of 83-byte records in the file table.
  std::int32_t FileRecordCount() const;

  // HyperIndex tables. The word table and the postings are read through a
  // mapping of the file once they were first read; whoever reads them after
  // the program waited for the user (a new query) calls this first, so that
  // a file cut short in place since is read, and fails as a read, instead
  // of faulting where its pages were taken away.
  void RecheckHyperIndexMapping();
  void ReadWordEntry(std::int32_t entryNo, WordEntry& out);
  // Reads min(PostingsCount, 2048) values (none for a count of 0 or less)
  // into buffer, which must have room for 2048; returns how many were read.
  std::size_t ReadPostings(const WordEntry& entry, std::span<std::int32_t> buffer);
  static std::uint16_t ReportLength(const RefRecord& ref) { return ref.ReportLen; }
  // Reads the report text (ReportLen bytes) of a RefRecord already read.
  void ReadReport(const RefRecord& ref, std::string& buffer);
  // Reads WordEntries first .. first + count - 1 (count 1 or more) in one
  // read and returns their stored bytes, one after another, valid until the
  // next run is read.
  std::span<const std::uint8_t> ReadWordEntryRun(std::int32_t first, std::int32_t count);
  // Where WordEntry entryNo begins in the HyperIndex.
  std::int64_t WordEntryOffset(std::int32_t entryNo) const;
  // The HyperIndex's size bytes at offset where its mapping holds them all
  // (mapping it first), else an empty span. Nothing is read, nothing counted
  // and nothing raised: a search looks at several words' entries at once
  // with it, then makes its reads in their own order. Valid until the next
  // RecheckHyperIndexMapping or the catalog closes.
  std::span<const std::uint8_t> MappedHyperIndexBytes(std::int64_t offset, std::size_t size);
  // How many reads of the word table were made so far (lookups count them):
  // one per WordEntry read alone, one per run of entries read together.
  std::int64_t WordEntryReads() const { return wordEntryReads_; }

  // The HyperCache, when loaded: entries 1..1023.
  bool HasHyperCache() const { return !hyperCache_.empty(); }
  HyperCacheEntry ReadHyperCacheEntry(int entryNo) const;
  // The loaded HyperCache's 1023 entries as stored (empty without one).
  std::span<const std::uint8_t> HyperCacheBytes() const { return hyperCache_; }

  // Descriptions.
  void LoadDescription(const FileRecord& file);
  // The same text and read position, read through the scan's block.
  void LoadDescription(const FileRecord& file, DescriptionBlock& block);
  void LoadDescription(const FileRecordView& file, DescriptionBlock& block);
  // A scan calls this before each block of its records: a description file
  // cut short or grown since the block mapped it is read again from then on
  // (and fails softly as any read), so no page a cut took away is touched.
  void CheckDescriptionMapping(DescriptionBlock& block) const;
  std::string NextDescriptionLine(std::uint16_t width);
  // The same line as a view of the loaded text, valid until the next load.
  std::string_view NextDescriptionLineView(std::uint16_t width);
  // Whether the next line at this width would be cut inside a word (no blank
  // in reach and more text behind it).
  bool NextDescriptionLineCutsWord(std::uint16_t width) const;

  // Creates both caches anew (the shell asks for 768 slots at start-up; a
  // request above 750 is cut to 750).
  void CreateCaches(int requestedSlots);
  CacheCounters Counters() const;
  const RecordCache& FileCache() const { return fileCache_; }
  const RecordCache& RefCache() const { return refCache_; }

 private:
  void ReadAt(const DosFile& file, std::uint64_t offset, std::span<std::uint8_t> out) const;
  // size bytes of the HyperIndex at offset: with mapped, the mapped bytes
  // themselves, else read into scratch (which has room for them). Bytes
  // outside the file are the fatal read error.
  std::span<const std::uint8_t> HyperIndexAt(std::int64_t offset, std::size_t size, std::span<std::uint8_t> scratch,
                                             bool mapped);
  // Maps the HyperIndex at the first read of its word table: lookups then
  // read entries and postings in memory.
  bool HyperIndexMapped();
  void LoadDescriptionThrough(std::int32_t descOfs, std::string_view shortDesc, DescriptionBlock* block);
  const std::uint8_t* BlockBytes(std::uint64_t offset, std::size_t size, DescriptionBlock& block) const;
  void LoadDirectoryTable();

  UiSeam& ui_;
  DosMachine& machine_;
  CatalogPaths paths_;
  CatalogFeatures features_;
  HyperIndexHeader header_;
  CategoryTree categories_;
  std::vector<DirRecord> directories_;
  std::vector<std::uint8_t> hyperCache_;
  std::optional<DosFile> hyperIndex_;
  std::unique_ptr<const MappedFile> hyperMap_;  // the open HyperIndex mapped, once it was read
  bool hyperMapTried_ = false;
  std::optional<DosFile> fileTable_;
  std::optional<DosFile> sortIndex_;
  std::optional<DosFile> descriptions_;
  bool open_ = false;
  bool lookForLocalCopies_ = true;
  std::uint32_t discGeneration_ = 0;

  // File records are read from the disc in aligned runs of this many: a
  // listing asks for records stored side by side, and each miss of the
  // cache is then served from the run read last.
  static constexpr std::int32_t kFileRunRecords = 64;
  void ReadFileRecordRun(std::int32_t fileNo, std::span<std::uint8_t> into);
  std::vector<std::uint8_t> fileRun_;
  std::int64_t fileRunFirst_ = -1;  // record number of fileRun_'s first record; -1: none read
  std::size_t fileRunRecords_ = 0;

  RecordCache fileCache_;
  RecordCache refCache_;
  std::int64_t wordEntryReads_ = 0;
  std::vector<std::uint8_t> wordRun_;  // kept from one lookup to the next: no new buffer per word

  // The loaded text: in descText_, or where a scan's block holds it.
  const std::uint8_t* DescText() const { return descInBlock_ != nullptr ? descInBlock_ : descText_.data(); }
  std::array<std::uint8_t, kDescriptionBufferSize> descText_{};
  const std::uint8_t* descInBlock_ = nullptr;
  std::size_t descLength_ = 0;
  std::size_t descPos_ = 1;
};

// Files whose names contain "COMICFR.", "HBARREL." or "JEOPARDY." are left
// out of every listing and search result.
bool IsListable(const FileRecord& file);
bool IsListableName(std::string_view name);

}  // namespace quarnex
