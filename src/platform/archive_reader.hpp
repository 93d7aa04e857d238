#pragma once
// Reading the archives of a disc, one interface over every format family:
// ZIP through libzip, LZH/LHA, RAR, 7-Zip, CAB, TAR and gzip through
// libarchive, ARJ and ARC through the outside programs lsar and unar. mkindex
// lists members through it and the DOS layer's UNZIP command extracts them.
//
// Nothing an archive says is trusted: names come back as the bytes stored,
// for the caller to judge; sizes are checked against what the data yields;
// a checksum is checked where the format has one.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarnex {

// The one status every reader reports in.
enum class ArchiveStatus {
  Ok,
  End,         // no more entries (Next only)
  NotReadable, // cannot be opened as an archive of its kind
  Damaged,     // headers or data are broken: checksum, size, truncation, method
  TooLarge,    // the data runs past the limit the caller set
  NoTool,      // lsar/unar is not installed
  Stopped,     // the caller's sink or cancel flag ended the read
};

// Which reader an archive takes.
enum class ArchiveFamily {
  None,        // not an archive name
  Zip,         // .ZIP, .SDN: libzip
  Libarchive,  // .LZH .LHA .RAR .7Z .CAB .TAR .TGZ .GZ
  Unar,        // .ARJ .ARC: lsar and unar
};

// By the name's extension (any case); an archive's own bytes may still
// send it to another reader (OpenArchive).
ArchiveFamily ArchiveFamilyOfName(std::string_view name);
// The name of one family's kind for messages: "ZIP", "LZH", ...
std::string ArchiveKindOfName(std::string_view name);

struct ArchiveEntry {
  std::string name;                   // as stored: bytes of the archive's code page, path parts included
  bool plainFile = true;              // false: a folder, link, device or hard link
  std::optional<std::uint64_t> size;  // declared unpacked size; unset for a gzip stream
  std::optional<std::int64_t> mtime;  // host time (seconds since 1970)
  bool encrypted = false;
};

// Takes an entry's data in pieces; false stops the read (Stopped).
using ArchiveSink = std::function<bool(const char* data, std::size_t size)>;

class ArchiveReader {
 public:
  virtual ~ArchiveReader() = default;
  // The next entry, in archive order: Ok, End, or Damaged (the entries
  // before it stay valid).
  virtual ArchiveStatus Next(ArchiveEntry& entry) = 0;
  // The current entry's data, complete and checked: at most limit bytes
  // (beyond: TooLarge), exactly its declared size, its checksum right.
  virtual ArchiveStatus ReadData(const ArchiveSink& sink, std::uint64_t limit) = 0;
  // The library's or tool's words for the last failure, "" when it gave none.
  virtual std::string Problem() const = 0;
};

struct ArchiveOpenOptions {
  // Seconds an outside program (lsar, unar) may run for one call.
  int toolTimeoutSeconds = 120;
  const std::atomic<bool>* cancel = nullptr;
  // Told of a temporary copy made for an outside program (an archive on a
  // disc image or inside another one, handed to unar): when it is made,
  // which returns a token, and when it is gone. A program that removes its
  // files on a stop signal registers the copy here.
  std::function<int(const std::string& path)> tempMade;
  std::function<void(int token)> tempGone;
};

struct ArchiveOpening {
  ArchiveStatus status = ArchiveStatus::NotReadable;
  std::unique_ptr<ArchiveReader> reader;  // set when status is Ok
  std::string problem;
};

// An archive's bytes that are no host file of their own: a file read in
// place from a disc image, or an archive held in memory (a nested one).
struct ArchiveByteSource {
  std::uint64_t size = 0;
  // Up to out.size() bytes at offset: how many, or -1 on a read error.
  std::function<std::int64_t(std::uint64_t offset, std::span<std::uint8_t> out)> readAt;
};

// Opens a host file; name (the archive's catalog name) picks the family,
// with the file's first bytes having the last word for ARJ.
ArchiveOpening OpenArchive(const std::filesystem::path& file, std::string_view name,
                           const ArchiveOpenOptions& options = {});
// The same for bytes read through a source; lsar and unar want a host file,
// so for them the bytes go to a private temporary copy first.
ArchiveOpening OpenArchiveSource(ArchiveByteSource source, std::string_view name, const ArchiveOpenOptions& options = {});
// The same for an archive held in memory.
ArchiveOpening OpenArchiveBytes(std::string bytes, std::string_view name, const ArchiveOpenOptions& options = {});

// The family's readers, for the opening above and for tests: a host file
// or a source, one of the two.
ArchiveOpening OpenZipArchive(const std::filesystem::path* file, const ArchiveByteSource* source);
ArchiveOpening OpenLibarchiveArchive(const std::filesystem::path* file, const ArchiveByteSource* source,
                                     std::string_view name);
ArchiveOpening OpenUnarArchive(const std::filesystem::path& file, const ArchiveOpenOptions& options);

// A short text for a status, for messages.
std::string_view ArchiveStatusText(ArchiveStatus status);

}  // namespace quarnex
