#include "platform/host_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"
#include "platform/host_environment.hpp"

namespace quarnex {
namespace fs = std::filesystem;

DosResult<HostCopy> HostCopy::Make(const DosSystem& dos, std::string_view dosPath, const Progress& progress) {
  auto fail = [](IoErrorCode code) -> DosResult<HostCopy> { return DosError{code, {}}; };
  const auto onImage = dos.ResolveOnImage(dosPath);
  if (!onImage) {
    auto host = dos.ResolveExisting(dosPath);
    std::error_code ec;
    if (!host || !fs::is_regular_file(*host, ec)) return fail(kIoFileNotFound);
    HostCopy same;
    same.path_ = std::move(*host);
    return same;
  }
  if (onImage->node == nullptr || onImage->node->isDirectory) return fail(kIoFileNotFound);
  auto source = DosFile::Open(dos, dosPath, DosFile::Mode::Read);
  if (!source) return source.Error();

  std::string pattern = (HostTempRoot() / "quarnex-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return fail(kIoDiskWrite);
  HostCopy copy;
  copy.folder_ = pattern;
  copy.path_ = copy.folder_ / onImage->node->name;
  const int fd = ::open(copy.path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail(kIoDiskWrite);  // the copy's destructor removes the folder
  std::vector<std::uint8_t> buf(1 << 16);
  std::uint64_t at = 0;
  const auto size = static_cast<std::uint64_t>(source->Size());
  bool ok = true;
  bool stopped = false;
  IoErrorCode code = kIoDiskWrite;
  while (ok && at < size) {
    const std::int64_t n = source->ReadSome(at, buf);
    if (n <= 0) {
      ok = false;
      code = kIoDiskRead;  // a damaged or truncated image
      break;
    }
    for (std::int64_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(fd, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    at += static_cast<std::uint64_t>(n);
    if (ok && progress && !progress(at, size)) {
      stopped = true;
      ok = false;
    }
  }
  const struct timespec times[2] = {{onImage->node->modified, 0}, {onImage->node->modified, 0}};
  ::futimens(fd, times);
  if (::close(fd) != 0) ok = false;
  if (stopped) return DosError{kIoDiskWrite, std::string(kHostCopyStopped)};
  if (!ok) return fail(code);
  return copy;
}

HostCopy::HostCopy(HostCopy&& other) noexcept : path_(std::move(other.path_)), folder_(std::move(other.folder_)) {
  other.folder_.clear();
  other.path_.clear();
}

HostCopy& HostCopy::operator=(HostCopy&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::move(other.path_);
    folder_ = std::move(other.folder_);
    other.folder_.clear();
    other.path_.clear();
  }
  return *this;
}

HostCopy::~HostCopy() { Remove(); }

void HostCopy::Remove() {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);  // the other program may have left files beside the copy
  folder_.clear();
}

}  // namespace quarnex
