#include "mkindex/index_ownership.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "common/index_files.hpp"
#include "common/text.hpp"

namespace quarnex {

namespace fs = std::filesystem;

namespace {

constexpr const char* kListTitle = "mkindex index files";

// FNV-1a, 64 bits: enough to tell a file that was changed from the one written.
struct Checksum {
  std::uint64_t value = 14695981039346656037ull;
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      value ^= static_cast<unsigned char>(c);
      value *= 1099511628211ull;
    }
  }
};

std::string Hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

struct ListedFile {
  std::uint64_t size = 0;
  std::string checksum;
};

// The list's entries; nothing when the text is no list of ours.
std::optional<std::map<std::string, ListedFile>> ParseList(const std::string& text) {
  std::map<std::string, ListedFile> files;
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) return std::nullopt;
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      if (line != kListTitle) return std::nullopt;
      first = false;
      continue;
    }
    char name[64] = {};
    unsigned long long size = 0;
    char sum[32] = {};
    if (line.size() > 100 || std::sscanf(line.c_str(), "%63s %llu %31s", name, &size, sum) != 3) return std::nullopt;
    files[UpperCase(name)] = ListedFile{size, sum};
  }
  if (first) return std::nullopt;
  return files;
}

// Size and checksum of a regular file (links are not followed).
std::optional<ListedFile> Measure(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Checksum sum;
  ListedFile got;
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    sum.Add(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    got.size += static_cast<std::uint64_t>(n);
  }
  ::close(fd);
  got.checksum = Hex(sum.value);
  return got;
}

bool ReadSmallFile(const fs::path& file, std::string& out) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (1 << 16);
  out.clear();
  char buf[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

const char kWayOut[] = "\nmove it away or remove it to index here, or write the index elsewhere with --out DIR";

Status InTheWay(const std::string& what) { return Status::Failed(what + kWayOut); }

std::vector<std::string> EntriesOf(const fs::path& folder, std::error_code& ec) {
  std::vector<std::string> names;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

}  // namespace

std::string IndexListText(const std::map<std::string, std::string>& files) {
  std::string text = std::string(kListTitle) + "\r\n";
  for (const auto& [name, bytes] : files) {
    Checksum sum;
    sum.Add(bytes);
    text += name + " " + std::to_string(bytes.size()) + " " + Hex(sum.value) + "\r\n";
  }
  return text;
}

Status CheckIndexPlace(const fs::path& discRoot) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (const std::string& name : EntriesOf(discRoot, ec)) {
    if (UpperCase(name) == kIndexFolderName) found.push_back(discRoot / name);
  }
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return Status::Done();
    return Status::Failed("cannot read folder " + discRoot.string() + ": " + ec.message());
  }
  if (found.empty()) return Status::Done();
  if (found.size() > 1)
    return InTheWay(found[0].string() + " and " + found[1].string() + " both stand where the index goes");
  const fs::path& folder = found[0];
  struct stat st{};
  if (::lstat(folder.c_str(), &st) != 0) return Status::Failed("cannot read " + folder.string() + ": " + std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return InTheWay(folder.string() + " is a symbolic link, not an index folder that mkindex wrote");
  if (!S_ISDIR(st.st_mode)) return InTheWay(folder.string() + " is a file, not an index folder that mkindex wrote");
  const std::vector<std::string> entries = EntriesOf(folder, ec);
  if (ec) return Status::Failed("cannot read folder " + folder.string() + ": " + ec.message());
  if (entries.empty()) return Status::Done();
  std::optional<std::map<std::string, ListedFile>> listed;
  std::string text;
  for (const std::string& name : entries) {
    if (UpperCase(name) == kIndexListName && ReadSmallFile(folder / name, text)) listed = ParseList(text);
  }
  if (!listed) {
    return InTheWay(folder.string() + " holds files that mkindex did not write (" + (folder / entries.front()).string() +
                    (entries.size() > 1 ? " and " + std::to_string(entries.size() - 1) + " more" : "") + ")");
  }
  for (const std::string& name : entries) {
    if (UpperCase(name) == kIndexListName) continue;
    const auto it = listed->find(UpperCase(name));
    if (it == listed->end()) return InTheWay((folder / name).string() + " is no file of the index that mkindex wrote");
    const auto now = Measure(folder / name);
    if (!now || now->size != it->second.size || now->checksum != it->second.checksum)
      return InTheWay((folder / name).string() + " was changed after mkindex wrote it");
  }
  return Status::Done();
}

void RemoveOwnIndexFolder(const fs::path& folder) {
  std::error_code ec;
  const std::vector<std::string> entries = EntriesOf(folder, ec);
  std::string text;
  std::optional<std::map<std::string, ListedFile>> listed;
  for (const std::string& name : entries) {
    if (UpperCase(name) == kIndexListName && ReadSmallFile(folder / name, text)) listed = ParseList(text);
  }
  std::set<std::string> ours = {kIndexListName};
  if (listed) {
    for (const auto& [name, file] : *listed) ours.insert(UpperCase(name));
  } else {
    // A run stopped before its list was written: only the index file names.
    for (const char* name : {kDirTableName, kSortIndexName, kFileTableName, kHyperIndexName, kHyperCacheName,
                             kGroupFileName, kDescriptionsName})
      ours.insert(name);
  }
  for (const std::string& name : entries) {
    if (ours.count(UpperCase(name)) != 0) ::unlink((folder / name).c_str());
  }
  ::rmdir(folder.c_str());
}

}  // namespace quarnex
