#include "writer/catalog_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <system_error>

#include "catalog/catalog_store.hpp"
#include "common/bytes.hpp"
#include "writer/word_extraction.hpp"
#include "common/text.hpp"

namespace quarnex {

namespace {

// Index files are built straight into the string that BuiltIndex keeps, so
// that no second copy of a large file is ever made.
using Bytes = std::string;

std::span<std::uint8_t> Grow(Bytes& b, std::size_t n) {
  const std::size_t at = b.size();
  b.resize(at + n, '\0');
  return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(b.data()) + at, n);
}

// Room for one fixed-size record at the end.
template <std::size_t N>
std::span<std::uint8_t, N> GrowRecord(Bytes& b) {
  return Grow(b, N).first<N>();
}

void AppendI32(Bytes& b, std::int32_t v) { PutI32(Grow(b, 4), 0, v); }
void AppendU16(Bytes& b, std::uint16_t v) { PutU16(Grow(b, 2), 0, v); }
void AppendText(Bytes& b, std::string_view text) { b.append(text); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

class IndexBuilder {
 public:
  explicit IndexBuilder(const DiscDescription& disc) : disc_(disc) {}

  Status Build(BuiltIndex& out) {
    if (Status s = Validate(); !s.Ok()) return s;
    refs_ = &out.Refs;
    NumberReferences();
    CollectWords();
    // The references are numbered into out.Refs; a failed build hands back none.
    if (Status s = BuildSortIndex(out); !s.Ok()) {
      out.Refs.clear();
      return s;
    }
    BuildDescriptions(out);
    if (Status s = BuildHyperIndex(out); !s.Ok()) {
      out.Refs.clear();
      return s;
    }
    BuildFileTable(out);
    BuildGroupFile(out);
    BuildHyperCache(out);
    for (const auto& [name, bytes] : disc_.ExtraIndexFiles) out.Files[name] = bytes;
    for (const auto& name : disc_.OmitFiles) out.Files.erase(name);
    return Status::Done();
  }

 private:
  Status ValidateMember(const MemberSpec& m, const std::string& where) const {
    if (m.Name.size() > kNameLength) return Status::Failed("member name longer than 12 characters: " + Quoted(where + m.Name));
    if (m.Report.size() > 0xFFFF) return Status::Failed("virus report longer than 65535 bytes: " + Quoted(where + m.Name));
    for (const auto& child : m.Members) {
      if (Status s = ValidateMember(child, where + m.Name + "/"); !s.Ok()) return s;
    }
    return Status::Done();
  }

  Status Validate() const {
    if (disc_.Files.size() > 65536) return Status::Failed("more than 65536 files");
    for (const auto& d : disc_.Directories) {
      if (d.Path.size() > kPathLength) return Status::Failed("directory path longer than 100 characters: " + Quoted(d.Path));
    }
    for (const auto& f : disc_.Files) {
      if (f.Name.size() > kNameLength) return Status::Failed("file name longer than 12 characters: " + Quoted(f.Name));
      if (f.ShortDesc.size() > kShortDescLength)
        return Status::Failed("short description longer than 50 characters: " + Quoted(f.Name));
      if (f.LongDesc.size() > 0xFFFF) return Status::Failed("description longer than 65535 bytes: " + Quoted(f.Name));
      if (f.Report.size() > 0xFFFF) return Status::Failed("virus report longer than 65535 bytes: " + Quoted(f.Name));
      for (const auto& m : f.Members) {
        if (Status s = ValidateMember(m, f.Name + "/"); !s.Ok()) return s;
      }
    }
    return Status::Done();
  }

  void Post(std::string word, std::int32_t ref, std::int32_t fileNo) {
    if (word.size() > kWordLength) word.resize(kWordLength);
    if (word.empty()) return;
    words_[std::move(word)].Add(ref, fileNo);
  }

  void PostText(std::string_view text, std::int32_t ref, std::int32_t fileNo) {
    if (!disc_.ExtractWords) return;
    for (auto& w : ExtractWords(text)) Post(std::move(w), ref, fileNo);
  }

  std::int32_t AddRef(std::int32_t fileNo, const std::string& name, std::int32_t size, std::int32_t dateTime,
                      std::int32_t parent, const std::string& report) {
    RefRecord& r = refs_->emplace_back();
    r.FileNo = fileNo;
    r.Name = name;
    r.Size = size;
    r.DateTime = dateTime;
    r.ParentRef = parent;
    reports_.push_back(&report);
    return static_cast<std::int32_t>(refs_->size());
  }

  static std::size_t CountRefs(const std::vector<MemberSpec>& members) {
    std::size_t n = members.size();
    for (const auto& m : members) n += CountRefs(m.Members);
    return n;
  }

  // Numbers the members of one archive depth first and links them.
  void NumberMembers(const std::vector<MemberSpec>& members, std::int32_t parent, std::int32_t fileNo) {
    std::int32_t previous = 0;
    for (const auto& m : members) {
      const std::int32_t k = AddRef(fileNo, m.Name, m.Size, m.DateTime, parent, m.Report);
      if (previous == 0) {
        (*refs_)[static_cast<std::size_t>(parent - 1)].FirstChildRef = k;
      } else {
        (*refs_)[static_cast<std::size_t>(previous - 1)].NextRef = k;
      }
      previous = k;
      PostText(m.Name, k, fileNo);
      for (const auto& w : m.ExtraWords) Post(w, k, fileNo);
      NumberMembers(m.Members, k, fileNo);
    }
  }

  void NumberReferences() {
    fileRef_.assign(disc_.Files.size(), 0);
    std::size_t refCount = 0;
    for (const auto& f : disc_.Files) refCount += f.WithRef ? 1 + CountRefs(f.Members) : 0;
    refs_->reserve(refCount);
    reports_.reserve(refCount);
    for (std::size_t i = 0; i < disc_.Files.size(); ++i) {
      const FileSpec& f = disc_.Files[i];
      if (!f.WithRef) continue;
      const auto fileNo = static_cast<std::int32_t>(i);
      const std::int32_t k = AddRef(fileNo, f.Name, f.Size, f.DateTime, 0, f.Report);
      fileRef_[i] = k;
      PostText(f.Name, k, fileNo);
      // The short text is mostly the long one cut at 50 characters, where its
      // last word may be a fragment that the description does not hold.
      if (f.LongDesc.compare(0, f.ShortDesc.size(), f.ShortDesc) != 0) PostText(f.ShortDesc, k, fileNo);
      // Only what the program reads of a description: a word found must be one the user can see.
      PostText(std::string_view(f.LongDesc).substr(0, kDescriptionBufferSize), k, fileNo);
      for (const auto& w : f.ExtraWords) Post(w, k, fileNo);
      NumberMembers(f.Members, k, fileNo);
    }
  }

  struct StoredWord {
    std::vector<std::int32_t> Postings;
    std::int32_t Count = 0;
  };

  // The word table in byte order: the extracted words, each replaced by a
  // raw word of the same text (the last one given wins).
  void CollectWords() {
    std::map<std::string, StoredWord> raws;
    for (const auto& raw : disc_.RawWords) {
      std::string word = raw.Word.substr(0, std::min(raw.Word.size(), kWordLength));
      StoredWord s;
      s.Postings = raw.Postings;
      s.Count = raw.PostingsCount.value_or(static_cast<std::int32_t>(raw.Postings.size()));
      raws[std::move(word)] = std::move(s);
    }
    const double limit = disc_.StopWordShare * static_cast<double>(disc_.Files.size());
    table_.reserve(words_.size() + raws.size());
    auto raw = raws.begin();
    for (auto posted = words_.begin(); posted != words_.end(); posted = words_.erase(posted)) {
      for (; raw != raws.end() && raw->first < posted->first; ++raw) table_.emplace_back(raw->first, std::move(raw->second));
      if (raw != raws.end() && raw->first == posted->first) {
        table_.emplace_back(raw->first, std::move(raw->second));
        ++raw;
        continue;
      }
      StoredWord s;
      if (disc_.StopWordShare > 0.0 && static_cast<double>(posted->second.FileCount) > limit) {
        s.Count = 0;  // too common to be searched
      } else {
        s.Postings = std::move(posted->second.Refs);
        s.Postings.shrink_to_fit();
        s.Count = static_cast<std::int32_t>(s.Postings.size());
      }
      table_.emplace_back(posted->first, std::move(s));
    }
    for (; raw != raws.end(); ++raw) table_.emplace_back(raw->first, std::move(raw->second));
  }

  Status BuildSortIndex(BuiltIndex& out) {
    Bytes dirs;
    Bytes sort;
    for (std::size_t d = 0; d < disc_.Directories.size(); ++d) {
      const DirSpec& spec = disc_.Directories[d];
      std::vector<std::uint16_t> members;
      for (std::size_t i = 0; i < disc_.Files.size(); ++i) {
        if (disc_.Files[i].DirNo == d) members.push_back(static_cast<std::uint16_t>(i));
      }
      DirRecord rec;
      rec.Path = spec.Path;
      for (int m = 1; m <= 3; ++m) {
        std::vector<std::uint16_t> list;
        if (spec.SortListOverride[m]) {
          list = *spec.SortListOverride[m];
        } else {
          list = members;
          SortBy(list, m);
        }
        if (list.size() > 0xFFFF) return Status::Failed("more than 65535 files in directory " + Quoted(spec.Path));
        if (sort.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
          return Status::Failed("sort index larger than 2 GB");
        rec.SortListOfs[static_cast<std::size_t>(m)] = static_cast<std::int32_t>(sort.size());
        rec.SortListCount[static_cast<std::size_t>(m)] = static_cast<std::uint16_t>(list.size());
        for (std::uint16_t n : list) AppendU16(sort, n);
      }
      EncodeDirRecord(rec, GrowRecord<kDirRecordSize>(dirs));
    }
    out.Files[kDirTableName] = std::move(dirs);
    out.Files[kSortIndexName] = std::move(sort);
    return Status::Done();
  }

  // Ascending by the method's key; equal keys by name, then by file number.
  void SortBy(std::vector<std::uint16_t>& list, int method) const {
    const auto& files = disc_.Files;
    std::stable_sort(list.begin(), list.end(), [&](std::uint16_t a, std::uint16_t b) {
      const FileSpec& x = files[a];
      const FileSpec& y = files[b];
      if (method == kSortBySize && x.Size != y.Size) return x.Size < y.Size;
      if (method == kSortByDate && x.DateTime != y.DateTime) {
        // The packed form compares as unsigned: the year is in the top bits.
        return static_cast<std::uint32_t>(x.DateTime) < static_cast<std::uint32_t>(y.DateTime);
      }
      if (x.Name != y.Name) return x.Name < y.Name;
      return a < b;
    });
  }

  void BuildDescriptions(BuiltIndex& out) {
    Bytes desc;
    std::size_t size = kDescriptionHeaderSize;
    for (const auto& f : disc_.Files) size += f.LongDesc.empty() ? 0 : kDescriptionHeaderSize + f.LongDesc.size();
    desc.reserve(size);
    Grow(desc, kDescriptionHeaderSize);  // the empty entry at offset 0
    descOfs_.assign(disc_.Files.size(), 0);
    for (std::size_t i = 0; i < disc_.Files.size(); ++i) {
      const FileSpec& f = disc_.Files[i];
      if (f.LongDesc.empty()) continue;
      descOfs_[i] = static_cast<std::int32_t>(desc.size());
      const DescriptionHeader head{static_cast<std::int32_t>(i), static_cast<std::uint16_t>(f.LongDesc.size())};
      EncodeDescriptionHeader(head, GrowRecord<kDescriptionHeaderSize>(desc));
      AppendText(desc, f.LongDesc);
    }
    out.Files[kDescriptionsName] = std::move(desc);
    out.FileDescOfs = descOfs_;
  }

  Status BuildHyperIndex(BuiltIndex& out) {
    const std::uint64_t wordCount = table_.size();
    std::uint64_t postingCount = 0;
    for (const auto& [word, s] : table_) postingCount += s.Postings.size();
    std::uint64_t reportBytes = 1;
    for (const std::string* r : reports_) reportBytes += r->size();

    const std::uint64_t wordBase = kHyperIndexHeaderSize;
    const std::uint64_t postingsStart = wordBase + kWordEntrySize * (wordCount + 1);
    const std::uint64_t refBase = postingsStart + 4 * postingCount;
    const std::uint64_t reportBase = refBase + kRefRecordSize * (refs_->size() + 1);
    if (reportBase + reportBytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return Status::Failed("hyperindex larger than 2 GB");

    Bytes hyper;
    hyper.reserve(static_cast<std::size_t>(reportBase + reportBytes));
    HyperIndexHeader h;
    h.WordTableBase = static_cast<std::int32_t>(wordBase);
    h.Unused = static_cast<std::int32_t>(postingsStart);
    h.RefTableBase = static_cast<std::int32_t>(refBase);
    h.ReportBase = static_cast<std::int32_t>(reportBase);
    h.WordCount = static_cast<std::int32_t>(wordCount);
    EncodeHyperIndexHeader(h, GrowRecord<kHyperIndexHeaderSize>(hyper));
    Grow(hyper, kWordEntrySize);  // slot 0: WordEntry numbers start at 1

    std::uint64_t at = postingsStart;
    out.Words.reserve(table_.size());
    for (const auto& [word, s] : table_) {
      WordEntry e{word, static_cast<std::int32_t>(at), s.Count};
      EncodeWordEntry(e, GrowRecord<kWordEntrySize>(hyper));
      out.Words.push_back(std::move(e));
      at += 4 * s.Postings.size();
    }
    out.Postings.reserve(table_.size());
    sortedWords_.reserve(table_.size());
    for (auto& [word, s] : table_) {
      for (std::int32_t v : s.Postings) AppendI32(hyper, v);
      out.Postings.push_back(std::move(s.Postings));
      sortedWords_.push_back(std::move(word));
    }
    table_ = {};

    Grow(hyper, kRefRecordSize);  // slot 0: RefRecord numbers start at 1
    std::int32_t reportOfs = 1;   // ReportOfs 0 means "no report"
    for (std::size_t k = 0; k < refs_->size(); ++k) {
      RefRecord& r = (*refs_)[k];
      const std::string& report = *reports_[k];
      if (!report.empty()) {
        r.ReportOfs = reportOfs;
        r.ReportLen = static_cast<std::uint16_t>(report.size());
        reportOfs += static_cast<std::int32_t>(report.size());
      }
      EncodeRefRecord(r, GrowRecord<kRefRecordSize>(hyper));
    }
    Grow(hyper, 1);
    for (const std::string* r : reports_) AppendText(hyper, *r);

    out.Header = h;
    out.Files[kHyperIndexName] = std::move(hyper);
    return Status::Done();
  }

  void BuildFileTable(BuiltIndex& out) {
    Bytes table;
    table.reserve(kFileRecordSize * disc_.Files.size());
    out.FileRefNo = fileRef_;
    for (std::size_t i = 0; i < disc_.Files.size(); ++i) {
      const FileSpec& f = disc_.Files[i];
      FileRecord r;
      r.DirNo = f.DirNo;
      r.Name = f.Name;
      r.ShortDesc = f.ShortDesc;
      r.DateTime = f.DateTime;
      r.Size = f.Size;
      r.Unused = f.Unused;
      r.RefNo = f.RefNoOverride.value_or(fileRef_[i]);
      r.DescOfs = f.DescOfsOverride.value_or(descOfs_[i]);
      out.FileRefNo[i] = r.RefNo;
      out.FileDescOfs[i] = r.DescOfs;
      EncodeFileRecord(r, GrowRecord<kFileRecordSize>(table));
    }
    out.Files[kFileTableName] = std::move(table);
  }

  void BuildGroupFile(BuiltIndex& out) {
    if (disc_.RawGroupFile) {
      out.Files[kGroupFileName] = *disc_.RawGroupFile;
      return;
    }
    std::string text;
    if (disc_.Attrib) text += "ATTRIB " + std::to_string(*disc_.Attrib) + "\r\n";
    for (const auto& main : disc_.Categories) {
      text += main.Name + "\r\n";
      for (const auto& sub : main.Subs) text += "  " + std::to_string(sub.DirNo) + " " + sub.Name + "\r\n";
    }
    out.Files[kGroupFileName] = text;
  }

  void BuildHyperCache(BuiltIndex& out) {
    if (!disc_.WriteHyperCache) return;
    if (disc_.RawHyperCache) {
      out.Files[kHyperCacheName] = *disc_.RawHyperCache;
      return;
    }
    const auto sample = SampleHyperCache(sortedWords_);
    if (sample.empty()) return;
    Bytes cache;
    for (const auto& e : sample) EncodeHyperCacheEntry(e, GrowRecord<kHyperCacheEntrySize>(cache));
    out.Files[kHyperCacheName] = std::move(cache);
  }

  // A word's references without repeats, and the number of files they lie
  // in. References are numbered as they are posted and files are posted in
  // file order, so both only ever grow: a repeat is always the last one seen.
  struct Posted {
    std::vector<std::int32_t> Refs;
    std::int32_t LastFileNo = -1;
    std::size_t FileCount = 0;

    void Add(std::int32_t ref, std::int32_t fileNo) {
      if (Refs.empty() || Refs.back() < ref) {
        Refs.push_back(ref);
      } else if (auto it = std::lower_bound(Refs.begin(), Refs.end(), ref); *it != ref) {
        Refs.insert(it, ref);  // not reached while the order above holds
      }
      if (fileNo != LastFileNo) {
        LastFileNo = fileNo;
        ++FileCount;
      }
    }
  };

  const DiscDescription& disc_;
  std::vector<RefRecord>* refs_ = nullptr;  // BuiltIndex::Refs, filled in numbering order
  std::vector<const std::string*> reports_;  // per reference, its report text
  std::vector<std::int32_t> fileRef_;
  std::vector<std::int32_t> descOfs_;
  std::map<std::string, Posted> words_;  // byte order: std::string compares as unsigned bytes
  std::vector<std::pair<std::string, StoredWord>> table_;  // words_ and the raw words, in byte order
  std::vector<std::string> sortedWords_;
};

// A name that stays inside its folder: not empty, not "." or "..", no slash or NUL.
bool IsSafeComponent(std::string_view c) {
  return !c.empty() && c != "." && c != ".." && c.find('/') == std::string_view::npos &&
         c.find('\0') == std::string_view::npos;
}

// The host folder for a DOS directory path below root, or nothing when a
// component could lead elsewhere.
std::optional<std::filesystem::path> HostFolder(const std::filesystem::path& root, std::string_view dosPath) {
  std::filesystem::path p = root;
  std::size_t start = 0;
  while (start < dosPath.size()) {
    std::size_t end = dosPath.find('\\', start);
    if (end == std::string_view::npos) end = dosPath.size();
    const std::string_view part = dosPath.substr(start, end - start);
    if (!part.empty()) {
      if (!IsSafeComponent(part)) return std::nullopt;
      p /= std::string(part);
    }
    start = end + 1;
  }
  return p;
}

// The reason of a failed write goes on a line of its own ("No space left on
// device"): it is what the user has to mend.
Status WriteHostFile(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Failed("cannot create " + path.string() + "\n" + std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : ENOSPC;  // a write of nothing: the disk took no more
      ::close(fd);
      return Status::Failed("cannot write " + path.string() + "\n" + std::strerror(e));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return Status::Failed("cannot write " + path.string() + "\n" + std::strerror(errno));
  return Status::Done();
}

}  // namespace

std::int32_t BuiltIndex::RefOf(const std::vector<std::string>& names) const {
  if (names.empty()) return 0;
  std::int32_t k = 0;
  for (std::size_t i = 0; i < Refs.size(); ++i) {
    if (Refs[i].ParentRef == 0 && Refs[i].Name == names[0]) {
      k = static_cast<std::int32_t>(i + 1);
      break;
    }
  }
  for (std::size_t level = 1; level < names.size() && k != 0; ++level) {
    std::int32_t child = Refs[static_cast<std::size_t>(k - 1)].FirstChildRef;
    while (child != 0 && Refs[static_cast<std::size_t>(child - 1)].Name != names[level])
      child = Refs[static_cast<std::size_t>(child - 1)].NextRef;
    k = child;
  }
  return k;
}

std::int32_t BuiltIndex::WordNo(const std::string& word) const {
  auto it = std::lower_bound(Words.begin(), Words.end(), word,
                             [](const WordEntry& e, const std::string& w) { return e.Word < w; });
  if (it == Words.end() || it->Word != word) return 0;
  return static_cast<std::int32_t>(it - Words.begin() + 1);
}

Status BuildIndexFiles(const DiscDescription& disc, BuiltIndex& out) {
  out = BuiltIndex{};
  IndexBuilder builder(disc);
  return builder.Build(out);
}

Status WriteIndexFiles(const BuiltIndex& built, const std::filesystem::path& indexDir) {
  std::error_code ec;
  std::filesystem::create_directories(indexDir, ec);
  if (ec) return Status::Failed("cannot create " + indexDir.string() + ": " + ec.message());
  for (const auto& [name, bytes] : built.Files) {
    if (!IsSafeComponent(name) || name.find('\\') != std::string::npos) return Status::Failed("bad index file name " + Quoted(name));
    if (Status s = WriteHostFile(indexDir / name, bytes); !s.Ok()) return s;
  }
  return Status::Done();
}

Status WriteDisc(const DiscDescription& disc, const std::filesystem::path& discRoot, BuiltIndex* built) {
  BuiltIndex local;
  BuiltIndex& out = built != nullptr ? *built : local;
  if (Status s = BuildIndexFiles(disc, out); !s.Ok()) return s;
  if (Status s = WriteIndexFiles(out, discRoot / kIndexFolderName); !s.Ok()) return s;
  return WriteContents(disc, discRoot);
}

Status WriteContents(const DiscDescription& disc, const std::filesystem::path& discRoot) {
  std::error_code ec;
  for (const auto& d : disc.Directories) {
    if (auto folder = HostFolder(discRoot, d.Path)) std::filesystem::create_directories(*folder, ec);
  }
  for (const auto& f : disc.Files) {
    if (!f.Content) continue;
    if (f.DirNo >= disc.Directories.size()) return Status::Failed("file " + Quoted(f.Name) + " has no directory");
    auto folder = HostFolder(discRoot, disc.Directories[f.DirNo].Path);
    if (!folder || !IsSafeComponent(f.Name) || f.Name.find('\\') != std::string::npos)
      return Status::Failed("file " + Quoted(f.Name) + " would leave the disc folder");
    std::filesystem::create_directories(*folder, ec);
    if (ec) return Status::Failed("cannot create " + folder->string() + ": " + ec.message());
    if (Status s = WriteHostFile(*folder / f.Name, *f.Content); !s.Ok()) return s;
  }
  return Status::Done();
}

Status LowerCaseTree(const std::filesystem::path& root) {
  std::error_code ec;
  std::vector<std::filesystem::path> entries;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    entries.push_back(it->path());
  }
  if (ec) return Status::Failed("cannot list " + root.string() + ": " + ec.message());
  // Deepest first, so that a folder is renamed after everything inside it.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  for (const auto& p : entries) {
    std::string name = p.filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerChar);
    if (lower == name) continue;
    const auto target = p.parent_path() / lower;
    if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found)
      return Status::Failed("cannot rename " + p.string() + ": " + target.string() + " exists");
    std::filesystem::rename(p, target, ec);
    if (ec) return Status::Failed("cannot rename " + p.string() + ": " + ec.message());
  }
  return Status::Done();
}

}  // namespace quarnex
