#include "platform/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace quarnex {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr int kNameTries = 100;
constexpr std::size_t kNameKept = 64;

// The file a chain of symbolic links ends at (the path itself when it is no
// link); nothing for a loop.
std::optional<fs::path> FollowLinks(fs::path path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) return std::nullopt;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::nullopt;
}

// A name of our own beside the target: hidden, and telling whose it is.
std::string FreshName(const fs::path& target, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + string in a Release build.
  std::string name(1, '.');
  name.append(target.filename().string(), 0, kNameKept);
  name.append(suffix);
  return name;
}

}  // namespace

bool IsSameHostFile(const fs::path& a, const fs::path& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<FileReplacement> FileReplacement::Begin(const fs::path& target) {
  const auto real = FollowLinks(target);
  if (!real || real->filename().empty()) return std::nullopt;
  struct stat old {};
  const bool exists = ::stat(real->c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return std::nullopt;
  if (!exists && errno != ENOENT) return std::nullopt;

  std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  const fs::path folder = real->parent_path().empty() ? fs::path(".") : real->parent_path();
  for (int i = 0; i < kNameTries; ++i) {
    const fs::path temp = folder / FreshName(*real, random);
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    // The new file keeps the permissions of the one it replaces.
    if (exists) (void)::fchmod(fd, old.st_mode & 07777);
    FileReplacement r;
    r.temp_ = temp;
    r.target_ = *real;
    r.fd_ = fd;
    r.replacesFile_ = exists;
    return r;
  }
  return std::nullopt;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : temp_(std::move(other.temp_)),
      target_(std::move(other.target_)),
      fd_(other.fd_),
      replacesFile_(other.replacesFile_) {
  other.fd_ = -1;
  other.temp_.clear();
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    Discard();
    temp_ = std::move(other.temp_);
    target_ = std::move(other.target_);
    fd_ = other.fd_;
    replacesFile_ = other.replacesFile_;
    other.fd_ = -1;
    other.temp_.clear();
  }
  return *this;
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  // Only a file that takes an older one's place must be on the disk before
  // the rename: after a crash the name then holds the old file or the new.
  const bool synced = !replacesFile_ || ::fsync(fd_) == 0;
  // The name must still be the file made at the start, not something put in its place.
  struct stat made {};
  struct stat named {};
  const bool ours = ::fstat(fd_, &made) == 0 && ::lstat(temp_.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
                    made.st_ino == named.st_ino;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!synced || !ours || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  temp_.clear();
  return true;
}

void FileReplacement::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace quarnex
