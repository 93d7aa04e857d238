#include "platform/iso_image.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <system_error>

#include "platform/iso_directory_record.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kBlock = kIsoBlock;
constexpr std::uint64_t kFirstVolumeDescriptor = 16 * kBlock;
constexpr int kMaxVolumeDescriptors = 64;
constexpr std::size_t kMaxDepth = 64;  // far beyond what a DOS path of 100 characters can name
constexpr std::size_t kRootRecordAt = 156;  // in a volume descriptor

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

bool ByKey(const IsoNode& a, const IsoNode& b) { return a.key < b.key; }

// A Joliet volume: a supplementary descriptor with a UCS-2 escape sequence.
bool IsJoliet(std::span<const std::uint8_t> vd) {
  return vd[0] == 2 && vd[88] == '%' && vd[89] == '/' && (vd[90] == '@' || vd[90] == 'C' || vd[90] == 'E');
}

enum class Names { Iso, Joliet, RockRidge };

}  // namespace

class IsoTreeLoader {
 public:
  explicit IsoTreeLoader(IsoImage& image) : image_(image), sectors_(*image.sectors_) {}

  bool Load(std::string* problem) {
    std::vector<std::uint8_t> primary, joliet;
    std::vector<std::uint8_t> vd(kBlock);
    for (int i = 0; i < kMaxVolumeDescriptors; ++i) {
      if (!sectors_.ReadExactly(kFirstVolumeDescriptor + static_cast<std::uint64_t>(i) * kBlock, vd)) break;
      if (std::memcmp(vd.data() + 1, "CD001", 5) != 0 || vd[0] == 255) break;
      if (vd[0] == 1 && primary.empty()) primary = vd;
      if (IsJoliet(vd) && joliet.empty()) joliet = vd;
    }
    if (primary.empty()) {
      *problem = "not a readable ISO 9660 image (its volume descriptors are damaged)";
      return false;
    }
    IsoRecord root;
    std::vector<std::uint8_t> rootBytes;
    std::string why;
    if (!RootOf(primary, &root, &rootBytes, &why)) {
      *problem = "its root folder is damaged (" + why + ")";
      return false;
    }
    // Rock Ridge starts in the root's "." record; its names are the host's
    // names in full. Joliet's come next; the ISO names last.
    IsoRecord self;
    std::size_t length = 0;
    if (DecodeRecord(rootBytes, 0, &self, &length) == RecordKind::Record && self.SelfOrParent() &&
        StartsSharingProtocol(self, &skip_)) {
      names_ = Names::RockRidge;
    } else if (!joliet.empty()) {
      IsoRecord jroot;
      std::vector<std::uint8_t> jbytes;
      if (RootOf(joliet, &jroot, &jbytes, &why)) {
        names_ = Names::Joliet;
        root = jroot;
        rootBytes = std::move(jbytes);
      }
    }
    image_.root_.isDirectory = true;
    image_.root_.offset = std::uint64_t{root.extent} * kBlock;
    image_.root_.size = root.size;
    image_.root_.modified = root.recorded;
    visited_.insert(image_.root_.offset);
    LoadChildren(image_.root_, rootBytes, "", 0);
    return true;
  }

 private:
  bool RootOf(std::span<const std::uint8_t> vd, IsoRecord* root, std::vector<std::uint8_t>* bytes, std::string* why) {
    std::size_t length = 0;
    if (DecodeRecord(vd, kRootRecordAt, root, &length) != RecordKind::Record || !root->IsDirectory()) {
      *why = "its record is damaged";
      return false;
    }
    return ReadDirectory(*root, bytes, why);
  }

  // The sectors of a directory extent, after checking that they lie in the
  // image and that every record in them fits its sector.
  bool ReadDirectory(const IsoRecord& dir, std::vector<std::uint8_t>* bytes, std::string* why) const {
    if (dir.size == 0) {
      *why = "it has no records";
      return false;
    }
    const std::uint64_t offset = std::uint64_t{dir.extent} * kBlock;
    const std::uint64_t sectors = (std::uint64_t{dir.size} + kBlock - 1) / kBlock;
    const std::uint64_t imageSize = sectors_.Size();
    if (offset > imageSize || sectors * kBlock > imageSize - offset) {
      *why = "it lies past the end of the image";
      return false;
    }
    bytes->resize(static_cast<std::size_t>(sectors * kBlock));
    if (!sectors_.ReadExactly(offset, *bytes)) {
      *why = "it cannot be read";
      return false;
    }
    IsoRecord record;
    std::size_t pos = 0, length = 0;
    while (pos < bytes->size()) {
      switch (DecodeRecord(*bytes, pos, &record, &length)) {
        case RecordKind::SectorPadding:
          pos = (pos / kBlock + 1) * kBlock;
          break;
        case RecordKind::Damaged:
          *why = "a record at byte " + std::to_string(pos) + " is damaged";
          return false;
        case RecordKind::Record:
          pos += length;
          break;
      }
    }
    return true;
  }

  std::string NameOf(const IsoRecord& record, bool* leaveOut) const {
    *leaveOut = false;
    if (names_ == Names::RockRidge) {
      const RockRidgeInfo rr = ReadRockRidge(record, sectors_, skip_);
      // Links are not followed on an image; a relocated folder is listed where its CL entry stands.
      if (rr.symbolicLink || rr.relocated) *leaveOut = true;
      if (rr.hasName) return rr.name;
    }
    if (names_ == Names::Joliet) return WithoutVersion(JolietName(record.id));
    return WithoutVersion(IsoName(record.id));
  }

  struct Candidate {
    IsoNode node;
    std::vector<std::uint8_t> listing;  // a folder's records, read and checked
  };

  // The records of one directory (its extent's bytes, checked) into dir.
  void LoadChildren(IsoNode& dir, std::span<const std::uint8_t> bytes, const std::string& shownPath, std::size_t depth) {
    std::vector<Candidate> candidates;
    IsoRecord record;
    std::size_t pos = 0, length = 0;
    Candidate* growing = nullptr;  // a file whose record said more extents follow
    std::span<const std::uint8_t> growingId;
    while (pos < bytes.size()) {
      const RecordKind kind = DecodeRecord(bytes, pos, &record, &length);
      if (kind != RecordKind::Record) {  // damage was refused before; this is padding
        pos = (pos / kBlock + 1) * kBlock;
        continue;
      }
      pos += length;
      if (record.SelfOrParent() || record.Associated()) continue;
      const std::uint64_t offset = std::uint64_t{record.extent} * kBlock;
      if (growing != nullptr) {
        // The next extent of a file is the next record, of the same name.
        if (!record.IsDirectory() && std::equal(record.id.begin(), record.id.end(), growingId.begin(), growingId.end())) {
          growing->node.extents.push_back({offset, record.size});
          growing->node.size += record.size;
          if (!record.MoreExtents()) growing = nullptr;
          continue;
        }
        image_.problems_.push_back(shownPath + "/" + growing->node.name +
                                   ": the record of its last extent is missing; shown as far as it goes");
        growing = nullptr;
      }
      bool leaveOut = false;
      std::string name = NameOf(record, &leaveOut);
      if (leaveOut || name.empty() || name == "." || name == "..") continue;
      Candidate c;
      c.node.name = std::move(name);
      c.node.isDirectory = record.IsDirectory();
      c.node.offset = offset;
      c.node.size = record.size;
      c.node.modified = record.recorded;
      if (c.node.isDirectory) {
        const std::string shown = shownPath + "/" + c.node.name;
        std::string why;
        if (depth + 1 >= kMaxDepth) {
          image_.problems_.push_back(shown + ": folders nested too deep; left out");
          continue;
        }
        if (!visited_.insert(offset).second) {
          image_.problems_.push_back(shown + ": folder already listed elsewhere (a loop); left out");
          continue;
        }
        if (!ReadDirectory(record, &c.listing, &why)) {
          image_.problems_.push_back(shown + ": folder is damaged (" + why + "); left out");
          continue;
        }
      } else if (record.MoreExtents()) {
        c.node.extents.push_back({offset, record.size});
      }
      candidates.push_back(std::move(c));
      if (!candidates.back().node.isDirectory && record.MoreExtents()) {
        growing = &candidates.back();
        growingId = record.id;
      }
    }
    if (growing != nullptr) {
      image_.problems_.push_back(shownPath + "/" + growing->node.name +
                                 ": the record of its last extent is missing; shown as far as it goes");
    }
    for (Candidate& c : candidates) c.node.key = Upper(c.node.name);
    // Records are in name order, so this is mostly a check; a stable sort
    // keeps the first of a name first.
    if (!std::is_sorted(candidates.begin(), candidates.end(),
                        [](const Candidate& a, const Candidate& b) { return ByKey(a.node, b.node); })) {
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const Candidate& a, const Candidate& b) { return ByKey(a.node, b.node); });
    }
    dir.children.reserve(candidates.size());
    std::vector<std::size_t> folders;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      IsoNode& node = candidates[i].node;
      if (!dir.children.empty() && dir.children.back().key == node.key) {
        const IsoNode& kept = dir.children.back();
        image_.problems_.push_back(shownPath + "/" + node.name +
                                   (kept.name == node.name ? ": a second entry of the same name; left out"
                                                           : ": the same name as " + kept.name +
                                                                 " in another letter case; left out"));
        continue;
      }
      if (node.isDirectory) folders.push_back(i);
      dir.children.push_back(std::move(node));
    }
    // The kept folders, in the order they now stand among the children.
    std::size_t next = 0;
    for (IsoNode& node : dir.children) {
      if (!node.isDirectory) continue;
      const std::vector<std::uint8_t> listing = std::move(candidates[folders[next++]].listing);
      LoadChildren(node, listing, shownPath + "/" + node.name, depth + 1);
    }
  }

  IsoImage& image_;
  const ImageSectors& sectors_;
  Names names_ = Names::Iso;
  std::size_t skip_ = 0;
  std::unordered_set<std::uint64_t> visited_;
};

bool IsoImage::LooksLikeImage(const fs::path& file) {
  std::string problem;
  const auto sectors = ImageSectors::Open(file, &problem);
  std::uint8_t id[6] = {};
  return sectors && sectors->ReadExactly(kFirstVolumeDescriptor, id) && std::memcmp(id + 1, "CD001", 5) == 0;
}

std::shared_ptr<const IsoImage> IsoImage::Open(const fs::path& file, std::string* problem) {
  std::string local;
  std::string& why = problem != nullptr ? *problem : local;
  std::shared_ptr<IsoImage> image(new IsoImage);
  image->file_ = file;
  image->sectors_ = ImageSectors::Open(file, &why);
  if (!image->sectors_) return nullptr;
  image->imageSize_ = image->sectors_->Size();
  std::uint8_t id[6] = {};
  if (!image->sectors_->ReadExactly(kFirstVolumeDescriptor, id) || std::memcmp(id + 1, "CD001", 5) != 0) {
    why = file.string() + ": is neither a folder nor an ISO 9660 image (no volume descriptor at sector 16)";
    return nullptr;
  }
  IsoTreeLoader loader(*image);
  std::string what;
  if (!loader.Load(&what)) {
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
  const IsoExtent single{file.offset, file.size};
  const std::span<const IsoExtent> extents =
      file.extents.empty() ? std::span<const IsoExtent>(&single, 1) : std::span<const IsoExtent>(file.extents);
  std::uint64_t done = 0;
  std::uint64_t skip = offset;  // bytes of the file before the extent at hand
  for (const IsoExtent& e : extents) {
    if (done == out.size()) break;
    if (skip >= e.size) {
      skip -= e.size;
      continue;
    }
    const std::uint64_t at = e.offset + skip;
    if (e.offset >= imageSize_ || at >= imageSize_) break;  // the image ends before this part of the file
    const std::uint64_t want = std::min({out.size() - done, e.size - skip, imageSize_ - at});
    const std::int64_t n = sectors_->Read(at, out.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(want)));
    if (n < 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
    done += static_cast<std::uint64_t>(n);
    if (static_cast<std::uint64_t>(n) < want) break;
    skip = 0;
  }
  return static_cast<std::int64_t>(done);
}

int IsoImage::DuplicateDescriptor() const { return ::fcntl(sectors_->Descriptor(), F_DUPFD_CLOEXEC, 0); }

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
