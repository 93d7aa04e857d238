/*
 * Reads the files of a catalog and lists what is wrong in them and between them. A Checker serves
 * one run: LoadAll fills the IndexFiles, the record counts and the header, and the checks append
 * to problems_ through Add. Their order matters. CheckSizes reports missing files, so later checks
 * pass over them silently; CheckFiles notes the tree members before CheckWords looks at postings;
 * CheckWords collects the words that CheckHyperCache compares. Offsets found in the files are
 * tested against the file size before the bytes behind them are read.
 */
#include "catalog/catalog_check.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "catalog/group_file.hpp"
#include "common/bytes.hpp"
#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"

namespace quarnex {
namespace {

// A postings list whose first entry is above this marks a word that may not
// be searched; its numbers are no references.
constexpr std::int32_t kBlockedPostingMark = 1000000;

using Bytes = std::vector<std::uint8_t>;

std::string Str(std::int64_t n) { return std::to_string(n); }

// The caller passes 1 to 3, the places of the three lists in a DirRecord; whatever is neither name
// nor size reads as date.
const char* MethodName(int method) {
  switch (method) {
    case kSortByName: return "name";
    case kSortBySize: return "size";
    default: return "date";
  }
}

// One index file read whole.
struct IndexFile {
  std::string Name;
  // Also false for a file that opened but could not be read or lies past the image's end, so the
  // checks of contents skip it.
  bool Present = false;
  int OpenError = 0;
  std::string PastImageEnd;  // on a cut image: where the file's data lies beyond its end
  // Set even when Data is left empty, so the size checks work without the contents.
  std::int64_t FileSize = 0;
  Bytes Data;  // the whole file, unless only its size was asked for

  std::int64_t Size() const { return FileSize; }
  // Does not check the range: a subspan past the end is undefined behaviour. Callers first prove
  // it with Holds, RefInFile or a record count taken from the file size.
  std::span<const std::uint8_t> At(std::int64_t offset, std::size_t length) const {
    return std::span<const std::uint8_t>(Data).subspan(static_cast<std::size_t>(offset), length);
  }
  // The fixed-size record at offset, as the decoders take it.
  template <std::size_t N>
  std::span<const std::uint8_t, N> Record(std::int64_t offset) const {
    return At(offset, N).first<N>();
  }
  // Whether length bytes at offset lie inside the file.
  bool Holds(std::int64_t offset, std::int64_t length) const {
    // Comparing length with what is left after offset avoids a sum that could overflow. In a file
    // of 100 bytes, 10 bytes at 90 fit and 11 do not; zero bytes at 100 still count as inside.
    return offset >= 0 && length >= 0 && offset <= Size() && length <= Size() - offset;
  }
};

// Cuts behind the last backslash or colon, so "D:\DATA\A.IDX" and "D:A.IDX" both give "A.IDX"; a
// bare name is returned whole.
std::string NameOf(const std::string& dosPath) {
  const std::size_t slash = dosPath.find_last_of("\\:");
  return slash == std::string::npos ? dosPath : dosPath.substr(slash + 1);
}

// Failure is told through the result: Present stays false, with the code in OpenError and, for a
// cut image, the text in PastImageEnd. Name is set in every case, since the problem reports need
// it.
IndexFile Load(const DosSystem& dos, const std::string& dosPath, bool withData) {
  IndexFile f;
  f.Name = NameOf(dosPath);
  auto file = DosFile::Open(dos, dosPath, DosFile::Mode::Read);
  if (!file) {
    f.OpenError = file.Code();
    return f;
  }
  const std::int64_t size = file->Size();
  if (size < 0) {
    f.OpenError = kIoDiskRead;
    return f;
  }
  // On an image cut short the file's data may lie past the image's end: that
  // is the image's fault, not a fault of the file's contents.
  if (const auto onImage = dos.ResolveOnImage(dosPath); onImage && onImage->node != nullptr) {
    if (const auto cut = onImage->image->ExtentPastEnd(*onImage->node)) {
      f.PastImageEnd = "lies past the end of the image, which is truncated: its data runs from byte " +
                       Str(static_cast<std::int64_t>(cut->offset)) + " to byte " +
                       Str(static_cast<std::int64_t>(cut->offset + cut->size)) + ", the image holds " +
                       Str(static_cast<std::int64_t>(onImage->image->ImageSize())) + " bytes";
      f.OpenError = kIoDiskRead;
      return f;
    }
  }
  f.FileSize = size;
  f.Present = true;
  // After a size-only load Data is empty, so no record of this file may be decoded.
  if (!withData) return f;
  f.Data.resize(static_cast<std::size_t>(size));
  const std::int64_t got = file->ReadSome(0, f.Data);
  if (got < 0) {
    f.Present = false;
    f.OpenError = kIoDiskRead;
    f.Data.clear();
    return f;
  }
  // A file that shrank while it was read is checked as far as it was read.
  f.Data.resize(static_cast<std::size_t>(got));
  // The size follows the bytes received, so that Holds and the record counts cannot reach beyond
  // Data.
  f.FileSize = got;
  return f;
}

// "4190 bytes are not a whole number of 83-byte FileRecords (50 and 40 bytes over)"
std::string NotWhole(std::int64_t size, std::size_t recordSize, const char* record) {
  const auto unit = static_cast<std::int64_t>(recordSize);
  return Str(size) + " bytes are not a whole number of " + Str(unit) + "-byte " + record + " (" + Str(size / unit) +
         " and " + Str(size % unit) + " bytes over)";
}

// A number text the way the group file's numbers are read: optional blanks,
// an optional sign, then decimal digits or "$" and hex digits, nothing after.
bool IsDosInteger(std::string_view text) {
  // "  -$1F" passes. "$" and "-" fail for want of a digit, "1F" because hex digits need the "$",
  // and "12 " because of the blank at its end.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  const std::size_t digits = i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')));
    if (!digit) return false;
  }
  return i > digits;
}

// Keeps references to dos and paths, so both must outlive it. Sizes and All move problems_ out, so
// an object is good for one call of one of them.
class Checker {
 public:
  Checker(const DosSystem& dos, const CatalogPaths& paths) : dos_(dos), paths_(paths) {}

  // The header is not decoded in this mode, and the checks that need file contents are left out.
  std::vector<CatalogProblem> Sizes() {
    LoadAll(false);
    CheckSizes();
    return std::move(problems_);
  }

  CatalogCheckReport All() {
    LoadAll(true);
    CheckSizes();
    CheckHeader();
    CheckDirectories();
    CheckFiles();
    CheckWords();
    CheckHyperCache();
    CheckGroupFile();
    // The counts of further words are complete only after CheckWords, so they are added to the
    // texts here. A problem that found no room in the list has a place at or past its end and is
    // passed over.
    for (const auto& [ref, shared] : badPostings_) {
      if (shared.Problem < problems_.size() && shared.OtherWords > 0) {
        problems_[shared.Problem].What += " (and in " + Str(shared.OtherWords) + " more WordEntries)";
      }
    }
    return CatalogCheckReport{std::move(problems_), more_};
  }

 private:
  // Once the list is full, further problems are only counted in more_. The list then no longer
  // grows, so places noted in problems_ stay right.
  void Add(const std::string& file, std::string where, std::string what) {
    if (problems_.size() >= kMaxListedProblems) {
      ++more_;
      return;
    }
    problems_.push_back(CatalogProblem{file, std::move(where), std::move(what)});
  }

  void LoadAll(bool withData) {
    dir_ = Load(dos_, paths_.DirectoryTable, withData);
    sort_ = Load(dos_, paths_.SortIndex, withData);
    index_ = Load(dos_, paths_.FileTable, withData);
    hyper_ = Load(dos_, paths_.HyperIndex, withData);
    // The group file is read whole even for a size check, because its feature value decides
    // whether the HyperCache is looked at.
    group_ = Load(dos_, paths_.GroupFile, true);
    desc_ = Load(dos_, paths_.Descriptions, withData);
    if (group_.Present) {
      const GroupFileContents contents =
          ParseGroupFile(std::string_view(reinterpret_cast<const char*>(group_.Data.data()), group_.Data.size()));
      hyperSearch_ = (contents.FeatureValue & kFeatureHyperSearch) != 0;
    }
    // The HyperCache is read only while HyperSearch is on.
    if (hyperSearch_) cache_ = Load(dos_, paths_.HyperCache, withData);

    // Division drops an incomplete record at the end, and the count stops at kMaxDirectories, so
    // the checks cover the directories that are read and no others. An absent table counts as 0.
    dirCount_ = dir_.Present ? std::min<std::int64_t>(dir_.Size() / static_cast<std::int64_t>(kDirRecordSize),
                                                                  static_cast<std::int64_t>(kMaxDirectories)) : 0;
    fileCount_ = index_.Present ? index_.Size() / static_cast<std::int64_t>(kFileRecordSize) : 0;
    // headerRead_ guards everything that depends on the header's bases: without it no RefRecord,
    // word or posting is looked up.
    if (withData && hyper_.Present && hyper_.Size() >= static_cast<std::int64_t>(kHyperIndexHeaderSize)) {
      header_ = DecodeHyperIndexHeader(hyper_.Record<kHyperIndexHeaderSize>(0));
      headerRead_ = true;
    }
  }

  void Required(const IndexFile& f) {
    // A file past the end of a cut image has already been reported with its own text, so it is not
    // called missing as well.
    if (f.Present || !f.PastImageEnd.empty()) return;
    Add(f.Name, "", f.OpenError == kIoAccessDenied ? "cannot be read (access denied)" : "is missing");
  }

  void CheckSizes() {
    // A HyperCache that was not loaded has an empty PastImageEnd and Present false, so it passes
    // through these checks without a report.
    for (const IndexFile* f : {&dir_, &sort_, &index_, &hyper_, &group_, &desc_, &cache_}) {
      if (!f->PastImageEnd.empty()) Add(f->Name, "", f->PastImageEnd);
    }
    // The descriptions and the HyperCache are left out: their absence is not a problem.
    for (const IndexFile* f : {&dir_, &sort_, &index_, &hyper_, &group_}) Required(*f);
    if (dir_.Present) {
      const std::int64_t records = dir_.Size() / static_cast<std::int64_t>(kDirRecordSize);
      // Zero is a whole number of records, so the remainder test below would let an empty table
      // through.
      if (dir_.Size() == 0) {
        Add(dir_.Name, "", "holds no DirRecord (the first one must be there)");
      } else if (dir_.Size() % static_cast<std::int64_t>(kDirRecordSize) != 0) {
        Add(dir_.Name, "", NotWhole(dir_.Size(), kDirRecordSize, "DirRecords"));
      }
      if (records > static_cast<std::int64_t>(kMaxDirectories)) {
        Add(dir_.Name, "", "holds " + Str(records) + " DirRecords; only the first 256 are read");
      }
    }
    if (index_.Present) {
      if (index_.Size() % static_cast<std::int64_t>(kFileRecordSize) != 0) {
        Add(index_.Name, "", NotWhole(index_.Size(), kFileRecordSize, "FileRecords"));
      }
      // Exactly 65536 records are allowed, since they are numbered from 0 to 65535.
      if (fileCount_ > 65536) {
        Add(index_.Name, "", "holds " + Str(fileCount_) + " FileRecords; file numbers end at 65535");
      }
    }
    if (sort_.Present && sort_.Size() % 2 != 0) Add(sort_.Name, "", NotWhole(sort_.Size(), 2, "entries"));
    if (hyper_.Present && hyper_.Size() < static_cast<std::int64_t>(kHyperIndexHeaderSize)) {
      Add(hyper_.Name, "", Str(hyper_.Size()) + " bytes cannot hold the 20-byte HyperIndexHeader");
    }
    // The size must match exactly: a longer HyperCache is reported just as a shorter one is.
    if (cache_.Present && cache_.Size() != static_cast<std::int64_t>(kHyperCacheSize)) {
      Add(cache_.Name, "", Str(cache_.Size()) + " bytes instead of the 17391 bytes of 1023 entries");
    }
  }

  // --- HyperIndex header and the RefRecords ---

  void CheckHeader() {
    if (!headerRead_) return;
    const struct {
      const char* name;
      std::int32_t value;
    } bases[] = {{"WordTableBase", header_.WordTableBase},
                 {"RefTableBase", header_.RefTableBase},
                 {"ReportBase", header_.ReportBase}};
    for (const auto& base : bases) {
      // A length of 0 tests the base alone, so a base equal to the file size passes, as that of an
      // empty table at the end would.
      if (!hyper_.Holds(base.value, 0)) {
        Add(hyper_.Name, "HyperIndexHeader",
            std::string(base.name) + " " + Str(base.value) + " lies outside the file (" + Str(hyper_.Size()) +
                " bytes)");
      }
    }
    if (header_.WordCount < 0) Add(hyper_.Name, "HyperIndexHeader", "WordCount " + Str(header_.WordCount) + " is negative");
  }

  // Both parts are widened to 64 bits before they are multiplied and added, so a damaged reference
  // cannot wrap round to an offset inside the file. Record 1 lies one record size behind
  // RefTableBase; the place of record 0 is not used.
  bool RefInFile(std::int64_t k) const {
    return headerRead_ && k >= 1 &&
           hyper_.Holds(static_cast<std::int64_t>(header_.RefTableBase) + static_cast<std::int64_t>(kRefRecordSize) * k,
                        static_cast<std::int64_t>(kRefRecordSize));
  }

  std::string RefPastEnd(std::int64_t k) const {
    if (k < 1) return "RefRecord " + Str(k) + " does not exist (they are numbered from 1)";
    return "RefRecord " + Str(k) + " lies past the end of " + hyper_.Name + " (" + Str(hyper_.Size()) + " bytes)";
  }

  // Needs a k for which RefInFile is true; the offset is not tested again.
  RefRecord ReadRef(std::int64_t k) const {
    const std::int64_t at = static_cast<std::int64_t>(header_.RefTableBase) + static_cast<std::int64_t>(kRefRecordSize) * k;
    return DecodeRefRecord(hyper_.Record<kRefRecordSize>(at));
  }

  // The record's own fields, once per RefRecord however often it is reached.
  void CheckRefFields(std::int32_t k, const RefRecord& ref, bool checkFileNo) {
    // The first call for a record decides which checks it gets, as later calls return here.
    // Records in a tree come first, with checkFileNo false; those met only in postings follow with
    // true.
    if (!refsChecked_.insert(k).second) return;
    const std::string where = "RefRecord " + Str(k);
    const std::int64_t at = static_cast<std::int64_t>(header_.RefTableBase) + static_cast<std::int64_t>(kRefRecordSize) * k;
    // The length byte is taken from the raw record at offset 4, because the decoded RefRecord
    // carries no separate length.
    if (hyper_.Data[static_cast<std::size_t>(at) + 4] > kNameLength) {
      Add(hyper_.Name, where, "Name length " + Str(hyper_.Data[static_cast<std::size_t>(at) + 4]) + " is over 12");
    }
    // Members of a tree skip this range test, since their FileNo is compared with the number of
    // the very file that owns the tree.
    if (checkFileNo && (ref.FileNo < 0 || ref.FileNo >= fileCount_)) {
      Add(hyper_.Name, where, "FileNo " + Str(ref.FileNo) + " is past the end of " + index_.Name + " (" +
                                  Str(fileCount_) + " FileRecords)");
    }
    if (ref.ReportLen > 0) {
      // ReportOfs counts from ReportBase, and the sum is made in 64 bits. A negative ReportOfs
      // gets its own message even where the sum would still fall inside the file.
      const std::int64_t start = static_cast<std::int64_t>(header_.ReportBase) + ref.ReportOfs;
      if (ref.ReportOfs < 0) {
        Add(hyper_.Name, where, "ReportOfs " + Str(ref.ReportOfs) + " is negative");
      } else if (!hyper_.Holds(start, ref.ReportLen)) {
        Add(hyper_.Name, where, "its report of " + Str(ref.ReportLen) + " bytes at ReportOfs " + Str(ref.ReportOfs) +
                                    " runs past the end of the file (" + Str(hyper_.Size()) + " bytes)");
      }
    }
  }

  // The tree of file n below its top RefRecord: every chain from an
  // archive's FirstChildRef along NextRef, each member once.
  void CheckTree(std::int32_t fileNo, std::int32_t top) {
    // The set belongs to this one tree. A record that also hangs in another file's tree is
    // therefore no loop here, but its FileNo fails to match in one of the two.
    std::unordered_set<std::int32_t> inTree{top};
    std::vector<std::int32_t> archives{top};
    while (!archives.empty()) {
      const std::int32_t archive = archives.back();
      archives.pop_back();
      // from and link remember which record and which field led to next, so that a broken link is
      // reported at the record holding it and not at its target.
      std::int32_t from = archive;
      const char* link = "FirstChildRef";
      std::int32_t next = ReadRef(archive).FirstChildRef;
      while (next != 0) {
        const std::string where = "RefRecord " + Str(from);
        if (!RefInFile(next)) {
          Add(hyper_.Name, where, std::string(link) + " " + Str(next) + ": " + RefPastEnd(next));
          // Only this chain ends; archives already waiting on the stack are still walked.
          break;
        }
        // This also guarantees an end, since each record enters the set once. With FirstChildRef 6
        // in record 5, NextRef 7 in 6 and NextRef 6 in 7, the walk stops at record 7 and reports
        // its NextRef.
        if (!inTree.insert(next).second) {
          Add(hyper_.Name, where,
              std::string(link) + " " + Str(next) + " leads back to a RefRecord already in the tree of FileRecord " +
                  Str(fileNo) + " (a loop)");
          break;
        }
        const RefRecord member = ReadRef(next);
        treeRefs_.insert(next);
        CheckRefFields(next, member, false);
        const std::string memberWhere = "RefRecord " + Str(next);
        // A wrong FileNo or ParentRef is reported, but the member is still followed, so that
        // faults further down the chain come to light too.
        if (member.FileNo != fileNo) {
          Add(hyper_.Name, memberWhere,
              "FileNo " + Str(member.FileNo) + ", but it lies in the tree of FileRecord " + Str(fileNo));
        }
        if (member.ParentRef != archive) {
          Add(hyper_.Name, memberWhere,
              "ParentRef " + Str(member.ParentRef) + ", but it is a member of RefRecord " + Str(archive));
        }
        // Nested archives wait until the current chain is finished, which keeps the depth of the
        // tree off the call stack.
        if (member.FirstChildRef != 0) archives.push_back(next);
        from = next;
        link = "NextRef";
        next = member.NextRef;
      }
    }
  }

  // --- the directory table and the sort index ---

  void CheckDirectories() {
    if (!dir_.Present) return;
    for (std::int64_t d = 0; d < dirCount_; ++d) {
      const auto bytes = dir_.Record<kDirRecordSize>(d * static_cast<std::int64_t>(kDirRecordSize));
      const DirRecord rec = DecodeDirRecord(bytes);
      const std::string where = "DirRecord " + Str(d);
      // The raw length byte is tested, since the decoded Path does not tell what length was
      // stored.
      if (bytes[0] > kPathLength) Add(dir_.Name, where, "Path length " + Str(bytes[0]) + " is over 100");
      if (rec.Path.empty() || rec.Path.front() != '\\' || rec.Path.back() != '\\') {
        Add(dir_.Name, where, "Path \"" + rec.Path + "\" does not begin and end with a backslash");
      }
      // The lists are kept at places 1 to 3; place 0 is not looked at.
      for (int m = 1; m <= 3; ++m) {
        const std::int64_t ofs = rec.SortListOfs[static_cast<std::size_t>(m)];
        const std::int64_t count = rec.SortListCount[static_cast<std::size_t>(m)];
        // The offset of an empty list points at nothing, so it is not tested.
        if (count == 0) continue;
        if (!sort_.Present) continue;
        // Each entry is a 16-bit file number, hence two bytes for each of count. A list that runs
        // over is skipped whole, so the reads below stay inside the file.
        if (!sort_.Holds(ofs, 2 * count)) {
          Add(dir_.Name, where,
              std::string("the ") + MethodName(m) + " list of " + Str(count) + " entries at byte " + Str(ofs) +
                  " runs past the end of " + sort_.Name + " (" + Str(sort_.Size()) + " bytes)");
          continue;
        }
        for (std::int64_t j = 0; j < count; ++j) {
          const std::uint16_t f = GetU16(sort_.Data, static_cast<std::size_t>(ofs + 2 * j));
          const std::string entry =
              "directory " + Str(d) + " " + MethodName(m) + " list entry " + Str(j + 1);
          // Without the file table fileCount_ is 0 and every entry ends up here. The table's
          // absence has been reported once, so nothing is added for the entries, and the read
          // below is never reached.
          if (f >= fileCount_) {
            if (index_.Present) {
              Add(sort_.Name, entry, "FileRecord " + Str(f) + " is past the end of " + index_.Name + " (" +
                                         Str(fileCount_) + " FileRecords)");
            }
            continue;
          }
          // The directory number is the first field of a FileRecord, so two bytes are enough and
          // the record need not be decoded for each entry.
          const std::uint16_t owner = GetU16(index_.Data, static_cast<std::size_t>(f) * kFileRecordSize);
          if (owner != d) {
            Add(sort_.Name, entry, "FileRecord " + Str(f) + " belongs to directory " + Str(owner));
          }
        }
      }
      const auto& c = rec.SortListCount;
      // The three lists are orders of the same files, so their counts must agree: 12, 12 and 11
      // means that a file is lacking from the date list or is one too many in the others.
      if (c[1] != c[2] || c[2] != c[3]) {
        Add(dir_.Name, where,
            "its name, size and date lists hold " + Str(c[1]) + ", " + Str(c[2]) + " and " + Str(c[3]) + " files");
      }
    }
  }

  // --- the file table, its RefRecord trees and descriptions ---

  void CheckFiles() {
    if (!index_.Present) return;
    for (std::int64_t n = 0; n < fileCount_; ++n) {
      const auto bytes = index_.Record<kFileRecordSize>(n * static_cast<std::int64_t>(kFileRecordSize));
      const FileRecord rec = DecodeFileRecord(bytes);
      const std::string where = "FileRecord " + Str(n);
      // Offsets 2 and 15 hold the stored lengths of Name and ShortDesc, tested raw because a
      // decoded text does not show a length that was too large.
      if (bytes[2] > kNameLength) Add(index_.Name, where, "Name length " + Str(bytes[2]) + " is over 12");
      if (bytes[15] > kShortDescLength) Add(index_.Name, where, "ShortDesc length " + Str(bytes[15]) + " is over 50");
      if (dir_.Present && rec.DirNo >= dirCount_) {
        Add(index_.Name, where, "DirNo " + Str(rec.DirNo) + " names no directory (" + dir_.Name + " holds " +
                                    Str(dirCount_) + ")");
      }
      CheckFileRef(static_cast<std::int32_t>(n), rec, where);
      CheckDescription(rec, where);
    }
  }

  void CheckFileRef(std::int32_t n, const FileRecord& rec, const std::string& where) {
    // RefNo 0 means that the file has no RefRecord, which is no fault.
    if (rec.RefNo == 0 || !headerRead_) return;
    if (!RefInFile(rec.RefNo)) {
      Add(index_.Name, where, "RefNo " + Str(rec.RefNo) + ": " + RefPastEnd(rec.RefNo));
      return;
    }
    const RefRecord top = ReadRef(rec.RefNo);
    // The link must hold in both directions, and the record must be the top of its tree. If
    // FileRecord 7 names RefRecord 20 and that has ParentRef 15, it is a member of an archive and
    // not the file itself.
    if (top.FileNo != n || top.ParentRef != 0) {
      // A pair that does not match is not followed: the tree is another file's.
      Add(index_.Name, where,
          "RefNo " + Str(rec.RefNo) + ", but RefRecord " + Str(rec.RefNo) + " has FileNo " + Str(top.FileNo) +
              " and ParentRef " + Str(top.ParentRef) + " (the pair does not match)");
      return;
    }
    // CheckTree notes only the members below the top, so the top is entered here; otherwise
    // CheckPostings would take it for a record outside any tree.
    treeRefs_.insert(rec.RefNo);
    CheckRefFields(rec.RefNo, top, false);
    CheckTree(n, rec.RefNo);
  }

  void CheckDescription(const FileRecord& rec, const std::string& where) {
    // An offset of 0 stands for a file without a description. A missing description file is passed
    // over too.
    if (rec.DescOfs == 0 || !desc_.Present) return;
    const std::int64_t ofs = rec.DescOfs;
    if (ofs < 0) {
      Add(index_.Name, where, "DescOfs " + Str(ofs) + " is negative");
      return;
    }
    // The length field lies inside the header, so the header must be known to fit before the
    // length can be read.
    if (!desc_.Holds(ofs, static_cast<std::int64_t>(kDescriptionHeaderSize))) {
      Add(index_.Name, where, "DescOfs " + Str(ofs) + " is past the end of " + desc_.Name + " (" +
                                  Str(desc_.Size()) + " bytes)");
      return;
    }
    const std::uint16_t length = GetU16(desc_.Data, static_cast<std::size_t>(ofs) + 4);
    // Only as much as the description buffer takes has to be present. A longer text that is cut
    // off beyond that point is not reported, while the message gives the stored length.
    const std::int64_t used = std::min<std::int64_t>(length, kDescriptionBufferSize);
    if (!desc_.Holds(ofs + static_cast<std::int64_t>(kDescriptionHeaderSize), used)) {
      Add(index_.Name, where, "its description of " + Str(length) + " bytes at DescOfs " + Str(ofs) +
                                  " runs past the end of " + desc_.Name + " (" + Str(desc_.Size()) + " bytes)");
    }
  }

  // --- the word table and its postings ---

  void CheckWords() {
    if (!headerRead_ || header_.WordCount <= 0) return;
    const std::int64_t base = header_.WordTableBase;
    const std::int64_t count = header_.WordCount;
    // WordEntries are numbered from 1, so one entry's room behind the base stays unused. If five
    // whole entries fit between base and the file's end, 5 - 1 = 4 of them can be read. The clamp
    // turns a base past the end into 0.
    std::int64_t inFile = count;
    if (!hyper_.Holds(base + static_cast<std::int64_t>(kWordEntrySize), count * static_cast<std::int64_t>(kWordEntrySize))) {
      inFile = base < 0 ? 0
                        : std::clamp<std::int64_t>((hyper_.Size() - base) / static_cast<std::int64_t>(kWordEntrySize) - 1, 0,
                                                   count);
      Add(hyper_.Name, "", "the word table of " + Str(count) + " WordEntries at byte " + Str(base) +
                               " runs past the end of the file (" + Str(inFile) + " fit in " + Str(hyper_.Size()) +
                               " bytes)");
    }
    // The filler at place 0 lets words_ be indexed by the entry number itself.
    words_.assign(1, std::string());
    std::string previous;
    for (std::int64_t k = 1; k <= inFile; ++k) {
      const std::int64_t at = base + static_cast<std::int64_t>(kWordEntrySize) * k;
      const auto bytes = hyper_.Record<kWordEntrySize>(at);
      const WordEntry entry = DecodeWordEntry(bytes);
      words_.push_back(entry.Word);
      const std::string where = "WordEntry " + Str(k);
      if (bytes[0] == 0 || bytes[0] > kWordLength) Add(hyper_.Name, where, "Word length " + Str(bytes[0]) + " is not 1 to 12");
      // Equal words are reported as well, since the order must be strictly rising. The comparison
      // is with the entry just before, even if that one was out of order itself.
      if (k > 1 && entry.Word <= previous) {
        Add(hyper_.Name, where, "Word \"" + entry.Word + "\" does not sort after \"" + previous + "\" of WordEntry " +
                                    Str(k - 1));
      }
      previous = entry.Word;
      CheckPostings(entry, k, where);
    }
  }

  void CheckPostings(const WordEntry& entry, std::int64_t wordNo, const std::string& where) {
    if (entry.PostingsCount <= 0) return;
    // Entries past kMaxPostingsRead are neither required to be in the file nor checked.
    const std::int64_t read = std::min<std::int64_t>(entry.PostingsCount, kMaxPostingsRead);
    if (!hyper_.Holds(entry.PostingsOfs, 4 * read)) {
      Add(hyper_.Name, where, "its " + Str(read) + " postings at byte " + Str(entry.PostingsOfs) +
                                  " run past the end of the file (" + Str(hyper_.Size()) + " bytes)");
      return;
    }
    const std::size_t at = static_cast<std::size_t>(entry.PostingsOfs);
    // At least one posting is known to be in the file here, so the first can be read. It must be
    // tested before the loop, or each number of a blocked word would be reported as a bad
    // reference.
    if (GetI32(hyper_.Data, at) > kBlockedPostingMark) return;
    for (std::int64_t j = 0; j < read; ++j) {
      const std::int32_t r = GetI32(hyper_.Data, at + 4 * static_cast<std::size_t>(j));
      if (r == 0) continue;  // the search passes over 0
      if (!RefInFile(r)) {
        // Reported where it is first met; the other words holding it are counted.
        const auto [it, first] = badPostings_.try_emplace(r);
        if (first) {
          // The place is noted before Add puts the problem there. If the list is full, Add stores
          // nothing and the place stays equal to the list's size, which All recognises.
          it->second.Problem = problems_.size();
          Add(hyper_.Name, where, "posting " + Str(j + 1) + ": " + RefPastEnd(r));
        } else if (it->second.LastWord != wordNo) {
          ++it->second.OtherWords;
        }
        it->second.LastWord = wordNo;
        continue;
      }
      // Records in a tree were checked with it. The others are reached through postings alone, so
      // their FileNo is tested against the file table here.
      if (treeRefs_.count(r) == 0) CheckRefFields(r, ReadRef(r), true);
    }
  }

  // --- the HyperCache ---

  void CheckHyperCache() {
    if (!cache_.Present || !headerRead_) return;
    // A cache of the wrong size is still checked as far as it holds whole entries, up to the
    // number it should have.
    const std::int64_t entries =
        std::min<std::int64_t>(cache_.Size() / static_cast<std::int64_t>(kHyperCacheEntrySize), kHyperCacheEntries);
    std::string previous;
    for (std::int64_t j = 1; j <= entries; ++j) {
      const HyperCacheEntry e = DecodeHyperCacheEntry(
          cache_.Record<kHyperCacheEntrySize>((j - 1) * static_cast<std::int64_t>(kHyperCacheEntrySize)));
      const std::string where = "entry " + Str(j);
      // This test comes first because EntryNo serves as an index below. An entry that the header
      // counts but that did not fit in the file has no place in words_, so its word is not
      // compared.
      if (e.EntryNo < 1 || e.EntryNo > header_.WordCount) {
        Add(cache_.Name, where, "EntryNo " + Str(e.EntryNo) + " names no WordEntry (the word table holds " +
                                    Str(std::max(header_.WordCount, 0)) + ")");
      } else if (static_cast<std::size_t>(e.EntryNo) < words_.size() && words_[static_cast<std::size_t>(e.EntryNo)] != e.Word) {
        Add(cache_.Name, where, "Word \"" + e.Word + "\", but WordEntry " + Str(e.EntryNo) + " holds \"" +
                                    words_[static_cast<std::size_t>(e.EntryNo)] + "\"");
      }
      // Unlike in the word table, equal neighbours are accepted here; only a step backwards is
      // reported.
      if (j > 1 && e.Word < previous) {
        Add(cache_.Name, where, "Word \"" + e.Word + "\" sorts before \"" + previous + "\" of entry " + Str(j - 1));
      }
      previous = e.Word;
    }
  }

  // --- the group file ---

  void CheckGroupFile() {
    if (!group_.Present) return;
    const GroupFileLines file =
        ReadGroupFileLines(std::string_view(reinterpret_cast<const char*>(group_.Data.data()), group_.Data.size()));
    bool haveMain = false;
    std::string mainName;
    std::int64_t mainLine = 0;
    int mainSubs = 0;
    // A main category can be judged only when the next one begins or the file ends, so this is
    // called at both points. Before the first main category it does nothing.
    const auto endMain = [&] {
      if (haveMain && mainSubs == 0) {
        Add(group_.Name, "line " + Str(mainLine), "main category \"" + mainName + "\" has no sub categories");
      }
    };
    for (const GroupLine& line : file.Lines) {
      const std::string where = "line " + Str(line.LineNumber);
      // Comes before the kinds are told apart, so feature lines and skipped lines are measured
      // too.
      if (line.Length > kMaxGroupLineLength) {
        Add(group_.Name, where, "is " + Str(static_cast<std::int64_t>(line.Length)) +
                                    " characters long; only the first 255 are read");
      }
      if (line.Kind == GroupLineKind::Feature || line.Kind == GroupLineKind::Skipped) continue;
      if (line.Kind == GroupLineKind::MainCategory) {
        endMain();
        haveMain = true;
        mainName = line.Text;
        mainLine = line.LineNumber;
        mainSubs = 0;
        continue;
      }
      if (!haveMain) {
        Add(group_.Name, where, "a sub category line before any main category");
        // The line is not examined further, so a bad number in it goes unreported until a main
        // category stands before it.
        continue;
      }
      // Counted before its contents are checked: a faulty sub category still keeps its main
      // category from being reported as empty.
      ++mainSubs;
      // A sub category line starts with a blank, so an empty number field
      // means the line holds nothing else.
      if (line.Number.empty()) {
        Add(group_.Name, where, "holds only blanks (it reads as a sub category of directory 0 without a name)");
        continue;
      }
      if (!IsDosInteger(line.Number)) {
        Add(group_.Name, where, "\"" + line.Number + "\" is not a number (it reads as directory 0)");
      } else {
        const std::int64_t value = ParseDosInteger(line.Number);
        // Only the low byte counts as the directory: 300 reads as 44 and -1 as 255. For a number
        // outside 0 to 255 just the range is reported, not whether the directory it reads as
        // exists.
        const std::int64_t dirNo = value & 0xFF;
        if (value < 0 || value > 255) {
          Add(group_.Name, where, "directory number " + Str(value) + " is outside 0 to 255 (it reads as " + Str(dirNo) + ")");
        } else if (dir_.Present && dirNo >= dirCount_) {
          Add(group_.Name, where, "directory " + Str(dirNo) + " does not exist (" + dir_.Name + " holds " +
                                      Str(dirCount_) + ")");
        }
      }
      if (line.Text.empty()) Add(group_.Name, where, "the sub category has no name");
    }
    // The last main category has no successor to close it.
    endMain();
    // A file without lines has no last line to name and is left alone.
    if (!file.LastLineEnded && !file.Lines.empty()) {
      Add(group_.Name, "line " + Str(file.Lines.back().LineNumber), "the last line has no line end (the file may be cut short)");
    }
  }

  const DosSystem& dos_;
  const CatalogPaths& paths_;
  std::vector<CatalogProblem> problems_;
  IndexFile dir_, sort_, index_, hyper_, cache_, group_, desc_;
  bool hyperSearch_ = false;
  // Directories that are checked, at most kMaxDirectories, even if the table holds more.
  std::int64_t dirCount_ = 0;
  std::int64_t fileCount_ = 0;
  HyperIndexHeader header_;
  bool headerRead_ = false;
  // RefRecords whose own fields have been checked, whether reached from a tree or from a posting.
  std::unordered_set<std::int32_t> refsChecked_;
  std::unordered_set<std::int32_t> treeRefs_;  // RefRecords reached through a file's tree
  std::vector<std::string> words_;             // Word of WordEntry k at [k]; [0] unused
  struct BadPosting {
    std::size_t Problem = 0;  // its problem's place in problems_ (past the end when not listed)
    // The word that held the reference last, so that repeats within one word count once.
    std::int64_t LastWord = 0;
    std::int64_t OtherWords = 0;
  };
  std::unordered_map<std::int32_t, BadPosting> badPostings_;
  // Problems found after the list was full.
  std::int64_t more_ = 0;
};

}  // namespace

// Gives "A.IDX RefRecord 12: Name length 20 is over 12", or "A.IDX: is missing" for a problem of
// the whole file, where Where is empty.
std::string FormatCatalogProblem(const CatalogProblem& problem) {
  std::string text = problem.File;
  if (!problem.Where.empty()) text += " " + problem.Where;
  return text + ": " + problem.What;
}

std::vector<CatalogProblem> CheckCatalogFileSizes(const DosSystem& dos, const CatalogPaths& paths) {
  return Checker(dos, paths).Sizes();
}

CatalogCheckReport CheckCatalog(const DosSystem& dos, const CatalogPaths& paths) { return Checker(dos, paths).All(); }

}  // namespace quarnex
