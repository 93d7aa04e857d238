#include "platform/disc_index_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/host_environment.hpp"
#include "platform/host_read.hpp"

namespace quarnex {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kImagePrefix = 40960;

// FNV-1a, 64 bits: enough to tell a user's discs apart.
class Hash {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= bytes[i];
      value_ *= 1099511628211ULL;
    }
  }
  void Add(const std::string& text) { Add(text.data(), text.size() + 1); }
  void Add(std::uint64_t number) { Add(&number, sizeof number); }
  std::string Hex() const {
    static const char* const kDigits = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 0; i < 16; ++i) text[static_cast<std::size_t>(15 - i)] = kDigits[(value_ >> (4 * i)) & 15];
    return text;
  }

 private:
  std::uint64_t value_ = 14695981039346656037ULL;
};

std::uint64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(t.tv_nsec);
}

}  // namespace

fs::path DiscCacheRoot() { return XdgBaseFolder("XDG_CACHE_HOME", ".cache") / "quarnex" / "discs"; }

DosResult<std::string> DiscCacheId(const fs::path& disc) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(disc, ec).lexically_normal();
  struct stat st {};
  if (ec || ::stat(absolute.c_str(), &st) != 0) return DosError{kIoFileNotFound, disc.string() + ": cannot be read"};
  Hash hash;
  if (S_ISDIR(st.st_mode)) {
    hash.Add(std::string("folder"));
    std::string path = absolute.string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    hash.Add(path);
    std::vector<std::string> names;
    for (fs::directory_iterator it(absolute, ec), end; !ec && it != end; it.increment(ec)) {
      names.push_back(it->path().filename().string());
    }
    if (ec) return DosError{kIoDiskRead, disc.string() + ": cannot be read (" + ec.message() + ")"};
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      struct stat entry {};
      hash.Add(name);
      if (::lstat((absolute / name).c_str(), &entry) == 0) {
        hash.Add(static_cast<std::uint64_t>(entry.st_size));
        hash.Add(Nanoseconds(entry.st_mtim));
      }
    }
    return hash.Hex();
  }
  const int fd = ::open(absolute.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosError{kIoAccessDenied, disc.string() + ": cannot be read"};
  std::vector<std::uint8_t> prefix(kImagePrefix);
  const std::int64_t read = ReadHostBytes(fd, 0, prefix);
  const std::size_t got = read < 0 ? 0 : static_cast<std::size_t>(read);
  ::close(fd);
  hash.Add(std::string("image"));
  hash.Add(static_cast<std::uint64_t>(st.st_size));
  hash.Add(prefix.data(), got);
  return hash.Hex();
}

DosResult<fs::path> DiscCacheFolder(const fs::path& disc) {
  const auto id = DiscCacheId(disc);
  if (!id) return id.Error();
  return DiscCacheRoot() / *id;
}

std::optional<fs::path> CachedIndexOf(const fs::path& disc) {
  const auto folder = DiscCacheFolder(disc);
  if (!folder) return std::nullopt;
  std::error_code ec;
  // An index is moved into place only when complete: its folder is the mark.
  if (!fs::is_directory(*folder / "00INDEX", ec)) return std::nullopt;
  return *folder / "00INDEX";
}

}  // namespace quarnex
