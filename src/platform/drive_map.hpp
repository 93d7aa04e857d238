#pragma once
// The DOS personality of a run: which host folder each drive letter
// stands for, the current drive, and a current directory per drive. Every
// DOS path the core uses is turned into a host path here, matching each
// component case-insensitively (discs mounted on Linux often show lower-case
// names) and never leaving the folder that the drive letter is mapped to.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.hpp"
#include "platform/dos_result.hpp"
#include "platform/iso_image.hpp"

namespace quarnex {

// A path on a drive that is mapped to a disc image: the image, and its entry
// (null when the path names nothing on it).
struct ImageEntry {
  std::shared_ptr<const IsoImage> image;
  const IsoNode* node = nullptr;
};

struct HostLookupMemo;

class DosSystem {
 public:
  DosSystem();

  // A stretch of work in which the host's folders are taken not to change,
  // as when the catalog is opened: while it lasts each folder is listed at
  // most once and each name in it looked up once, however often paths
  // through it are resolved. Creating paths are always looked up anew. The
  // memory ends with the outermost batch, so whatever changes afterwards
  // (another disc in the drive) is seen.
  class LookupBatch {
   public:
    explicit LookupBatch(const DosSystem& dos);
    ~LookupBatch();
    LookupBatch(const LookupBatch&) = delete;
    LookupBatch& operator=(const LookupBatch&) = delete;

   private:
    const DosSystem& dos_;
    std::unique_ptr<HostLookupMemo> memo_;  // null in a batch inside another
  };

  // Fresh state: the host root on C:, the current drive C: and its current
  // directory the host's working directory.
  void Reset();

  // Maps the letter to a host folder, or to an ISO 9660 image when the path
  // is an image file (read in place, read-only). Fails for no drive letter,
  // and when an image cannot be opened: the letter is then unmapped and the
  // error's message says why.
  DosStatus MapDrive(char letter, const std::filesystem::path& hostFolder);
  void UnmapDrive(char letter);
  // The folder (or image file) the letter is mapped to.
  std::optional<std::filesystem::path> DriveFolder(char letter) const;

  // One folder at the root of a drive read from a host folder of its own:
  // the drive's \NAME\ and everything below it resolve there, the rest of
  // the drive stays as mapped. So an index made apart from its disc (mkindex
  // IMAGE --out DIR), or kept in the user's cache, serves as the disc's own
  // 00INDEX. False for an unmapped drive; mapping the drive anew drops it.
  bool OverlayFolder(char letter, std::string_view name, const std::filesystem::path& hostFolder);
  // The host folder that stands for the drive's overlaid folder, if any.
  std::optional<std::filesystem::path> OverlayHostFolder(char letter) const;
  // The image of a drive mapped to one, else null.
  std::shared_ptr<const IsoImage> DriveImage(char letter) const;
  char HostRootLetter() const { return hostRootLetter_; }
  // Puts the host root on another letter (when its own letter is wanted for
  // a disc); the current directory moves along with it.
  void MoveHostRoot(char letter);

  char CurrentDrive() const { return currentDrive_; }
  // Fails (false) for a drive that is not mapped.
  bool SetCurrentDrive(char letter);

  // "C:\WORK\QUARNEX" for the current drive or the given one.
  std::string CurrentDirectory() const;
  std::string CurrentDirectoryOf(char letter) const;
  // Makes the directory current on its drive (and its drive current when
  // makeDriveCurrent); false when it does not exist.
  bool ChangeDirectory(std::string_view dosPath, bool makeDriveCurrent = true);
  // Sets a drive's current directory to its root.
  void ResetDriveDirectory(char letter);

  std::optional<DosPath> Absolute(std::string_view dosPath) const;

  // Nothing for a path on a drive that is not mapped to an image.
  std::optional<ImageEntry> ResolveOnImage(std::string_view dosPath) const;

  // The host path of an existing file or folder, or nothing (also for every
  // path on an image drive: those have no host path; see HostCopy).
  std::optional<std::filesystem::path> ResolveExisting(std::string_view dosPath) const;
  // The host path at which a file of this DOS path is to be created: the
  // folders must exist; the last component takes the case of an existing
  // entry of that name, or its own.
  std::optional<std::filesystem::path> ResolveForCreate(std::string_view dosPath) const;

  // The host path a DOS path stands for, for messages: each component as it
  // is matched on the host, those that are not there as written. Nothing
  // for a path whose drive is not mapped.
  std::optional<std::filesystem::path> DescribeHostPath(std::string_view dosPath) const;

  // The DOS form of a host path: the mapped drive whose folder holds it most
  // closely, else the host-root letter. Host names keep their case.
  std::string ToDosPath(const std::filesystem::path& hostPath) const;

 private:
  std::optional<std::filesystem::path> Resolve(const DosPath& path, bool forCreate) const;

  // The open batch's memory; a copy of the system starts without one.
  struct MemoSlot {
    HostLookupMemo* memo = nullptr;
    MemoSlot() = default;
    MemoSlot(const MemoSlot&) {}
    MemoSlot& operator=(const MemoSlot&) { return *this; }
  };
  mutable MemoSlot batch_;

  struct Overlay {
    std::string name;  // the folder at the drive's root, matched in any case
    std::filesystem::path folder;
    std::filesystem::path canonical;
  };
  // The overlay a path lies in, or null.
  const Overlay* OverlayOf(const DosPath& path) const;

  std::optional<std::filesystem::path> folders_[26];
  std::filesystem::path canonicalFolders_[26];
  std::shared_ptr<const IsoImage> images_[26];
  std::optional<Overlay> overlays_[26];
  DriveDirectories currentDirs_;
  char currentDrive_ = 'C';
  char hostRootLetter_ = 'C';
};

}  // namespace quarnex
