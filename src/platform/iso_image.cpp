#include "platform/iso_image.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "common/dos_alias.hpp"
#include "common/text.hpp"
#include "platform/iso_directory_record.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kBlock = kIsoBlock;
constexpr std::uint64_t kFirstVolumeDescriptor = 16 * kBlock;
constexpr int kMaxVolumeDescriptors = 64;
constexpr std::size_t kMaxDepth = 64;  // far beyond what a DOS path of 100 characters can name
constexpr std::size_t kRootRecordAt = 156;  // in a volume descriptor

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

  // Finds the volume's root and reads its extent; the root is listed when first asked for.
  DosStatus Start() {
    std::vector<std::uint8_t> primary, joliet;
    std::vector<std::uint8_t> vd(kBlock);
    for (int i = 0; i < kMaxVolumeDescriptors; ++i) {
      if (!sectors_.ReadExactly(kFirstVolumeDescriptor + static_cast<std::uint64_t>(i) * kBlock, vd)) break;
      if (std::memcmp(vd.data() + 1, "CD001", 5) != 0 || vd[0] == 255) break;
      if (vd[0] == 1 && primary.empty()) primary = vd;
      if (IsJoliet(vd) && joliet.empty()) joliet = vd;
    }
    if (primary.empty()) return DosError{kIoDiskRead, "not a readable ISO 9660 image (its volume descriptors are damaged)"};
    IsoNode& root = image_.root_;
    IsoRecord record;
    if (const DosStatus read = RootOf(primary, &record, &root); !read) {
      return DosError{read.Code(), "its root folder is damaged (" + read.Message() + ")"};
    }
    // Rock Ridge starts in the root's "." record; its names are the host's
    // names in full. Joliet's come next; the ISO names last.
    IsoRecord self;
    std::size_t length = 0;
    if (DecodeRecord(ListingOf(root), 0, &self, &length) == RecordKind::Record && self.SelfOrParent() &&
        StartsSharingProtocol(self, &skip_)) {
      names_ = Names::RockRidge;
    } else if (!joliet.empty()) {
      IsoRecord jrecord;
      IsoNode jroot;
      if (RootOf(joliet, &jrecord, &jroot)) {
        names_ = Names::Joliet;
        record = jrecord;
        root.listing_ = std::move(jroot.listing_);
        root.listingSize_ = jroot.listingSize_;
        root.listingRecords_ = jroot.listingRecords_;
      }
    }
    root.isDirectory = true;
    root.offset = std::uint64_t{record.extent} * kBlock;
    root.size = record.size;
    root.modified = record.recorded;
    visited_.insert(root.offset);
    return {};
  }

  // Decodes the folder's records (read and checked when its parent was
  // listed) into its children, reading and checking the extents of the
  // folders among them. Called once per folder, under the image's lock.
  void List(IsoNode& dir) {
    std::vector<std::string> problems;
    ListChildren(dir, ShownPath(dir), problems);
    dir.listing_.reset();
    dir.listingSize_ = 0;
    dir.listingRecords_ = 0;
    if (!problems.empty()) problemsOf_.emplace(&dir, std::move(problems));
    dir.listed_.value.store(true, std::memory_order_release);
  }

  // Lists every folder under dir not yet listed, from dir down.
  void ListAll(IsoNode& dir) {
    if (!dir.listed_.value.load(std::memory_order_relaxed)) List(dir);
    for (IsoNode& child : dir.children_) {
      if (child.isDirectory) ListAll(child);
    }
  }

  // The problems of every folder from dir down, in the order the tree is walked.
  void CollectProblems(const IsoNode& dir, std::vector<std::string>& out) const {
    if (const auto it = problemsOf_.find(&dir); it != problemsOf_.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
    }
    for (const IsoNode& child : dir.children_) {
      if (child.isDirectory) CollectProblems(child, out);
    }
  }

 private:
  static std::span<const std::uint8_t> ListingOf(const IsoNode& dir) { return {dir.listing_.get(), dir.listingSize_}; }

  static std::string ShownPath(const IsoNode& dir) {
    std::vector<const IsoNode*> chain;
    for (const IsoNode* at = &dir; at->parent_ != nullptr; at = at->parent_) chain.push_back(at);
    std::string shown;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) shown += "/" + (*it)->name;
    return shown;
  }

  DosStatus RootOf(std::span<const std::uint8_t> vd, IsoRecord* root, IsoNode* into) {
    std::size_t length = 0;
    if (DecodeRecord(vd, kRootRecordAt, root, &length) != RecordKind::Record || !root->IsDirectory()) {
      return DosError{kIoDiskRead, "its record is damaged"};
    }
    return ReadDirectory(*root, into);
  }

  // The sectors of a directory extent into the folder's listing, after
  // checking that they lie in the image and that every record in them fits
  // its sector; the error says what is wrong with them.
  DosStatus ReadDirectory(const IsoRecord& dir, IsoNode* into) {
    if (dir.size == 0) return DosError{kIoDiskRead, "it has no records"};
    const std::uint64_t offset = std::uint64_t{dir.extent} * kBlock;
    const std::uint64_t sectors = (std::uint64_t{dir.size} + kBlock - 1) / kBlock;
    const std::uint64_t imageSize = sectors_.Size();
    if (offset > imageSize || sectors * kBlock > imageSize - offset) {
      return DosError{kIoDiskRead, "it lies past the end of the image"};
    }
    const std::size_t size = static_cast<std::size_t>(sectors * kBlock);
    // Not zero-filled first: every byte is read into.
    std::unique_ptr<std::uint8_t[]> listing(new std::uint8_t[size]);
    const std::span<std::uint8_t> bytes(listing.get(), size);
    if (!sectors_.ReadExactly(offset, bytes)) return DosError{kIoDiskRead, "it cannot be read"};
    std::size_t pos = 0, length = 0, records = 0;
    while (pos < bytes.size()) {
      switch (CheckRecord(bytes, pos, &length)) {
        case RecordKind::SectorPadding:
          pos = (pos / kBlock + 1) * kBlock;
          break;
        case RecordKind::Damaged:
          return DosError{kIoDiskRead, "a record at byte " + std::to_string(pos) + " is damaged"};
        case RecordKind::Record:
          pos += length;
          ++records;
          break;
      }
    }
    into->listing_ = std::move(listing);
    into->listingSize_ = size;
    into->listingRecords_ = records;
    return {};
  }

  std::string NameOf(const IsoRecord& record, bool* leaveOut, bool* link) const {
    *leaveOut = false;
    *link = false;
    if (names_ == Names::RockRidge) {
      const RockRidgeInfo rr = ReadRockRidge(record, sectors_, skip_);
      // Links are not followed on an image. A folder that other mastering
      // tools moved out of a deep path stays where they put it (under
      // rr_moved, its RE entry notwithstanding), so its files are there; the
      // empty stand-in at its old place is left out.
      *link = rr.symbolicLink;
      if (rr.symbolicLink || rr.childLink) *leaveOut = true;
      if (rr.hasName) return rr.name;
    }
    if (names_ == Names::Joliet) return WithoutVersion(JolietName(record.id));
    return WithoutVersion(IsoName(record.id));
  }

  static void ReportLastExtentMissing(const std::string& shownPath, const IsoNode& file,
                                      std::vector<std::string>& problems) {
    problems.push_back(shownPath + "/" + file.name + ": the record of its last extent is missing; shown as far as it goes");
  }

  // The records of one directory (its extent's bytes, checked) into dir.
  void ListChildren(IsoNode& dir, const std::string& shownPath, std::vector<std::string>& problems) {
    const std::span<const std::uint8_t> bytes = ListingOf(dir);
    IsoRecord record;
    std::size_t length = 0;
    std::vector<IsoNode>& children = dir.children_;
    children.reserve(dir.listingRecords_);
    std::size_t growing = SIZE_MAX;  // a file whose record said more extents follow
    std::span<const std::uint8_t> growingId;
    for (std::size_t pos = 0; pos < bytes.size();) {
      if (DecodeRecord(bytes, pos, &record, &length) != RecordKind::Record) {  // damage was refused before
        pos = (pos / kBlock + 1) * kBlock;
        continue;
      }
      pos += length;
      if (record.SelfOrParent() || record.Associated()) continue;
      const std::uint64_t offset = std::uint64_t{record.extent} * kBlock;
      if (growing != SIZE_MAX) {
        // The next extent of a file is the next record, of the same name.
        if (!record.IsDirectory() && std::equal(record.id.begin(), record.id.end(), growingId.begin(), growingId.end())) {
          IsoNode& file = children[growing];
          file.extents.push_back({offset, record.size});
          file.size += record.size;
          if (!record.MoreExtents()) growing = SIZE_MAX;
          continue;
        }
        ReportLastExtentMissing(shownPath, children[growing], problems);
        growing = SIZE_MAX;
      }
      bool leaveOut = false, link = false;
      std::string name = NameOf(record, &leaveOut, &link);
      if (link && !name.empty()) {
        problems.push_back(shownPath + "/" + name + ": symbolic link; links are not followed on an image");
      }
      if (leaveOut || name.empty() || name == "." || name == "..") continue;
      IsoNode folder;
      if (record.IsDirectory()) {
        const std::string shown = shownPath + "/" + name;
        if (dir.depth_ + 1 >= kMaxDepth) {
          problems.push_back(shown + ": folders nested too deep; left out");
          continue;
        }
        if (!visited_.insert(offset).second) {
          problems.push_back(shown + ": folder already listed elsewhere (a loop); left out");
          continue;
        }
        if (const DosStatus read = ReadDirectory(record, &folder); !read) {
          problems.push_back(shown + ": folder is damaged (" + read.Message() + "); left out");
          continue;
        }
      }
      IsoNode& node = children.emplace_back(std::move(folder));
      node.key = UpperCase(name);
      node.name = std::move(name);
      node.isDirectory = record.IsDirectory();
      node.offset = offset;
      node.size = record.size;
      node.modified = record.recorded;
      if (!node.isDirectory && record.MoreExtents()) {
        node.extents.push_back({offset, record.size});
        growing = children.size() - 1;
        growingId = record.id;
      }
    }
    if (growing != SIZE_MAX) ReportLastExtentMissing(shownPath, children[growing], problems);
    // Records are in name order, so this is mostly a check; the sort is
    // stable, so the first of a name stays first.
    if (!std::is_sorted(children.begin(), children.end(), ByKey)) {
      std::stable_sort(children.begin(), children.end(), ByKey);
    }
    // One entry per name as DOS sees it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (kept > 0 && children[kept - 1].key == children[i].key) {
        const IsoNode& first = children[kept - 1];
        const IsoNode& twin = children[i];
        problems.push_back(shownPath + "/" + twin.name +
                           (first.name == twin.name ? ": a second entry of the same name; left out"
                                                    : ": the same name as " + first.name + " in another letter case; left out"));
        continue;
      }
      if (kept != i) children[kept] = std::move(children[i]);
      ++kept;
    }
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(kept), children.end());
    std::vector<std::string_view> names;
    names.reserve(children.size());
    for (const IsoNode& child : children) names.push_back(child.name);
    std::vector<std::string> aliases = FolderAliases(names);
    // The children stay where they are from here on: their folders may point back to them.
    for (std::size_t i = 0; i < children.size(); ++i) {
      IsoNode& child = children[i];
      child.alias = std::move(aliases[i]);
      child.parent_ = &dir;
      child.depth_ = dir.depth_ + 1;
      if (!child.isDirectory) child.listed_.value.store(true, std::memory_order_relaxed);
    }
  }

  IsoImage& image_;
  const ImageSectors& sectors_;
  Names names_ = Names::Iso;
  std::size_t skip_ = 0;
  std::unordered_set<std::uint64_t> visited_;
  std::unordered_map<const IsoNode*, std::vector<std::string>> problemsOf_;  // of the folders listed so far
};

IsoImage::~IsoImage() = default;

bool IsoImage::LooksLikeImage(const fs::path& file) {
  const auto sectors = ImageSectors::Open(file);
  std::uint8_t id[6] = {};
  return sectors && (*sectors)->ReadExactly(kFirstVolumeDescriptor, id) && std::memcmp(id + 1, "CD001", 5) == 0;
}

DosResult<std::shared_ptr<const IsoImage>> IsoImage::Open(const fs::path& file) {
  auto sectors = ImageSectors::Open(file);
  if (!sectors) return sectors.Error();
  std::shared_ptr<IsoImage> image(new IsoImage);
  image->file_ = file;
  image->sectors_ = *std::move(sectors);
  image->imageSize_ = image->sectors_->Size();
  std::uint8_t id[6] = {};
  if (!image->sectors_->ReadExactly(kFirstVolumeDescriptor, id) || std::memcmp(id + 1, "CD001", 5) != 0) {
    return DosError{kIoDiskRead, file.string() + ": is neither a folder nor an ISO 9660 image (no volume descriptor at sector 16)"};
  }
  image->loader_ = std::make_unique<IsoTreeLoader>(*image);
  if (const DosStatus started = image->loader_->Start(); !started) {
    return DosError{started.Code(), file.string() + ": " + started.Message()};
  }
  return std::shared_ptr<const IsoImage>(std::move(image));
}

std::span<const IsoNode> IsoImage::Children(const IsoNode& dir) const {
  if (!dir.isDirectory) return {};
  if (!dir.listed_.value.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(listing_);
    // The nodes belong to this image, which is not const itself.
    if (!dir.listed_.value.load(std::memory_order_relaxed)) loader_->List(const_cast<IsoNode&>(dir));
  }
  return dir.children_;
}

const std::vector<std::string>& IsoImage::Problems() const {
  std::lock_guard<std::mutex> lock(listing_);
  if (!allListed_) {
    loader_->ListAll(const_cast<IsoNode&>(root_));
    loader_->CollectProblems(root_, problems_);
    allListed_ = true;
  }
  return problems_;
}

const IsoNode* IsoImage::Find(const IsoNode& dir, std::string_view name) const {
  const std::span<const IsoNode> children = Children(dir);
  if (children.empty()) return nullptr;
  const std::string key = UpperCase(name);
  auto it = std::lower_bound(children.begin(), children.end(), key,
                             [](const IsoNode& a, const std::string& k) { return a.key < k; });
  const IsoNode* first = nullptr;
  for (; it != children.end() && it->key == key; ++it) {
    if (it->name == name) return &*it;
    if (first == nullptr) first = &*it;  // the children are in byte order within a key
  }
  if (first != nullptr || key.find('~') == std::string::npos) return first;
  for (const IsoNode& child : children) {
    if (child.alias == key) return &child;
  }
  return nullptr;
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

std::optional<IsoExtent> IsoImage::ExtentPastEnd(const IsoNode& file) const {
  if (file.isDirectory) return std::nullopt;
  const IsoExtent single{file.offset, file.size};
  for (const IsoExtent& e : file.extents.empty() ? std::span<const IsoExtent>(&single, 1) : std::span<const IsoExtent>(file.extents)) {
    if (e.offset > imageSize_ || e.size > imageSize_ - e.offset) return e;
  }
  return std::nullopt;
}

int IsoImage::DuplicateDescriptor() const { return ::fcntl(sectors_->Descriptor(), F_DUPFD_CLOEXEC, 0); }

}  // namespace quarnex
