// ARJ and ARC through the outside programs of The Unarchiver: `lsar -j`
// lists, `unar -o -` writes one member's data to our pipe (never a file of
// its own choosing). unar does not check a member's checksum when it writes
// to its output, so we do, from the one lsar listed.
#include <unistd.h>

#include <algorithm>
#include <array>

#include "platform/archive_reader.hpp"
#include "platform/child_output.hpp"
#include "platform/lsar_listing.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kMaxListingBytes = 64u << 20;

std::uint32_t Crc32Update(std::uint32_t crc, const char* data, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// CRC-16 as ARC and LHA store it (polynomial 0xA001, reflected, start 0).
std::uint16_t Crc16Update(std::uint16_t crc, const char* data, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint16_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xA001u ^ (c >> 1) : c >> 1;
      t[i] = static_cast<std::uint16_t>(c);
    }
    return t;
  }();
  for (std::size_t i = 0; i < size; ++i)
    crc = static_cast<std::uint16_t>(table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8));
  return crc;
}

class UnarReader : public ArchiveReader {
 public:
  UnarReader(std::filesystem::path file, std::vector<LsarEntry> entries, ArchiveOpenOptions options)
      : file_(std::move(file)), entries_(std::move(entries)), options_(options) {}

  ArchiveStatus Next(ArchiveEntry& out) override {
    ++current_;
    if (current_ >= entries_.size()) return ArchiveStatus::End;
    const LsarEntry& e = entries_[current_];
    out = ArchiveEntry{};
    out.name = e.name;
    out.plainFile = !e.directory && !e.link;
    out.size = e.size;
    out.mtime = e.mtime;
    out.encrypted = e.encrypted;
    return ArchiveStatus::Ok;
  }

  ArchiveStatus ReadData(const ArchiveSink& sink, std::uint64_t limit) override {
    if (current_ >= entries_.size()) return ArchiveStatus::Damaged;
    const LsarEntry& e = entries_[current_];
    if (!e.size) {
      problem_ = "the listing gives no size";
      return ArchiveStatus::Damaged;
    }
    if (*e.size > limit) return ArchiveStatus::TooLarge;
    std::uint64_t total = 0;
    std::uint32_t crc32 = 0;
    std::uint16_t crc16 = 0;
    bool tooLong = false;
    bool sinkStopped = false;
    ChildRun run;
    run.arguments = {"unar", "-q", "-nr", "-o", "-", "-i", file_.string(), std::to_string(e.index)};
    // A large member takes its time: a second for every 4 MB on top.
    run.timeoutSeconds = options_.toolTimeoutSeconds + static_cast<int>(std::min<std::uint64_t>(*e.size >> 22, 3600));
    run.cancel = options_.cancel;
    run.output = [&](const char* data, std::size_t size) {
      total += size;
      if (total > *e.size) {
        tooLong = true;
        return false;
      }
      crc32 = Crc32Update(crc32, data, size);
      crc16 = Crc16Update(crc16, data, size);
      if (!sink(data, size)) {
        sinkStopped = true;
        return false;
      }
      return true;
    };
    const ChildResult r = RunForOutput(run);
    if (sinkStopped) return ArchiveStatus::Stopped;
    if (tooLong) {
      problem_ = "member is longer than its header says";
      return ArchiveStatus::Damaged;
    }
    if (r.outcome == ChildOutcome::CannotStart) {
      problem_ = "unar is not installed (Debian package unar)";
      return ArchiveStatus::NoTool;
    }
    if (r.outcome == ChildOutcome::Stopped) return ArchiveStatus::Stopped;
    if (r.outcome != ChildOutcome::Exited || r.exitCode != 0) {
      problem_ = r.outcome == ChildOutcome::Exited ? "unar cannot unpack it" : "unar: " + r.error;
      return ArchiveStatus::Damaged;
    }
    if (total != *e.size) {
      problem_ = "member is shorter than its header says";
      return ArchiveStatus::Damaged;
    }
    if ((e.crc32 && *e.crc32 != crc32) || (e.crc16 && *e.crc16 != crc16)) {
      problem_ = "checksum error";
      return ArchiveStatus::Damaged;
    }
    return ArchiveStatus::Ok;
  }

  std::string Problem() const override { return problem_; }

 private:
  std::filesystem::path file_;
  std::vector<LsarEntry> entries_;
  ArchiveOpenOptions options_;
  std::size_t current_ = static_cast<std::size_t>(-1);
  std::string problem_;
};

}  // namespace

ArchiveOpening OpenUnarArchive(const std::filesystem::path& file, const ArchiveOpenOptions& options) {
  ArchiveOpening result;
  // An absolute path: a name starting with "-" is never read as an option.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) {
    result.problem = ec.message();
    return result;
  }
  std::string listing;
  bool tooLong = false;
  ChildRun run;
  // Latin-1: each byte of a stored name comes back as one character.
  run.arguments = {"lsar", "-j", "-nr", "-e", "ISO-8859-1", absolute.string()};
  run.timeoutSeconds = options.toolTimeoutSeconds;
  run.cancel = options.cancel;
  run.output = [&](const char* data, std::size_t size) {
    if (listing.size() + size > kMaxListingBytes) {
      tooLong = true;
      return false;
    }
    listing.append(data, size);
    return true;
  };
  const ChildResult r = RunForOutput(run);
  if (r.outcome == ChildOutcome::CannotStart) {
    result.status = ArchiveStatus::NoTool;
    result.problem = "lsar is not installed (Debian package unar)";
    return result;
  }
  if (tooLong) {
    result.status = ArchiveStatus::TooLarge;
    result.problem = "lsar's listing is larger than " + std::to_string(kMaxListingBytes >> 20) + " MB";
    return result;
  }
  if (r.outcome == ChildOutcome::Stopped) {
    result.status = ArchiveStatus::Stopped;
    return result;
  }
  if (r.outcome != ChildOutcome::Exited) {
    result.problem = "lsar: " + r.error;
    return result;
  }
  std::vector<LsarEntry> entries;
  if (!ParseLsarListing(listing, entries, result.problem)) return result;
  if (r.exitCode != 0 && entries.empty()) {
    result.problem = "lsar cannot read it";
    return result;
  }
  result.reader = std::make_unique<UnarReader>(absolute, std::move(entries), options);
  result.status = ArchiveStatus::Ok;
  return result;
}

}  // namespace quarnex
