#include "platform/iso_image.hpp"

#include <cdio/iso9660.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <unordered_set>
#include <system_error>

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kBlock = 2048;
constexpr std::uint64_t kFirstVolumeDescriptor = 16 * kBlock;
constexpr std::size_t kMaxDepth = 64;  // far beyond what a DOS path of 100 characters can name
constexpr std::size_t kRecordHeader = 33;

// libiso9660 reports damaged records on stderr; our own messages say what matters.
void QuietLog(cdio_log_level_t, const char*) {}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

bool ReadAll(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// "0CDINDEX.DAT;1" -> "0CDINDEX.DAT", "README.;1" -> "README".
std::string WithoutVersion(std::string name) {
  const std::size_t semi = name.rfind(';');
  if (semi != std::string::npos && semi + 1 < name.size() &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(semi) + 1, name.end(),
                  [](char c) { return c >= '0' && c <= '9'; })) {
    name.resize(semi);
  }
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  return name;
}

bool ByKey(const IsoNode& a, const IsoNode& b) { return a.key != b.key ? a.key < b.key : a.name < b.name; }

}  // namespace

class IsoTreeLoader {
 public:
  IsoTreeLoader(IsoImage& image, iso9660_t* iso) : image_(image), iso_(iso) {}

  bool Load(std::string* problem) {
    iso9660_stat_t* root = iso9660_ifs_stat(iso_, "/");
    if (root == nullptr) {
      *problem = "its root folder cannot be read";
      return false;
    }
    const std::uint64_t offset = static_cast<std::uint64_t>(static_cast<std::uint32_t>(root->lsn)) * kBlock;
    const std::uint32_t size = root->size;
    iso9660_stat_free(root);
    std::string why;
    if (!ExtentInImage(offset, size) || !RecordsSound(offset, size, &why)) {
      *problem = "its root folder is damaged" + (why.empty() ? std::string(" (it lies past the end of the image)") : " (" + why + ")");
      return false;
    }
    image_.root_.isDirectory = true;
    image_.root_.offset = offset;
    image_.root_.size = size;
    visited_.insert(offset);
    if (!LoadChildren(image_.root_, "/", "", 0)) {
      *problem = "its root folder cannot be read";
      return false;
    }
    return true;
  }

 private:
  bool ExtentInImage(std::uint64_t offset, std::uint64_t size) const {
    return offset <= image_.imageSize_ && size <= image_.imageSize_ - offset;
  }

  // The records of a directory extent, checked before libiso9660 decodes
  // them: each one inside its sector, its name inside the record.
  bool RecordsSound(std::uint64_t offset, std::uint32_t size, std::string* why) const {
    if (size == 0) {
      *why = "it has no records";
      return false;
    }
    const std::uint64_t sectors = (size + kBlock - 1) / kBlock;
    if (!ExtentInImage(offset, sectors * kBlock)) {
      *why = "it lies past the end of the image";
      return false;
    }
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(sectors * kBlock));
    if (!ReadAll(image_.fd_, offset, buf)) {
      *why = "it cannot be read";
      return false;
    }
    std::size_t pos = 0;
    while (pos < buf.size()) {
      const std::size_t sectorEnd = (pos / kBlock + 1) * kBlock;
      const std::size_t len = buf[pos];
      if (len == 0) {  // the rest of the sector is padding
        pos = sectorEnd;
        continue;
      }
      const std::size_t nameLen = pos + 32 < buf.size() ? buf[pos + 32] : 0;
      if (len < kRecordHeader + 1 || pos + len > sectorEnd || kRecordHeader + nameLen > len) {
        *why = "a record at byte " + std::to_string(pos) + " is damaged";
        return false;
      }
      pos += len;
    }
    return true;
  }

  // Reads the directory at `isoPath` (the names libiso9660 knows) into dir.
  bool LoadChildren(IsoNode& dir, const std::string& isoPath, const std::string& shownPath, std::size_t depth) {
    CdioList_t* list = iso9660_ifs_readdir(iso_, isoPath.c_str());
    if (list == nullptr) return false;
    std::unordered_set<std::string_view> rawNames;  // views of the list's names, freed at the end
    struct Pending {
      std::size_t index;
      std::string isoPath;
    };
    std::vector<Pending> subfolders;
    for (CdioListNode_t* n = _cdio_list_begin(list); n != nullptr; n = _cdio_list_node_next(n)) {
      const auto* st = static_cast<const iso9660_stat_t*>(_cdio_list_node_data(n));
      const std::string_view raw = st->filename;
      if (raw.empty() || raw == "." || raw == "..") continue;
      const bool rock = st->rr.b3_rock == yep;
      const std::string name = rock ? std::string(raw) : WithoutVersion(std::string(raw));
      const std::string shown = shownPath + "/" + name;
      if (rock && S_ISLNK(st->rr.st_mode)) {  // links are not followed on an image
        image_.problems_.push_back(shown + ": symbolic link; links are not followed on an image");
        continue;
      }
      // A path lookup finds the first record of a name; a second one could
      // not be reached.
      if (!rawNames.insert(raw).second) {
        image_.problems_.push_back(shown + ": a second entry of the same name; left out");
        continue;
      }
      IsoNode node;
      node.name = name;
      node.key = Upper(name);
      node.isDirectory = st->type == iso9660_stat_s::_STAT_DIR;
      node.offset = static_cast<std::uint64_t>(static_cast<std::uint32_t>(st->lsn)) * kBlock;
      node.size = st->size;
      // libiso9660 gives the recording time as local time with its offset;
      // mktime would consult the time zone for each of 65,535 files.
      std::tm tm = st->tm;
      node.modified = ::timegm(&tm) - tm.tm_gmtoff;
      if (node.isDirectory) {
        std::string why;
        if (depth + 1 >= kMaxDepth) {
          image_.problems_.push_back(shown + ": folders nested too deep; left out");
          continue;
        }
        if (!visited_.insert(node.offset).second) {
          image_.problems_.push_back(shown + ": folder already listed elsewhere (a loop); left out");
          continue;
        }
        if (!RecordsSound(node.offset, node.size, &why)) {
          image_.problems_.push_back(shown + ": folder is damaged (" + why + "); left out");
          continue;
        }
        subfolders.push_back({dir.children.size(), isoPath + std::string(raw) + "/"});
      }
      dir.children.push_back(std::move(node));
    }
    iso9660_filelist_free(list);
    for (const auto& sub : subfolders) {
      IsoNode& child = dir.children[sub.index];
      if (!LoadChildren(child, sub.isoPath, shownPath + "/" + child.name, depth + 1)) {
        image_.problems_.push_back(shownPath + "/" + child.name + ": folder cannot be read; shown empty");
      }
    }
    // Directory records are stored in name order, so this is mostly a check.
    if (!std::is_sorted(dir.children.begin(), dir.children.end(), ByKey))
      std::sort(dir.children.begin(), dir.children.end(), ByKey);
    return true;
  }

  IsoImage& image_;
  iso9660_t* iso_;
  std::set<std::uint64_t> visited_;
};

IsoImage::~IsoImage() {
  if (fd_ >= 0) ::close(fd_);
}

bool IsoImage::LooksLikeImage(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::uint8_t id[6] = {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, kFirstVolumeDescriptor, id) &&
                  std::memcmp(id + 1, "CD001", 5) == 0;
  ::close(fd);
  return ok;
}

std::shared_ptr<const IsoImage> IsoImage::Open(const fs::path& file, std::string* problem) {
  std::string local;
  std::string& why = problem != nullptr ? *problem : local;
  std::shared_ptr<IsoImage> image(new IsoImage);
  image->file_ = file;
  image->fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (image->fd_ < 0) {
    why = file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(image->fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = file.string() + ": not a disc image file";
    return nullptr;
  }
  image->imageSize_ = static_cast<std::uint64_t>(st.st_size);
  if (!LooksLikeImage(file)) {
    why = file.string() + ": is neither a folder nor an ISO 9660 image (no volume descriptor at sector 16)";
    return nullptr;
  }
  static const bool quiet = [] {
    cdio_log_set_handler(QuietLog);
    return true;
  }();
  (void)quiet;
  iso9660_t* iso = iso9660_open_ext(file.c_str(), ISO_EXTENSION_ALL);
  if (iso == nullptr) {
    why = file.string() + ": not a readable ISO 9660 image (its volume descriptors are damaged)";
    return nullptr;
  }
  IsoTreeLoader loader(*image, iso);
  std::string what;
  const bool loaded = loader.Load(&what);
  iso9660_close(iso);
  if (!loaded) {
    why = file.string() + ": " + what;
    return nullptr;
  }
  return image;
}

const IsoNode* IsoImage::Find(const IsoNode& dir, std::string_view name) {
  if (!dir.isDirectory) return nullptr;
  IsoNode probe;
  probe.key = Upper(name);
  auto it = std::lower_bound(dir.children.begin(), dir.children.end(), probe,
                             [](const IsoNode& a, const IsoNode& b) { return a.key < b.key; });
  const IsoNode* first = nullptr;
  for (; it != dir.children.end() && it->key == probe.key; ++it) {
    if (it->name == name) return &*it;
    if (first == nullptr) first = &*it;  // the children are in byte order within a key
  }
  return first;
}

const IsoNode* IsoImage::Lookup(const std::vector<std::string>& components) const {
  const IsoNode* node = &root_;
  for (const auto& c : components) {
    node = Find(*node, c);
    if (node == nullptr) return nullptr;
  }
  return node;
}

std::int64_t IsoImage::Read(const IsoNode& file, std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (file.isDirectory) return -1;
  if (offset >= file.size || file.offset >= imageSize_) return 0;
  std::uint64_t want = std::min<std::uint64_t>(out.size(), file.size - offset);
  const std::uint64_t at = file.offset + offset;
  if (at >= imageSize_) return 0;
  want = std::min(want, imageSize_ - at);
  std::size_t done = 0;
  while (done < want) {
    const ssize_t n = ::pread(fd_, out.data() + done, static_cast<std::size_t>(want) - done, static_cast<off_t>(at + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

int IsoImage::DuplicateDescriptor() const { return ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

namespace {

Status ExtractInto(const IsoImage& image, const IsoNode& dir, const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Status::Failed(folder.string() + ": " + ec.message());
  std::vector<std::uint8_t> buf(1 << 16);
  for (const IsoNode& child : dir.children) {
    if (child.name.find('/') != std::string::npos || child.name == "." || child.name == "..") continue;
    const fs::path target = folder / child.name;
    if (child.isDirectory) {
      if (Status s = ExtractInto(image, child, target); !s.Ok()) return s;
      continue;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Failed(target.string() + ": " + std::strerror(errno));
    std::uint64_t at = 0;
    while (at < child.size) {
      const std::int64_t n = image.Read(child, at, buf);
      if (n <= 0 || ::write(fd, buf.data(), static_cast<std::size_t>(n)) != n) {
        ::close(fd);
        return Status::Failed(image.File().string() + ": " + child.name + " cannot be read from the image");
      }
      at += static_cast<std::uint64_t>(n);
    }
    const struct timespec times[2] = {{child.modified, 0}, {child.modified, 0}};
    ::futimens(fd, times);
    if (::close(fd) != 0) return Status::Failed(target.string() + ": " + std::strerror(errno));
  }
  return Status::Done();
}

}  // namespace

Status ExtractImage(const IsoImage& image, const fs::path& folder) { return ExtractInto(image, image.Root(), folder); }

}  // namespace quarnex
