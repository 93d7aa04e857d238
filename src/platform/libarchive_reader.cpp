// LZH/LHA, RAR, 7-Zip, CAB, TAR and gzip through libarchive. Only these
// formats and the compression filters built into the library are enabled:
// libarchive's other readers (mtree reads files of the host it names, some
// filters start outside programs) have no place on a disc of the era.
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "common/text.hpp"
#include "platform/archive_reader.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kGzipHeaderLook = 4096;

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

// Where an archive's bytes are: a host file or a source.
struct Source {
  const std::filesystem::path* file = nullptr;
  const ArchiveByteSource* bytes = nullptr;

  // Up to n bytes at offset (fewer at the end, none on a read error).
  std::string Read(std::uint64_t offset, std::size_t n) const {
    std::string out(n, '\0');
    if (bytes != nullptr) {
      if (offset >= bytes->size) return {};
      n = static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes->size - offset));
      const std::int64_t got = bytes->readAt(offset, std::span(reinterpret_cast<std::uint8_t*>(out.data()), n));
      out.resize(got < 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(got, static_cast<std::int64_t>(n))));
      return out;
    }
    std::ifstream in(*file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(out.data(), static_cast<std::streamsize>(n));
    out.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return out;
  }
};

// libarchive's callbacks over a source, which it may seek in (7-Zip and
// CAB keep their directories at the end).
struct CallbackState {
  ArchiveByteSource source;
  std::uint64_t at = 0;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kChunk);
};

la_ssize_t ReadCallback(archive* a, void* data, const void** out) {
  auto* s = static_cast<CallbackState*>(data);
  if (s->at >= s->source.size) return 0;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(s->buffer.size(), s->source.size - s->at));
  const std::int64_t got = s->source.readAt(s->at, std::span(s->buffer.data(), n));
  if (got < 0 || static_cast<std::uint64_t>(got) > n) {
    archive_set_error(a, EIO, "read error");
    return -1;
  }
  s->at += static_cast<std::uint64_t>(got);
  *out = s->buffer.data();
  return static_cast<la_ssize_t>(got);
}

la_int64_t SeekCallback(archive*, void* data, la_int64_t offset, int whence) {
  auto* s = static_cast<CallbackState*>(data);
  la_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<la_int64_t>(s->at);
  if (whence == SEEK_END) base = static_cast<la_int64_t>(s->source.size);
  const la_int64_t to = base + offset;
  if (to < 0) return ARCHIVE_FATAL;
  s->at = std::min<std::uint64_t>(static_cast<std::uint64_t>(to), s->source.size);
  return static_cast<la_int64_t>(s->at);
}

la_int64_t SkipCallback(archive*, void* data, la_int64_t request) {
  auto* s = static_cast<CallbackState*>(data);
  if (request <= 0) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(request), s->source.size - s->at);
  s->at += n;
  return static_cast<la_int64_t>(n);
}

// libarchive does not check a gzip stream's CRC; zlib does. Every member of
// a stream of several is checked. Ok, or Damaged with the reason.
ArchiveStatus VerifyGzipStream(const Source& source, std::string& problem) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) {
    problem = "out of memory";
    return ArchiveStatus::Damaged;
  }
  std::vector<unsigned char> out(kChunk);
  std::uint64_t at = 0;
  std::string in;
  int r = Z_OK;
  bool ended = false;
  for (;;) {
    if (z.avail_in == 0) {
      in = source.Read(at, kChunk);
      at += in.size();
      if (in.empty()) break;
      z.next_in = reinterpret_cast<unsigned char*>(in.data());
      z.avail_in = static_cast<uInt>(in.size());
    }
    if (ended) {
      // Another member follows, or padding of zero bytes ends the stream.
      while (z.avail_in > 0 && *z.next_in == 0) {
        ++z.next_in;
        --z.avail_in;
      }
      if (z.avail_in == 0) continue;
      inflateReset(&z);
      ended = false;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    r = inflate(&z, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      ended = true;
      continue;
    }
    if (r != Z_OK && r != Z_BUF_ERROR) break;
  }
  const char* msg = z.msg;
  inflateEnd(&z);
  if (ended) return ArchiveStatus::Ok;
  problem = r == Z_DATA_ERROR ? std::string("gzip data error: ") + (msg == nullptr ? "bad data" : msg)
                              : "gzip stream cut short";
  return ArchiveStatus::Damaged;
}

// The FILE_CRC of each file header of a RAR 4 archive, in order: libarchive
// leaves a stored member's checksum unchecked.
std::vector<std::uint32_t> Rar4FileCrcs(const Source& source) {
  std::vector<std::uint32_t> crcs;
  const std::string head = source.Read(0, 7);
  if (head != std::string("Rar!\x1A\x07\x00", 7)) return crcs;
  auto le = [](const std::string& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
  };
  std::uint64_t at = 7;
  for (int blocks = 0; blocks < (1 << 20); ++blocks) {
    const std::string h = source.Read(at, 32);
    if (h.size() < 7) break;
    const auto type = static_cast<unsigned char>(h[2]);
    const auto flags = le(h, 3, 2);
    const auto size = le(h, 5, 2);
    if (size < 7) break;
    std::uint64_t next = at + size;
    if (flags & 0x8000) {
      if (h.size() < 11) break;
      next += le(h, 7, 4);  // the data behind the header
    }
    if (type == 0x74 && h.size() >= 20) crcs.push_back(static_cast<std::uint32_t>(le(h, 16, 4)));
    if (type == 0x7B) break;
    at = next;
  }
  return crcs;
}

class LibarchiveReader : public ArchiveReader {
 public:
  LibarchiveReader(archive* a, std::unique_ptr<CallbackState> state, std::string gzipName,
                   std::vector<std::uint32_t> rarCrcs)
      : archive_(a), state_(std::move(state)), gzipName_(std::move(gzipName)), rarCrcs_(std::move(rarCrcs)) {}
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
    ++fileHeader_;
    crc_.reset();
    if (archive_format(archive_) == ARCHIVE_FORMAT_RAR && fileHeader_ < rarCrcs_.size()) crc_ = rarCrcs_[fileHeader_];
    return ArchiveStatus::Ok;
  }

  ArchiveStatus ReadData(const ArchiveSink& sink, std::uint64_t limit) override {
    if (!haveEntry_) return ArchiveStatus::Damaged;
    haveEntry_ = false;  // a stream: each entry's data is read once
    if (size_ && *size_ > limit) return ArchiveStatus::TooLarge;
    std::vector<char> buffer(kChunk);
    std::uint64_t total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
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
      if (crc_) crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
      if (!sink(buffer.data(), static_cast<std::size_t>(n))) return ArchiveStatus::Stopped;
    }
    if (size_ && total != *size_) {
      problem_ = "member is shorter than its header says";
      return ArchiveStatus::Damaged;
    }
    if (crc_ && static_cast<std::uint32_t>(crc) != *crc_) {
      problem_ = "checksum error";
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
  std::unique_ptr<CallbackState> state_;  // what libarchive reads a source through
  std::string gzipName_;
  std::vector<std::uint32_t> rarCrcs_;
  std::size_t fileHeader_ = static_cast<std::size_t>(-1);
  std::optional<std::uint32_t> crc_;  // the current member's, where we check it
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

}  // namespace

ArchiveOpening OpenLibarchiveArchive(const std::filesystem::path* file, const ArchiveByteSource* bytes,
                                     std::string_view name) {
  ArchiveOpening result;
  const bool bareGzip = EndsWithNoCase(name, ".GZ");
  const Source source{file, bytes};
  const std::string head = source.Read(0, kGzipHeaderLook);
  const std::string gzipName = bareGzip ? GzipMemberName(head, name) : std::string();
  if (head.starts_with("\x1F\x8B") && VerifyGzipStream(source, result.problem) != ArchiveStatus::Ok) {
    result.status = ArchiveStatus::Damaged;
    return result;
  }
  std::vector<std::uint32_t> rarCrcs = Rar4FileCrcs(source);
  archive* a = NewReader(bareGzip);
  if (a == nullptr) {
    result.problem = "out of memory";
    return result;
  }
  std::unique_ptr<CallbackState> state;
  int r = ARCHIVE_OK;
  if (bytes != nullptr) {
    state = std::make_unique<CallbackState>();
    state->source = *bytes;
    archive_read_set_read_callback(a, ReadCallback);
    archive_read_set_seek_callback(a, SeekCallback);
    archive_read_set_skip_callback(a, SkipCallback);
    archive_read_set_callback_data(a, state.get());
    r = archive_read_open1(a);
  } else {
    r = archive_read_open_filename(a, file->c_str(), 64 * 1024);
  }
  if (r != ARCHIVE_OK) {
    const char* text = archive_error_string(a);
    result.problem = text == nullptr ? "not an archive" : text;
    archive_read_free(a);
    return result;
  }
  result.reader = std::make_unique<LibarchiveReader>(a, std::move(state), gzipName, std::move(rarCrcs));
  result.status = ArchiveStatus::Ok;
  return result;
}

}  // namespace quarnex
