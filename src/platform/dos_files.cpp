#include "platform/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"
#include "platform/host_read.hpp"

namespace quarnex {
namespace fs = std::filesystem;

bool FileExists(const DosSystem& dos, std::string_view dosPath) {
  if (const auto onImage = dos.ResolveOnImage(dosPath)) return onImage->node != nullptr && !onImage->node->isDirectory;
  const auto host = dos.ResolveExisting(dosPath);
  if (!host) return false;
  const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

namespace {

std::string WithoutTrailingBackslash(std::string_view dosPath) {
  std::string text(dosPath);
  const bool isDriveRoot = text.size() == 3 && text[1] == ':';
  if (!isDriveRoot && text.size() > 1 && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

bool DirExists(const DosSystem& dos, std::string_view dosPath) {
  if (const auto onImage = dos.ResolveOnImage(WithoutTrailingBackslash(dosPath))) {
    return onImage->node != nullptr && onImage->node->isDirectory;
  }
  const auto host = dos.ResolveExisting(WithoutTrailingBackslash(dosPath));
  std::error_code ec;
  return host && fs::is_directory(*host, ec);
}

bool TestDirectory(DosSystem& dos, std::string_view dosPath) {
  const std::string text = WithoutTrailingBackslash(dosPath);
  const auto absolute = dos.Absolute(text);
  if (!absolute) return false;
  const bool ok = DirExists(dos, text);
  // The tested drive ends at its root whether or not the test succeeded;
  // the current drive keeps its directory.
  if (absolute->drive != dos.CurrentDrive()) dos.ResetDriveDirectory(absolute->drive);
  return ok;
}

void SelectDriveOf(DosSystem& dos, std::string_view dosPath) {
  if (dosPath.find(':') == std::string_view::npos) return;
  // The root is the path's first three characters; unless they are a drive,
  // a colon and a backslash, making them current fails, which is ignored.
  if (dosPath.size() < 3 || dosPath[1] != ':' || dosPath[2] != '\\' || !IsDriveLetter(dosPath[0])) return;
  dos.ResetDriveDirectory(dosPath[0]);
}

bool DeleteFile(const DosSystem& dos, std::string_view dosPath) {
  if (dos.ResolveOnImage(dosPath)) return false;  // an image is read-only
  const auto host = dos.ResolveExisting(dosPath);
  if (!host) return false;
  return ::unlink(host->c_str()) == 0;
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(other.fd_), dosPath_(std::move(other.dosPath_)), image_(std::move(other.image_)), node_(other.node_) {
  other.fd_ = -1;
  other.node_ = nullptr;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    dosPath_ = std::move(other.dosPath_);
    image_ = std::move(other.image_);
    node_ = other.node_;
    other.fd_ = -1;
    other.node_ = nullptr;
  }
  return *this;
}

DosFile::~DosFile() { Close(); }

DosResult<DosFile> DosFile::OpenOnImage(const DosSystem& dos, std::string_view dosPath, ImageEntry entry, Mode mode) {
  if (entry.node == nullptr || mode != Mode::Read || entry.node->isDirectory) {
    return DosError{entry.node == nullptr && mode == Mode::Read ? kIoFileNotFound : kIoAccessDenied, {}};
  }
  const int fd = entry.image->DuplicateDescriptor();
  if (fd < 0) return DosError{kIoDiskRead, {}};
  DosFile file;
  file.fd_ = fd;
  file.node_ = entry.node;
  file.image_ = std::move(entry.image);
  if (auto absolute = dos.Absolute(dosPath)) file.dosPath_ = absolute->Text();
  return file;
}

DosResult<DosFile> DosFile::Open(const DosSystem& dos, std::string_view dosPath, Mode mode) {
  const bool creating = mode == Mode::CreateTruncate || mode == Mode::Append;
  if (auto onImage = dos.ResolveOnImage(dosPath)) return OpenOnImage(dos, dosPath, std::move(*onImage), mode);
  const auto host = creating ? dos.ResolveForCreate(dosPath) : dos.ResolveExisting(dosPath);
  if (!host) return DosError{creating ? kIoPathNotFound : kIoFileNotFound, {}};
  auto file = OpenAt(*host, mode, 0);
  if (file) {
    if (auto absolute = dos.Absolute(dosPath)) file->dosPath_ = absolute->Text();
  }
  return file;
}

DosResult<DosFile> DosFile::OpenHost(const DosSystem& dos, const fs::path& hostPath, Mode mode) {
  auto file = OpenAt(hostPath, mode, O_NOFOLLOW);
  if (file) file->dosPath_ = dos.ToDosPath(hostPath);
  return file;
}

DosResult<DosFile> DosFile::OpenAt(const fs::path& host, Mode mode, int moreFlags) {
  int flags = O_CLOEXEC | moreFlags;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::CreateTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
  }
  const int fd = ::open(host.c_str(), flags, 0644);
  if (fd < 0) return DosError{IoCodeForErrno(errno), {}};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return DosError{kIoAccessDenied, {}};
  }
  DosFile file;
  file.fd_ = fd;
  return file;
}

std::int64_t DosFile::Size() const {
  if (node_ != nullptr) return fd_ < 0 ? -1 : static_cast<std::int64_t>(node_->size);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::time_t> DosFile::Modified() const {
  if (fd_ < 0) return std::nullopt;
  if (node_ != nullptr) return node_->modified;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  return st.st_mtime;
}

bool DosFile::SetModified(std::time_t when) {
  if (fd_ < 0 || node_ != nullptr) return false;
  // Access and change: both the copied file's date.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  return ::futimens(fd_, times) == 0;
}

std::int64_t DosFile::ReadSome(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (fd_ < 0) return -1;
  if (node_ != nullptr) return image_->Read(*node_, offset, out);
  return ReadHostBytes(fd_, offset, out);
}

bool DosFile::ReadExactly(std::uint64_t offset, std::span<std::uint8_t> out) const {
  // Offsets from a damaged catalog may be anything; one past what off_t holds is a read error.
  if (offset > static_cast<std::uint64_t>(INT64_MAX) - out.size()) return false;
  return ReadSome(offset, out) == static_cast<std::int64_t>(out.size());
}

bool DosFile::Write(std::span<const std::uint8_t> data) {
  if (fd_ < 0 || node_ != nullptr) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool DosFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (fd_ < 0 || node_ != nullptr) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool DosFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool DosFile::Close() {
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  fd_ = -1;
  node_ = nullptr;
  image_.reset();
  return ok;
}

}  // namespace quarnex
