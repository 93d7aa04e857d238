#include "platform/archive_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "common/text.hpp"

namespace quarnex {
namespace {

struct KindRow {
  std::string_view extension;  // with its dot, upper case
  ArchiveFamily family;
  std::string_view kind;
};

// Every archive name the program looks into, and who reads it.
constexpr std::array<KindRow, 13> kKinds = {{
    {".ZIP", ArchiveFamily::Zip, "ZIP"},
    {".SDN", ArchiveFamily::Zip, "ZIP"},
    {".LZH", ArchiveFamily::Libarchive, "LZH"},
    {".LHA", ArchiveFamily::Libarchive, "LHA"},
    {".RAR", ArchiveFamily::Libarchive, "RAR"},
    {".7Z", ArchiveFamily::Libarchive, "7-Zip"},
    {".CAB", ArchiveFamily::Libarchive, "CAB"},
    {".TAR", ArchiveFamily::Libarchive, "TAR"},
    {".TGZ", ArchiveFamily::Libarchive, "TAR"},
    {".GZ", ArchiveFamily::Libarchive, "gzip"},
    {".ARJ", ArchiveFamily::Unar, "ARJ"},
    {".ARC", ArchiveFamily::Unar, "ARC"},
    {"", ArchiveFamily::None, ""},
}};

const KindRow& RowOf(std::string_view name) {
  for (const KindRow& row : kKinds) {
    if (row.extension.empty() || name.size() <= row.extension.size()) continue;
    if (EndsWithNoCase(name, row.extension)) return row;
  }
  return kKinds.back();
}

bool LooksLikeArj(std::string_view head) {
  return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x60 && static_cast<unsigned char>(head[1]) == 0xEA;
}

std::string ReadHead(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(16, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

ArchiveFamily ReaderFor(std::string_view name, std::string_view head) {
  const ArchiveFamily byName = ArchiveFamilyOfName(name);
  if (byName == ArchiveFamily::Zip) return byName;  // ZIP stays on libzip, whatever its first bytes
  if (LooksLikeArj(head)) return ArchiveFamily::Unar;
  return byName == ArchiveFamily::None ? ArchiveFamily::Libarchive : byName;
}

// A nested archive for the outside programs: a private file of its own that
// goes with the reader.
class TempFileReader : public ArchiveReader {
 public:
  TempFileReader(std::filesystem::path file, std::unique_ptr<ArchiveReader> inner, std::function<void()> gone)
      : file_(std::move(file)), inner_(std::move(inner)), gone_(std::move(gone)) {}
  ~TempFileReader() override {
    inner_.reset();
    ::unlink(file_.c_str());
    gone_();
  }
  TempFileReader(const TempFileReader&) = delete;
  TempFileReader& operator=(const TempFileReader&) = delete;
  ArchiveStatus Next(ArchiveEntry& entry) override { return inner_->Next(entry); }
  ArchiveStatus ReadData(const ArchiveSink& sink, std::uint64_t limit) override { return inner_->ReadData(sink, limit); }
  std::string Problem() const override { return inner_->Problem(); }

 private:
  std::filesystem::path file_;
  std::unique_ptr<ArchiveReader> inner_;
  std::function<void()> gone_;
};

}  // namespace

ArchiveFamily ArchiveFamilyOfName(std::string_view name) { return RowOf(name).family; }

std::string ArchiveKindOfName(std::string_view name) {
  const KindRow& row = RowOf(name);
  return row.kind.empty() ? "archive" : std::string(row.kind);
}

std::string_view ArchiveStatusText(ArchiveStatus status) {
  switch (status) {
    case ArchiveStatus::Ok: return "ok";
    case ArchiveStatus::End: return "end of archive";
    case ArchiveStatus::NotReadable: return "not an archive of its kind";
    case ArchiveStatus::Damaged: return "damaged";
    case ArchiveStatus::TooLarge: return "too large";
    case ArchiveStatus::NoTool: return "lsar/unar is not installed";
    case ArchiveStatus::Stopped: return "stopped";
  }
  return "unknown";
}

ArchiveOpening OpenArchive(const std::filesystem::path& file, std::string_view name, const ArchiveOpenOptions& options) {
  switch (ReaderFor(name, ReadHead(file))) {
    case ArchiveFamily::Zip: return OpenZipArchive(&file, nullptr);
    case ArchiveFamily::Unar: return OpenUnarArchive(file, options);
    case ArchiveFamily::Libarchive:
    case ArchiveFamily::None: break;
  }
  return OpenLibarchiveArchive(&file, nullptr, name);
}

ArchiveOpening OpenArchiveSource(ArchiveByteSource source, std::string_view name, const ArchiveOpenOptions& options) {
  std::string head(16, '\0');
  const std::int64_t got = source.readAt(0, std::span(reinterpret_cast<std::uint8_t*>(head.data()),
                                                      static_cast<std::size_t>(std::min<std::uint64_t>(16, source.size))));
  head.resize(got < 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(got, 16)));
  switch (ReaderFor(name, head)) {
    case ArchiveFamily::Zip: return OpenZipArchive(nullptr, &source);
    case ArchiveFamily::Unar: {
      std::error_code ec;
      std::string pattern = (std::filesystem::temp_directory_path(ec) / "quarnex-nested-XXXXXX").string();
      const int fd = ::mkstemp(pattern.data());
      ArchiveOpening result;
      if (fd < 0) {
        result.problem = "no room for a temporary copy";
        return result;
      }
      const int token = options.tempMade ? options.tempMade(pattern) : -1;
      // Copied: the reader may outlive the options it was opened with.
      const std::function<void()> gone = [tempGone = options.tempGone, token] {
        if (tempGone) tempGone(token);
      };
      std::vector<std::uint8_t> buffer(256 * 1024);
      std::uint64_t done = 0;
      bool ok = true;
      while (ok && done < source.size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), source.size - done));
        const std::int64_t n = source.readAt(done, std::span(buffer.data(), want));
        ok = n > 0 && static_cast<std::size_t>(n) <= want;
        for (std::size_t put = 0; ok && put < static_cast<std::size_t>(n);) {
          const ssize_t w = ::write(fd, buffer.data() + put, static_cast<std::size_t>(n) - put);
          ok = w > 0;
          if (ok) put += static_cast<std::size_t>(w);
        }
        if (ok) done += static_cast<std::uint64_t>(n);
      }
      ::close(fd);
      if (!ok) {
        ::unlink(pattern.c_str());
        gone();
        result.problem = "cannot make a temporary copy";
        return result;
      }
      result = OpenUnarArchive(pattern, options);
      if (result.status != ArchiveStatus::Ok) {
        ::unlink(pattern.c_str());
        gone();
        return result;
      }
      result.reader = std::make_unique<TempFileReader>(pattern, std::move(result.reader), gone);
      return result;
    }
    case ArchiveFamily::Libarchive:
    case ArchiveFamily::None: break;
  }
  return OpenLibarchiveArchive(nullptr, &source, name);
}

ArchiveOpening OpenArchiveBytes(std::string bytes, std::string_view name, const ArchiveOpenOptions& options) {
  auto held = std::make_shared<const std::string>(std::move(bytes));
  ArchiveByteSource source;
  source.size = held->size();
  source.readAt = [held](std::uint64_t offset, std::span<std::uint8_t> out) -> std::int64_t {
    if (offset >= held->size()) return 0;
    const std::size_t n = std::min<std::size_t>(out.size(), held->size() - static_cast<std::size_t>(offset));
    std::copy_n(held->data() + offset, n, reinterpret_cast<char*>(out.data()));
    return static_cast<std::int64_t>(n);
  };
  return OpenArchiveSource(std::move(source), name, options);
}

}  // namespace quarnex
