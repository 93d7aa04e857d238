/*
 * Extracts named archive members into a host folder, one at a time and in the order asked.
 * UnzipMembers checks every name before it touches the archive, then has ExtractOne open the
 * archive, search it and stream the member's data into a FreshFile beside the target. Only a
 * complete read leads to Commit, which renames that file into place; on other ways out its
 * destructor removes it. The first member that fails ends the run, and the result keeps the paths
 * written before it.
 */
#include "platform/dos_unzip.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "platform/archive_reader.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;

// A full 8.3 name such as GAMEDATA.ZIP has 12 characters. Only the total is checked, not the
// split, so ABCDEFGHIJ.Z passes too.
constexpr std::size_t kMaxNameLength = 12;
// A member whose size only its data tells is taken up to this size.
constexpr std::uint64_t kMaxUnknownSize = 0x7FFFFFFF;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds the letters a to z only; bytes outside ASCII must be equal as they stand.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// Cuts at either kind of slash, so GAMES/PLAY.EXE and GAMES\PLAY.EXE both give PLAY.EXE. A name
// that ends in a slash gives an empty part, which matches no accepted name.
std::string_view LastPart(std::string_view member) {
  const std::size_t cut = member.find_last_of("/\\");
  return cut == std::string_view::npos ? member : member.substr(cut + 1);
}

// A fresh file beside the target that nobody else can have opened.
class FreshFile {
 public:
  // The file is made in the target's own folder because rename cannot move a file across file
  // systems.
  explicit FreshFile(const fs::path& folder) {
    std::string pattern = (folder / ".unzip-XXXXXX").string();
    fd_ = ::mkstemp(pattern.data());
    if (fd_ >= 0) {
      // mkstemp has put the real name into the pattern. The path is kept only on success, so the
      // destructor never unlinks a file that was not created.
      path_ = pattern;
      ::fchmod(fd_, 0644);
    }
  }
  ~FreshFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // write may take fewer bytes than offered, so the rest is offered again: of 4096 bytes with 1000
  // taken, 3096 remain. An interrupted call is repeated, and a call that takes nothing counts as a
  // failure.
  bool Write(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // Gives the file its name; a file or link of that name is replaced.
  bool Commit(const fs::path& target) {
    // Closing comes before the rename because a delayed write error may only show up here. The
    // descriptor is forgotten either way, so the destructor does not close it a second time.
    if (::close(fd_) != 0) {
      fd_ = -1;
      return false;
    }
    fd_ = -1;
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    // With the path cleared the destructor leaves the finished file alone; after a failed rename
    // it is still set and the temporary file goes.
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  fs::path path_;
};

UnzipOutcome OutcomeOf(ArchiveStatus status) {
  switch (status) {
    case ArchiveStatus::Ok:
    case ArchiveStatus::End: return UnzipOutcome::Extracted;
    case ArchiveStatus::NotReadable:
    case ArchiveStatus::NoTool: return UnzipOutcome::NotAnArchive;
    case ArchiveStatus::Stopped: return UnzipOutcome::Cancelled;
    case ArchiveStatus::Damaged:
    case ArchiveStatus::TooLarge: return UnzipOutcome::Damaged;
  }
  return UnzipOutcome::Damaged;
}

bool Cancelled(const UnzipRequest& request) { return request.cancel != nullptr && request.cancel->load(); }

// Finds the named member (the first plain file whose last name part is it)
// and writes it to target, complete and checked, or not at all.
UnzipOutcome ExtractOne(const UnzipRequest& request, std::size_t member, const fs::path& target) {
  const std::string_view name = request.names[member];
  ArchiveOpenOptions options;
  options.cancel = request.cancel;
  // The archive is opened anew for each member and searched from its start, so the requested names
  // need not follow the archive's order.
  ArchiveOpening opening = OpenArchive(request.archive, request.archive.filename().string(), options);
  if (opening.status != ArchiveStatus::Ok) return UnzipOutcome::NotAnArchive;
  ArchiveReader& reader = *opening.reader;
  ArchiveEntry entry;
  for (bool first = true;; first = false) {
    if (Cancelled(request)) return UnzipOutcome::Cancelled;
    const ArchiveStatus next = reader.Next(entry);
    if (next == ArchiveStatus::End) return UnzipOutcome::MemberMissing;
    // A failure on the very first entry means the file was no archive after all; a later one means
    // an archive that breaks off.
    if (next != ArchiveStatus::Ok) return first ? UnzipOutcome::NotAnArchive : UnzipOutcome::Damaged;
    if (entry.plainFile && !entry.name.empty() && SameName(LastPart(entry.name), name)) break;
  }
  if (entry.encrypted) return UnzipOutcome::Damaged;
  // The room is checked against the declared size first, and against what
  // the data really yields as it comes (a gzip stream declares none).
  std::int64_t room = -1;
  // Asked again for each member, so the space taken by the members before it is already counted.
  if (request.freeSpace) room = request.freeSpace(request.destination);
  if (room >= 0 && entry.size && *entry.size > static_cast<std::uint64_t>(room)) return UnzipOutcome::NoRoom;
  FreshFile out(request.destination);
  if (!out.IsOpen()) return UnzipOutcome::WriteFailed;
  std::uint64_t total = 0;
  // Keeps why the callback below stopped the read. It is looked at before the reader's own status,
  // which could not tell a full disk from a cancel.
  UnzipOutcome failure = UnzipOutcome::Extracted;
  const std::uint64_t declared = entry.size.value_or(0);
  auto goOn = [&] { return !request.progress || request.progress(UnzipProgress{member, total, declared}); };
  if (!goOn()) return UnzipOutcome::Cancelled;
  const ArchiveStatus read = reader.ReadData(
      [&](const char* data, std::size_t size) {
        if (Cancelled(request)) {
          failure = UnzipOutcome::Cancelled;
          return false;
        }
        total += size;
        // Tested before the write: with room for 1000 bytes and 900 written, a block of 200 makes
        // the total 1100 and is not written.
        if (room >= 0 && total > static_cast<std::uint64_t>(room)) {
          failure = UnzipOutcome::NoRoom;
          return false;
        }
        if (!out.Write(data, size)) {
          failure = UnzipOutcome::WriteFailed;
          return false;
        }
        // The partial file goes with `out`.
        if (!goOn()) {
          failure = UnzipOutcome::Cancelled;
          return false;
        }
        return true;
      },
      entry.size.value_or(kMaxUnknownSize));
  if (failure != UnzipOutcome::Extracted) return failure;
  if (read != ArchiveStatus::Ok) return OutcomeOf(read);
  return out.Commit(target) ? UnzipOutcome::Extracted : UnzipOutcome::WriteFailed;
}

}  // namespace

bool IsPlainDosFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return false;
  for (const char ch : name) {
    // Without the unsigned cast, bytes above 127 would be negative where char is signed and would
    // be refused as control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c == ' ' || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?') return false;
  }
  return true;
}

std::int64_t HostFolderFreeSpace(const fs::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // bytes give 4096000.
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

UnzipResult UnzipMembers(const UnzipRequest& request) {
  UnzipResult result;
  for (const std::string& name : request.names) {
    if (!IsPlainDosFileName(name)) {
      result.outcome = UnzipOutcome::BadName;
      return result;
    }
  }
  for (std::size_t member = 0; member < request.names.size(); ++member) {
    // A name listed twice is extracted twice; the second file replaces the first and the path
    // appears twice in the result.
    const fs::path target = request.destination / UpperText(request.names[member]);
    const UnzipOutcome one = ExtractOne(request, member, target);
    if (one != UnzipOutcome::Extracted) {
      result.outcome = one;
      return result;
    }
    result.written.push_back(target);
  }
  result.outcome = UnzipOutcome::Extracted;
  return result;
}

}  // namespace quarnex
