// ZIP (and SDN) archives through libzip: the directory is checked for
// consistency when opened, names are taken raw, and libzip checks each
// member's CRC as its data is read.
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/archive_reader.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

// libzip reads a source through one callback; this one reads ours.
struct SourceState {
  ArchiveByteSource source;
  zip_uint64_t at = 0;
  zip_error_t error{};
};

zip_int64_t SourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<SourceState*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      if (s->at >= s->source.size) return 0;
      const zip_uint64_t n = std::min<zip_uint64_t>(len, s->source.size - s->at);
      const std::int64_t got = s->source.readAt(s->at, std::span(static_cast<std::uint8_t*>(data), static_cast<std::size_t>(n)));
      if (got < 0 || static_cast<zip_uint64_t>(got) > n) {
        zip_error_set(&s->error, ZIP_ER_READ, EIO);
        return -1;
      }
      s->at += static_cast<zip_uint64_t>(got);
      return got;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = s->source.size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(s->at, s->source.size, data, len, &s->error);
      if (to < 0) return -1;
      s->at = static_cast<zip_uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(s->at);
    case ZIP_SOURCE_SUPPORTS: {
      // One bit for each command answered here.
      zip_int64_t supported = 0;
      for (const zip_source_cmd_t command : {ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                             ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                             ZIP_SOURCE_SUPPORTS}) {
        supported |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
      }
      return supported;
    }
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

class ZipArchiveReader : public ArchiveReader {
 public:
  explicit ZipArchiveReader(zip_t* archive) : archive_(archive) {
    count_ = zip_get_num_entries(archive_, 0);
  }
  ~ZipArchiveReader() override { zip_discard(archive_); }
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  ArchiveStatus Next(ArchiveEntry& entry) override {
    ++current_;
    if (current_ >= count_) return ArchiveStatus::End;
    entry = ArchiveEntry{};
    zip_stat_t st;
    zip_stat_init(&st);
    // Raw: a DOS archive's names are in its code page, which libzip would turn into UTF-8.
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(current_), ZIP_FL_ENC_RAW, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME) || st.name == nullptr) {
      problem_ = "member " + std::to_string(current_) + " cannot be read";
      entry.name.clear();
      return ArchiveStatus::Ok;  // an unreadable entry has no name; the caller skips it
    }
    entry.name = st.name;
    entry.plainFile = entry.name.empty() || (entry.name.back() != '/' && entry.name.back() != '\\');
    if (st.valid & ZIP_STAT_SIZE) entry.size = st.size;
    if (st.valid & ZIP_STAT_MTIME) entry.mtime = static_cast<std::int64_t>(st.mtime);
    entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    size_ = entry.size;
    return ArchiveStatus::Ok;
  }

  ArchiveStatus ReadData(const ArchiveSink& sink, std::uint64_t limit) override {
    if (current_ < 0 || current_ >= count_ || !size_) return ArchiveStatus::Damaged;
    if (*size_ > limit) return ArchiveStatus::TooLarge;
    zip_file_t* in = zip_fopen_index(archive_, static_cast<zip_uint64_t>(current_), 0);
    if (in == nullptr) {
      problem_ = zip_strerror(archive_);
      return ArchiveStatus::Damaged;
    }
    std::vector<char> buffer(kChunk);
    std::uint64_t total = 0;
    ArchiveStatus status = ArchiveStatus::Ok;
    for (;;) {
      const zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
      if (n < 0) {  // checksum, truncated data, unknown method
        problem_ = zip_file_strerror(in);
        status = ArchiveStatus::Damaged;
        break;
      }
      if (n == 0) break;
      total += static_cast<std::uint64_t>(n);
      if (total > *size_) {
        status = ArchiveStatus::Damaged;
        break;
      }
      if (!sink(buffer.data(), static_cast<std::size_t>(n))) {
        status = ArchiveStatus::Stopped;
        break;
      }
    }
    zip_fclose(in);
    if (status == ArchiveStatus::Ok && total != *size_) status = ArchiveStatus::Damaged;
    return status;
  }

  std::string Problem() const override { return problem_; }

 private:
  zip_t* archive_;
  zip_int64_t count_ = 0;
  zip_int64_t current_ = -1;
  std::optional<std::uint64_t> size_;
  std::string problem_;
};

}  // namespace

ArchiveOpening OpenZipArchive(const std::filesystem::path* file, const ArchiveByteSource* source) {
  ArchiveOpening result;
  zip_t* archive = nullptr;
  if (file != nullptr) {
    int error = 0;
    archive = zip_open(file->c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // An archive that holds two members of one name fails the check alone;
    // its members are listed as it holds them.
    if (archive == nullptr && error == ZIP_ER_EXISTS) archive = zip_open(file->c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
      zip_error_t e;
      zip_error_init_with_code(&e, error);
      result.problem = zip_error_strerror(&e);
      zip_error_fini(&e);
      return result;
    }
  } else {
    auto* state = new SourceState{*source, 0, {}};
    zip_error_init(&state->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* zs = zip_source_function_create(SourceCallback, state, &error);
    if (zs == nullptr) {
      zip_error_fini(&state->error);
      delete state;
    }
    archive = zs == nullptr ? nullptr : zip_open_from_source(zs, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // A failed open leaves the source to us, ready for a second try.
    if (archive == nullptr && zs != nullptr && zip_error_code_zip(&error) == ZIP_ER_EXISTS) {
      zip_error_fini(&error);
      zip_error_init(&error);
      archive = zip_open_from_source(zs, ZIP_RDONLY, &error);
    }
    if (archive == nullptr) {
      if (zs != nullptr) zip_source_free(zs);  // frees the state with it
      result.problem = zip_error_strerror(&error);
      zip_error_fini(&error);
      return result;
    }
    zip_error_fini(&error);
  }
  result.reader = std::make_unique<ZipArchiveReader>(archive);
  result.status = ArchiveStatus::Ok;
  return result;
}

}  // namespace quarnex
