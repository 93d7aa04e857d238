#include "cli/host_terms.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/cp437.hpp"
#include "common/text.hpp"
#include "platform/drive_map.hpp"

namespace quarnex::cli {
namespace fs = std::filesystem;

std::string HostErrorText(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case ENOTDIR: return "no such file (a part of the path is not a folder)";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a directory";
    case EROFS: return "read-only file system";
    case ELOOP: return "too many levels of symbolic links";
    case ENAMETOOLONG: return "file name too long";
    case ENOSPC: return "no space left on the disk";
    case EDQUOT: return "disk quota exceeded";
    case EFBIG: return "file too large (over the largest file size allowed here)";
    default: return std::strerror(error);
  }
}

std::string ReadProblem(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return HostErrorText(errno);
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return HostErrorText(errno);
  ::close(fd);
  return "";
}

std::string WriteProblem(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (::access(file.c_str(), W_OK) != 0) return HostErrorText(errno);
    return "";
  }
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &st) != 0) return "no such folder: " + folder.string();
  if (!S_ISDIR(st.st_mode)) return "not a folder: " + folder.string();
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "permission denied (in " + folder.string() + ")";
  return "";
}

std::string FolderProblem(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno == ENOENT ? "no such file or directory" : HostErrorText(errno);
  if (!S_ISDIR(st.st_mode)) return "is not a directory";
  if (::access(folder.c_str(), R_OK | X_OK) != 0) return HostErrorText(errno);
  return "";
}

std::string HostPathText(const DosSystem& dos, const std::string& dosPath) {
  const auto host = dos.DescribeHostPath(dosPath);
  return host ? host->string() : dosPath;
}

std::string OwnLine(const std::string& text) { return "quarnex-cli: " + Printable(text, NonAsciiBytes::Keep); }

std::string TerminalText(std::string_view cp437) {
  // Most lines of a listing are plain ASCII, which code page 437 and UTF-8
  // share and which needs no escape: such a line is printed as it is.
  const bool plain = std::all_of(cp437.begin(), cp437.end(), [](char c) { return c >= 32 && c < 127; });
  if (plain) return std::string(cp437);
  return Printable(Cp437ToUtf8(cp437), NonAsciiBytes::Keep);
}

}  // namespace quarnex::cli
