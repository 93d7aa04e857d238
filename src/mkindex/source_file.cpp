#include "mkindex/source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host_read.hpp"
#include "platform/iso_image.hpp"

namespace quarnex {

std::int64_t ReadSourceAt(const SourceFile& file, std::uint64_t offset, std::span<std::uint8_t> out) {
  if (file.OnImage()) return file.Image->Read(*file.Node, offset, out);
  const int fd = ::open(file.Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const std::int64_t done = ReadHostBytes(fd, offset, out);
  ::close(fd);
  return done;
}

bool ReadSourceFile(const SourceFile& file, std::string& out, std::size_t limit) {
  out.clear();
  std::vector<std::uint8_t> buf(1 << 16);
  if (!file.OnImage()) {
    const int fd = ::open(file.Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (out.size() < limit) {
      const ssize_t n = ::read(fd, buf.data(), std::min(buf.size(), limit - out.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return false;
      }
      if (n == 0) break;
      out.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
  }
  while (out.size() < limit) {
    const std::size_t want = std::min(buf.size(), limit - out.size());
    const std::int64_t n = ReadSourceAt(file, out.size(), std::span<std::uint8_t>(buf.data(), want));
    if (n < 0) return false;
    if (n == 0) break;
    out.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
  }
  // Short of its size: the file lies (partly) past the end of the image.
  return out.size() >= std::min<std::uint64_t>(limit, file.Node->size);
}

Status CopyToHost(const SourceFile& file, const std::filesystem::path& target, bool* writeFailed) {
  *writeFailed = false;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *writeFailed = true;
    return Status::Failed("cannot create " + target.string() + ": " + std::strerror(errno));
  }
  std::vector<std::uint8_t> buf(1 << 16);
  std::uint64_t at = 0;
  std::string problem;
  for (;;) {
    const std::int64_t n = ReadSourceAt(file, at, buf);
    if (n < 0) {
      problem = file.Path + " cannot be read";
      break;
    }
    if (n == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(n)) {
      const ssize_t w = ::write(fd, buf.data() + done, static_cast<std::size_t>(n) - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        problem = "cannot write " + target.string() + ": " + std::strerror(w < 0 ? errno : ENOSPC);
        *writeFailed = true;
        break;
      }
      done += static_cast<std::size_t>(w);
    }
    if (!problem.empty()) break;
    at += static_cast<std::uint64_t>(n);
  }
  if (::close(fd) != 0 && problem.empty()) {
    problem = "cannot write " + target.string() + ": " + std::strerror(errno);
    *writeFailed = true;
  }
  if (problem.empty() && file.OnImage() && at < file.Node->size) problem = file.Path + " lies past the end of the image";
  if (!problem.empty()) {
    ::unlink(target.c_str());
    return Status::Failed(problem);
  }
  return Status::Done();
}

}  // namespace quarnex
