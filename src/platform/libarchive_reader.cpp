// LZH/LHA, RAR, 7-Zip, CAB, TAR and gzip through libarchive. Only these
// formats and the compression filters built into the library are enabled:
// libarchive's other readers (mtree reads files of the host it names, some
// filters start outside programs) have no place on a disc of the era.
#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/archive_reader.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kGzipHeaderLook = 4096;

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = s[s.size() - tail.size() + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != tail[i]) return false;
  }
  return true;
}

// The original file name a gzip header may carry (FNAME), without its path.
std::string GzipStoredName(std::string_view head) {
  if (head.size() < 10 || static_cast<unsigned char>(head[0]) != 0x1F || static_cast<unsigned char>(head[1]) != 0x8B)
    return {};
  const auto flags = static_cast<unsigned char>(head[3]);
  std::size_t at = 10;
  if (flags & 4) {  // FEXTRA
    if (head.size() < at + 2) return {};
    const std::size_t extra = static_cast<unsigned char>(head[at]) | static_cast<std::size_t>(static_cast<unsigned char>(head[at + 1])) << 8;
    at += 2 + extra;
  }
  if (!(flags & 8) || at >= head.size()) return {};  // no FNAME
  const std::size_t end = head.find('\0', at);
  if (end == std::string_view::npos) return {};
  std::string name(head.substr(at, end - at));
  const std::size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The member of a bare gzip stream: the name its header stored, else the
// archive's own name without ".GZ".
std::string GzipMemberName(std::string_view head, std::string_view archiveName) {
  std::string stored = GzipStoredName(head);
  if (!stored.empty()) return stored;
  std::string_view base = archiveName;
  const std::size_t cut = base.find_last_of("/\\");
  if (cut != std::string_view::npos) base.remove_prefix(cut + 1);
  if (EndsWithNoCase(base, ".GZ")) base.remove_suffix(3);
  return std::string(base);
}

class LibarchiveReader : public ArchiveReader {
 public:
  LibarchiveReader(archive* a, std::unique_ptr<std::string> bytes, std::string gzipName)
      : archive_(a), bytes_(std::move(bytes)), gzipName_(std::move(gzipName)) {}
  ~LibarchiveReader() override { archive_read_free(archive_); }
  LibarchiveReader(const LibarchiveReader&) = delete;
  LibarchiveReader& operator=(const LibarchiveReader&) = delete;

  ArchiveStatus Next(ArchiveEntry& out) override {
    if (ended_) return ArchiveStatus::End;
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(archive_, &entry);
    if (r == ARCHIVE_EOF) {
      ended_ = true;
      return ArchiveStatus::End;
    }
    if (r < ARCHIVE_WARN || entry == nullptr) {  // RETRY, FATAL: nothing more can be trusted
      TakeProblem();
      ended_ = true;
      return ArchiveStatus::Damaged;
    }
    out = ArchiveEntry{};
    const bool raw = archive_format(archive_) == ARCHIVE_FORMAT_RAW;
    if (raw && archive_filter_count(archive_) < 2) {
      // The raw reader takes any bytes; only a compressed stream is a member.
      problem_ = "not a gzip stream";
      ended_ = true;
      return ArchiveStatus::Damaged;
    }
    const char* name = archive_entry_pathname(entry);
    out.name = raw ? gzipName_ : (name == nullptr ? "" : name);
    out.plainFile = archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0)
      out.size = static_cast<std::uint64_t>(archive_entry_size(entry));
    if (archive_entry_mtime_is_set(entry)) out.mtime = static_cast<std::int64_t>(archive_entry_mtime(entry));
    out.encrypted = archive_entry_is_encrypted(entry) != 0;
    size_ = out.size;
    haveEntry_ = true;
    return ArchiveStatus::Ok;
  }

  ArchiveStatus ReadData(const ArchiveSink& sink, std::uint64_t limit) override {
    if (!haveEntry_) return ArchiveStatus::Damaged;
    haveEntry_ = false;  // a stream: each entry's data is read once
    if (size_ && *size_ > limit) return ArchiveStatus::TooLarge;
    std::vector<char> buffer(kChunk);
    std::uint64_t total = 0;
    for (;;) {
      const la_ssize_t n = archive_read_data(archive_, buffer.data(), buffer.size());
      if (n < 0) {  // a CRC error is a warning to libarchive, and damage to us
        TakeProblem();
        return ArchiveStatus::Damaged;
      }
      if (n == 0) break;
      total += static_cast<std::uint64_t>(n);
      if (size_ && total > *size_) return ArchiveStatus::Damaged;
      if (total > limit) return ArchiveStatus::TooLarge;
      if (!sink(buffer.data(), static_cast<std::size_t>(n))) return ArchiveStatus::Stopped;
    }
    if (size_ && total != *size_) {
      problem_ = "member is shorter than its header says";
      return ArchiveStatus::Damaged;
    }
    return ArchiveStatus::Ok;
  }

  std::string Problem() const override { return problem_; }

 private:
  void TakeProblem() {
    const char* text = archive_error_string(archive_);
    problem_ = text == nullptr ? "" : text;
  }

  archive* archive_;
  std::unique_ptr<std::string> bytes_;  // the archive itself when it came from memory
  std::string gzipName_;
  std::optional<std::uint64_t> size_;
  bool haveEntry_ = false;
  bool ended_ = false;
  std::string problem_;
};

archive* NewReader(bool bareGzip) {
  archive* a = archive_read_new();
  if (a == nullptr) return nullptr;
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
  archive_read_support_filter_lzma(a);
  archive_read_support_filter_compress(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_cab(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_gnutar(a);
  if (bareGzip) archive_read_support_format_raw(a);
  return a;
}

std::string ReadHead(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kGzipHeaderLook, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

}  // namespace

ArchiveOpening OpenLibarchiveArchive(const std::filesystem::path* file, std::string* bytes, std::string_view name) {
  ArchiveOpening result;
  const bool bareGzip = EndsWithNoCase(name, ".GZ");
  std::unique_ptr<std::string> held;
  std::string gzipName;
  if (bytes != nullptr) {
    held = std::make_unique<std::string>(std::move(*bytes));
    if (bareGzip) gzipName = GzipMemberName(std::string_view(*held).substr(0, kGzipHeaderLook), name);
  } else if (bareGzip) {
    gzipName = GzipMemberName(ReadHead(*file), name);
  }
  archive* a = NewReader(bareGzip);
  if (a == nullptr) {
    result.problem = "out of memory";
    return result;
  }
  const int r = held ? archive_read_open_memory(a, held->data(), held->size())
                     : archive_read_open_filename(a, file->c_str(), 64 * 1024);
  if (r != ARCHIVE_OK) {
    const char* text = archive_error_string(a);
    result.problem = text == nullptr ? "not an archive" : text;
    archive_read_free(a);
    return result;
  }
  result.reader = std::make_unique<LibarchiveReader>(a, std::move(held), std::move(gzipName));
  result.status = ArchiveStatus::Ok;
  return result;
}

}  // namespace quarnex
