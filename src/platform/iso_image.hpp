#pragma once
// An ISO 9660 image file read in place, read-only: the directory tree is
// read once when the image is opened, folder by folder from the extents the
// records give, into the image's own table (names from Rock Ridge or Joliet
// when the image has them, else the ISO name without its ";1" version);
// every lookup is answered from that table. File bytes are read by position
// from the image, never past a file's extents or the image's end. Nothing in
// the image is trusted: every directory extent is checked against the image
// before it is read, each record against its sector before it is decoded,
// and a directory that leads back to one already listed (a loop) is left
// out. Names that differ only in letter case are one name to DOS: the first
// sound entry of such a name is kept, the others are reported.
// The image may be an .iso, a BIN/CUE or an NRG image (image_sectors.hpp).
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.hpp"
#include "platform/image_sectors.hpp"

namespace quarnex {

// One run of a file's bytes in the image.
struct IsoExtent {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct IsoNode {
  std::string name;  // as the image shows it
  std::string key;   // name with a to z upper-cased, for lookups without regard to case
  std::string alias;  // for a name that is no 8.3 name: the unique 8.3 alias DOS programs see (LONGFI~1.TXT)
  bool isDirectory = false;
  std::uint64_t offset = 0;  // of the (first) extent, in bytes from the image's start
  std::uint64_t size = 0;    // of the whole file
  std::vector<IsoExtent> extents;  // a file stored in several extents: all of them, in order
  std::time_t modified = 0;
  std::vector<IsoNode> children;  // sorted by key, then name
};

class IsoImage {
 public:
  IsoImage(const IsoImage&) = delete;
  IsoImage& operator=(const IsoImage&) = delete;
  ~IsoImage() = default;

  // Opens the image and loads its tree. On failure returns nothing and sets
  // *problem to a line saying in host terms what is wrong.
  static std::shared_ptr<const IsoImage> Open(const std::filesystem::path& file, std::string* problem = nullptr);

  // True for a file that holds an ISO 9660 image (a volume descriptor at
  // sector 16 of its data track); folders and other files are false.
  static bool LooksLikeImage(const std::filesystem::path& file);

  const std::filesystem::path& File() const { return file_; }
  std::uint64_t ImageSize() const { return imageSize_; }
  const IsoNode& Root() const { return root_; }

  // The entry of `dir` of that name in any letter case, or of that 8.3
  // alias, or null.
  static const IsoNode* Find(const IsoNode& dir, std::string_view name);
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

  // Entries that could not be loaded (damaged folders, loops), one line each.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  IsoImage() = default;

  std::filesystem::path file_;
  std::unique_ptr<ImageSectors> sectors_;
  std::uint64_t imageSize_ = 0;
  IsoNode root_;
  std::vector<std::string> problems_;

  friend class IsoTreeLoader;
};

// Copies the image's tree into `folder` (created if needed), with the files'
// modification times. A failure's message says what failed.
Status ExtractImage(const IsoImage& image, const std::filesystem::path& folder);

}  // namespace quarnex
