#include "platform/dos_unzip.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace quarnex {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameLength = 12;
constexpr std::size_t kChunk = 256 * 1024;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

std::string_view LastPart(std::string_view member) {
  const std::size_t cut = member.find_last_of("/\\");
  return cut == std::string_view::npos ? member : member.substr(cut + 1);
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::optional<zip_uint64_t> FindMember(zip_t* archive, std::string_view name) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Raw: a DOS archive's names are bytes of its code page.
    const char* member = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (member == nullptr) continue;
    const std::string_view full(member);
    if (full.empty() || full.back() == '/' || full.back() == '\\') continue;
    if (SameName(LastPart(full), name)) return static_cast<zip_uint64_t>(i);
  }
  return std::nullopt;
}

// A fresh file beside the target that nobody else can have opened.
class FreshFile {
 public:
  explicit FreshFile(const fs::path& folder) {
    std::string pattern = (folder / ".unzip-XXXXXX").string();
    fd_ = ::mkstemp(pattern.data());
    if (fd_ >= 0) {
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
    if (::close(fd_) != 0) {
      fd_ = -1;
      return false;
    }
    fd_ = -1;
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  fs::path path_;
};

UnzipOutcome ExtractOne(zip_t* archive, zip_uint64_t index, const fs::path& target, const UnzipRequest& request,
                        std::vector<char>& buffer) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return UnzipOutcome::Damaged;
  if (request.freeSpace) {
    const std::int64_t room = request.freeSpace(request.destination);
    if (room >= 0 && st.size > static_cast<std::uint64_t>(room)) return UnzipOutcome::NoRoom;
  }
  std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(archive, index, 0));
  if (!in) return UnzipOutcome::Damaged;
  FreshFile out(request.destination);
  if (!out.IsOpen()) return UnzipOutcome::WriteFailed;
  std::uint64_t total = 0;
  for (;;) {
    if (request.cancel != nullptr && request.cancel->load()) return UnzipOutcome::Cancelled;
    const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
    if (n < 0) return UnzipOutcome::Damaged;  // checksum, truncated data, unknown method
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > st.size) return UnzipOutcome::Damaged;
    if (!out.Write(buffer.data(), static_cast<std::size_t>(n))) return UnzipOutcome::WriteFailed;
  }
  if (total != st.size) return UnzipOutcome::Damaged;
  return out.Commit(target) ? UnzipOutcome::Extracted : UnzipOutcome::WriteFailed;
}

}  // namespace

bool IsPlainDosFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c == ' ' || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?') return false;
  }
  return true;
}

std::int64_t HostFolderFreeSpace(const fs::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return -1;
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
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(request.archive.c_str(), ZIP_RDONLY, &error));
  if (!archive) {
    result.outcome = UnzipOutcome::NotAnArchive;
    return result;
  }
  std::vector<char> buffer(kChunk);
  for (const std::string& name : request.names) {
    const auto index = FindMember(archive.get(), name);
    if (!index) {
      result.outcome = UnzipOutcome::MemberMissing;
      return result;
    }
    const fs::path target = request.destination / UpperText(name);
    const UnzipOutcome one = ExtractOne(archive.get(), *index, target, request, buffer);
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
