#pragma once
// An ISO 9660 image file read in place, read-only: the directory tree is
// read folder by folder from the extents the records give, into the image's
// own table (names from Rock Ridge or Joliet when the image has them, else
// the ISO name without its ";1" version). A folder's entries are decoded
// the first time they are asked for, and only then, so opening a disc and
// reading its index costs the folders on the way and not the whole tree;
// every lookup is answered from the table. Each folder's extent is read
// once: when its parent is listed, where it is checked against the image
// and each of its records against its sector (a damaged folder is left out
// of its parent), and kept until the folder itself is listed. File bytes
// are read by position from the image, never past a file's extents or the
// image's end. Nothing in the image is trusted, and a directory that leads
// back to one already listed (a loop) is left out. Names that differ only
// in letter case are one name to DOS: the first sound entry of such a name
// is kept, the others are reported.
// The image may be an .iso, a BIN/CUE or an NRG image (image_sectors.hpp).
#include <cstdint>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_result.hpp"
#include "platform/image_sectors.hpp"

namespace quarnex {

class IsoTreeLoader;

// One run of a file's bytes in the image.
struct IsoExtent {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct IsoNode {
  IsoNode() = default;
  IsoNode(IsoNode&&) = default;
  IsoNode& operator=(IsoNode&&) = default;

  std::string name;  // as the image shows it
  std::string key;   // name with a to z upper-cased, for lookups without regard to case
  std::string alias;  // for a name that is no 8.3 name: the unique 8.3 alias DOS programs see (LONGFI~1.TXT)
  bool isDirectory = false;
  std::uint64_t offset = 0;  // of the (first) extent, in bytes from the image's start
  std::uint64_t size = 0;    // of the whole file
  std::vector<IsoExtent> extents;  // a file stored in several extents: all of them, in order
  std::time_t modified = 0;

 private:
  friend class IsoImage;
  friend class IsoTreeLoader;

  // Set once the folder's entries are in children_; read without the lock.
  struct ListedFlag {
    std::atomic<bool> value{false};
    ListedFlag() = default;
    ListedFlag(ListedFlag&& other) noexcept : value(other.value.load(std::memory_order_relaxed)) {}
    ListedFlag& operator=(ListedFlag&& other) noexcept {
      value.store(other.value.load(std::memory_order_relaxed), std::memory_order_relaxed);
      return *this;
    }
  };

  std::vector<IsoNode> children_;  // sorted by key, then name (IsoImage::Children)
  // A folder not listed yet: its extent's bytes, checked, and its count of records.
  std::unique_ptr<std::uint8_t[]> listing_;
  std::size_t listingSize_ = 0;
  std::size_t listingRecords_ = 0;
  const IsoNode* parent_ = nullptr;  // the folder it is in (the root has none)
  std::size_t depth_ = 0;            // folders between it and the root
  ListedFlag listed_;
};

class IsoImage {
 public:
  IsoImage(const IsoImage&) = delete;
  IsoImage& operator=(const IsoImage&) = delete;
  ~IsoImage();

  // Opens the image and reads its root folder. A failure's message is a
  // line saying in host terms what is wrong.
  static DosResult<std::shared_ptr<const IsoImage>> Open(const std::filesystem::path& file);

  // True for a file that holds an ISO 9660 image (a volume descriptor at
  // sector 16 of its data track); folders and other files are false.
  static bool LooksLikeImage(const std::filesystem::path& file);

  const std::filesystem::path& File() const { return file_; }
  std::uint64_t ImageSize() const { return imageSize_; }
  const IsoNode& Root() const { return root_; }

  // The entries of a folder, sorted by key then name (none for a file).
  // The folder is listed from its extent the first time; safe to call from
  // several threads at once.
  std::span<const IsoNode> Children(const IsoNode& dir) const;
  // The entry of `dir` of that name in any letter case, or of that 8.3
  // alias, or null.
  const IsoNode* Find(const IsoNode& dir, std::string_view name) const;
  // Follows the components from the root; null when one is missing or a
  // file stands where a folder is needed.
  const IsoNode* Lookup(const std::vector<std::string>& components) const;

  // Reads up to out.size() bytes of the file at offset; the count, or -1 on
  // a read error. Bytes past the file's size or the image's end are not read.
  std::int64_t Read(const IsoNode& file, std::uint64_t offset, std::span<std::uint8_t> out) const;

  // The first extent of the file that the image does not hold whole (the
  // image is cut short there), or nothing.
  std::optional<IsoExtent> ExtentPastEnd(const IsoNode& file) const;

  // A read-only descriptor of the image for a file of its own (close it).
  int DuplicateDescriptor() const;

  // Entries that could not be loaded (damaged folders, loops), one line
  // each, folder by folder from the root down. Lists every folder not yet
  // listed, to have them all.
  const std::vector<std::string>& Problems() const;

 private:
  IsoImage() = default;

  std::filesystem::path file_;
  std::unique_ptr<ImageSectors> sectors_;
  std::uint64_t imageSize_ = 0;
  IsoNode root_;
  std::unique_ptr<IsoTreeLoader> loader_;
  mutable std::mutex listing_;  // held while a folder is listed
  mutable std::vector<std::string> problems_;
  mutable bool allListed_ = false;

  friend class IsoTreeLoader;
};

}  // namespace quarnex
