/*
 * Translates DOS paths to host paths and back through one slot per drive letter, holding a host
 * folder or an ISO image, an optional overlay folder and a current directory. A text is first made
 * absolute; Resolve then walks the host folders name by name, ignoring case, and refuses paths
 * that links lead out of the drive's folder. Paths on an image go through ResolveOnImage, unless
 * the overlay covers them. While a LookupBatch lives, lookups share its memo. Mapping a letter
 * clears its overlay and directory, so these are set afterwards.
 */
#include "platform/drive_map.hpp"
#include "platform/host_aliases.hpp"
#include "common/text.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace quarnex {
namespace fs = std::filesystem;

namespace {

// Clears the case bit and counts from A, so 'd' and 'D' both give 3. The letter must have passed
// ValidLetter, or the index leaves the arrays.
std::size_t Slot(char letter) { return static_cast<std::size_t>((letter & ~0x20) - 'A'); }

bool ValidLetter(char letter) { return IsDriveLetter(letter); }

bool IsSymlink(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The entry of `folder` whose 8.3 alias is `name`.
std::optional<std::string> AliasedEntry(const fs::path& folder, const std::string& name) {
  // Aliases are worked out for the whole folder, so names without a tilde skip that cost.
  if (name.find('~') == std::string::npos) return std::nullopt;
  const std::string wanted = UpperCase(name);
  for (auto& [entry, alias] : HostFolderAliases(folder)) {
    if (alias == wanted) return entry;
  }
  return std::nullopt;
}

// An entry of a host folder that a DOS name matched, and whether it is a
// symbolic link (which may lead out of the drive's folder).
struct MatchedEntry {
  std::string name;
  bool isLink = false;
};

std::optional<MatchedEntry> Matched(const fs::path& folder, std::optional<std::string> name) {
  if (!name) return std::nullopt;
  // The link test has to come before the return, which moves the name away.
  const bool isLink = IsSymlink(folder / *name);
  return MatchedEntry{std::move(*name), isLink};
}

// The names of a host folder without "." and "..", in the order read.
std::optional<std::vector<std::string>> ListFolder(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    names.emplace_back(entryName);
  }
  ::closedir(dir);
  return names;
}

}  // namespace

// What a lookup batch has seen: the answer for each folder and name asked
// for, and each folder's listing.
struct HostLookupMemo {
  std::unordered_map<std::string, std::optional<MatchedEntry>> matches;
  std::unordered_map<std::string, std::optional<std::vector<std::string>>> listings;
};

namespace {

// Finds the entry of `folder` whose name equals `name` in any letter case.
// An exact match wins; otherwise the first match in byte order, so that the
// choice is the same on every run.
std::optional<MatchedEntry> LookUpEntry(const fs::path& folder, const std::string& name, HostLookupMemo* memo) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as an entry here.
  if (::lstat((folder / name).c_str(), &st) == 0) return MatchedEntry{name, S_ISLNK(st.st_mode)};
  std::optional<std::vector<std::string>> read;
  const std::optional<std::vector<std::string>>* listing = &read;
  if (memo != nullptr) {
    auto [at, added] = memo->listings.try_emplace(folder.native());
    // A folder is read once per batch. A failed read is remembered as well and is not tried again
    // while the memo lives.
    if (added) at->second = ListFolder(folder);
    listing = &at->second;
  } else {
    read = ListFolder(folder);
  }
  if (!*listing) return std::nullopt;
  const std::string* match = nullptr;
  for (const std::string& entry : **listing) {
    // With Readme.txt and README.TXT on the disc, a request for readme.txt gives README.TXT, as
    // 'E' sorts before 'e', whatever order the folder was read in.
    if (EqualsNoCase(entry, name) && (match == nullptr || entry < *match)) match = &entry;
  }
  if (match != nullptr) return Matched(folder, *match);
  // The 8.3 alias is the last resort, so a real name that contains a tilde wins over an alias of
  // the same text.
  return Matched(folder, AliasedEntry(folder, name));
}

std::optional<MatchedEntry> MatchEntry(const fs::path& folder, const std::string& name, HostLookupMemo* memo) {
  if (memo == nullptr) return LookUpEntry(folder, name, nullptr);
  std::string key = folder.native();
  // A NUL can occur in neither part, so folder /a with name bc and folder /ab with name c get
  // different keys.
  key.push_back('\0');
  key += name;
  if (const auto known = memo->matches.find(key); known != memo->matches.end()) return known->second;
  auto found = LookUpEntry(folder, name, memo);
  // Misses are stored too, so a name that was not found stays not found until the batch ends.
  memo->matches.emplace(std::move(key), found);
  return found;
}

// Compares whole components of the resolved path, so /srv/disc2 is not taken to be within
// /srv/disc. The root must already be in canonical form, because only the candidate is resolved
// here. A path that cannot be resolved counts as outside.
bool IsWithin(const fs::path& candidate, const fs::path& root) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(candidate, ec);
  if (ec) return false;
  auto r = root.begin();
  auto c = real.begin();
  for (; r != root.end(); ++r, ++c) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (c == real.end() || *c != *r) return false;
  }
  return true;
}

}  // namespace

DosSystem::DosSystem() { Reset(); }

DosSystem::LookupBatch::LookupBatch(const DosSystem& dos) : dos_(dos) {
  // A batch opened inside another one uses the outer memo and owns none itself, so its destructor
  // leaves the outer memo in place.
  if (dos_.batch_.memo != nullptr) return;
  memo_ = std::make_unique<HostLookupMemo>();
  dos_.batch_.memo = memo_.get();
}

DosSystem::LookupBatch::~LookupBatch() {
  if (memo_ != nullptr) dos_.batch_.memo = nullptr;
}

void DosSystem::Reset() {
  for (auto& f : folders_) f.reset();
  for (auto& c : canonicalFolders_) c.clear();
  for (auto& i : images_) i.reset();
  for (auto& o : overlays_) o.reset();
  for (auto& d : currentDirs_) d.clear();
  hostRootLetter_ = 'C';
  // Mapping clears the drive's current directory, so the host's working directory is filled in
  // only after this. A process started in /home/games begins at C:\home\games.
  MapDrive(hostRootLetter_, "/");
  currentDrive_ = hostRootLetter_;
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (!ec) {
    std::vector<std::string> parts;
    for (const auto& part : cwd.relative_path()) {
      if (!part.empty()) parts.push_back(part.string());
    }
    currentDirs_[Slot(hostRootLetter_)] = parts;
  }
}

// Points a letter at a host folder, or at an ISO image when the path is a regular file. A folder
// that does not exist is mapped all the same, and lookups in it then fail. The letter's former
// image, overlay and current directory are dropped.
DosStatus DosSystem::MapDrive(char letter, const fs::path& hostFolder) {
  if (!ValidLetter(letter)) return DosError{kIoPathNotFound, "no drive letter"};
  std::error_code ec;
  fs::path absolute = fs::absolute(hostFolder, ec);
  if (ec) absolute = hostFolder;
  const std::size_t slot = Slot(letter);
  images_[slot].reset();
  overlays_[slot].reset();
  if (fs::is_regular_file(absolute, ec)) {
    auto image = IsoImage::Open(absolute);
    if (!image) {
      // A failed image leaves the letter unmapped, rather than with the folder it had before.
      UnmapDrive(letter);
      return image.Error();
    }
    images_[slot] = *std::move(image);
  }
  // Set for images as well, where it is the path of the image file: a filled folder slot is what
  // marks a letter as mapped.
  folders_[slot] = absolute;
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  // Link checks compare against this resolved form. If the mapped folder is itself reached through
  // a link, the plain path would never match a resolved candidate.
  canonicalFolders_[slot] = ec ? absolute : canonical;
  currentDirs_[slot].clear();
  return {};
}

void DosSystem::MoveHostRoot(char letter) {
  if (!ValidLetter(letter)) return;
  letter = static_cast<char>(letter & ~0x20);
  const char old = hostRootLetter_;
  if (letter == old) return;
  // Copied first because unmapping the old letter clears its directory and mapping the new one
  // clears that letter's too. The copy is put back after both.
  const auto dirs = currentDirs_[Slot(old)];
  UnmapDrive(old);
  hostRootLetter_ = letter;
  MapDrive(letter, "/");
  currentDirs_[Slot(letter)] = dirs;
  if (currentDrive_ == old) currentDrive_ = letter;
}

void DosSystem::UnmapDrive(char letter) {
  if (!ValidLetter(letter)) return;
  folders_[Slot(letter)].reset();
  images_[Slot(letter)].reset();
  overlays_[Slot(letter)].reset();
  currentDirs_[Slot(letter)].clear();
}

// Makes a host folder appear as the named entry in the drive's root, hiding an entry of that name
// on the drive itself. The letter must be mapped already. A drive has one overlay at most, so a
// second call replaces the first.
bool DosSystem::OverlayFolder(char letter, std::string_view name, const fs::path& hostFolder) {
  if (!ValidLetter(letter) || !folders_[Slot(letter)] || name.empty()) return false;
  std::error_code ec;
  fs::path absolute = fs::absolute(hostFolder, ec);
  if (ec) absolute = hostFolder;
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  overlays_[Slot(letter)] = Overlay{std::string(name), absolute, ec ? absolute : canonical};
  return true;
}

std::optional<fs::path> DosSystem::OverlayHostFolder(char letter) const {
  if (!ValidLetter(letter) || !overlays_[Slot(letter)]) return std::nullopt;
  return overlays_[Slot(letter)]->folder;
}

const DosSystem::Overlay* DosSystem::OverlayOf(const DosPath& path) const {
  if (!ValidLetter(path.drive) || path.components.empty()) return nullptr;
  const auto& overlay = overlays_[Slot(path.drive)];
  // Only the first component is compared: with an overlay GAMES, D:\games\A.ZIP belongs to it and
  // D:\OLD\GAMES does not.
  return overlay && EqualsNoCase(path.components.front(), overlay->name) ? &*overlay : nullptr;
}

std::optional<fs::path> DosSystem::DriveFolder(char letter) const {
  if (!ValidLetter(letter)) return std::nullopt;
  return folders_[Slot(letter)];
}

// The caller gets a share in the image, so it stays open for that caller even if the letter is
// mapped anew.
std::shared_ptr<const IsoImage> DosSystem::DriveImage(char letter) const {
  if (!ValidLetter(letter)) return nullptr;
  return images_[Slot(letter)];
}

bool DosSystem::SetCurrentDrive(char letter) {
  if (!ValidLetter(letter) || !folders_[Slot(letter)]) return false;
  currentDrive_ = static_cast<char>(letter & ~0x20);
  return true;
}

std::string DosSystem::CurrentDirectory() const { return CurrentDirectoryOf(currentDrive_); }

std::string DosSystem::CurrentDirectoryOf(char letter) const {
  DosPath p;
  p.drive = static_cast<char>(letter & ~0x20);
  if (ValidLetter(letter)) p.components = currentDirs_[Slot(letter)];
  return p.Text();
}

// Changes the directory of the drive the path names. The current drive follows only when asked, so
// a change to D:\GAMES can leave C current. The directory must exist at the time, and nothing
// changes on failure.
bool DosSystem::ChangeDirectory(std::string_view dosPath, bool makeDriveCurrent) {
  const auto path = Absolute(dosPath);
  if (!path) return false;
  if (const auto& image = images_[Slot(path->drive)]; image && OverlayOf(*path) == nullptr) {
    const IsoNode* node = image->Lookup(path->components);
    if (node == nullptr || !node->isDirectory) return false;
  } else {
    const auto host = Resolve(*path, false);
    std::error_code ec;
    if (!host || !fs::is_directory(*host, ec)) return false;
  }
  // The components are stored as they were typed, not in the disc's spelling; later lookups match
  // them again without regard to case.
  currentDirs_[Slot(path->drive)] = path->components;
  if (makeDriveCurrent) currentDrive_ = path->drive;
  return true;
}

void DosSystem::ResetDriveDirectory(char letter) {
  if (ValidLetter(letter)) currentDirs_[Slot(letter)].clear();
}

std::optional<DosPath> DosSystem::Absolute(std::string_view dosPath) const {
  return MakeAbsoluteDosPath(dosPath, currentDrive_, currentDirs_);
}

std::optional<ImageEntry> DosSystem::ResolveOnImage(std::string_view dosPath) const {
  const auto path = Absolute(dosPath);
  if (!path) return std::nullopt;
  const auto& image = images_[Slot(path->drive)];
  // Nothing here means that no image serves the path, not that the entry is missing; a missing
  // entry shows in the node that Lookup returned.
  if (!image || OverlayOf(*path) != nullptr) return std::nullopt;
  return ImageEntry{image, image->Lookup(path->components)};
}

std::optional<fs::path> DosSystem::ResolveExisting(std::string_view dosPath) const {
  const auto path = Absolute(dosPath);
  if (!path) return std::nullopt;
  return Resolve(*path, false);
}

std::optional<fs::path> DosSystem::ResolveForCreate(std::string_view dosPath) const {
  const auto path = Absolute(dosPath);
  // A drive's root has no last name that could be created.
  if (!path || path->components.empty()) return std::nullopt;
  return Resolve(*path, true);
}

// Walks from the drive's folder, or from the overlay's, to the host path. For creating, the last
// name may be missing but each folder before it must exist. A path on an image gives nothing, as
// it has no host path of its own.
std::optional<fs::path> DosSystem::Resolve(const DosPath& path, bool forCreate) const {
  const std::size_t slot = Slot(path.drive);
  const Overlay* overlay = OverlayOf(path);
  if (!folders_[slot] || (images_[slot] && overlay == nullptr)) return std::nullopt;
  fs::path host = overlay != nullptr ? overlay->folder : *folders_[slot];
  bool throughLink = false;
  // The overlay's folder already stands for the first component: with GAMES overlaid by
  // /srv/games, D:\GAMES\A.ZIP starts at /srv/games and looks up only A.ZIP.
  for (std::size_t i = overlay != nullptr ? 1 : 0; i < path.components.size(); ++i) {
    const std::string& component = path.components[i];
    const bool last = i + 1 == path.components.size();
    // Creating bypasses the memo, because a remembered miss would hide a file made since then and
    // a second one could appear in another letter case.
    auto match = MatchEntry(host, component, forCreate ? nullptr : batch_.memo);
    if (!match) {
      if (!(forCreate && last)) return std::nullopt;
      match = MatchedEntry{component, false};
    }
    // The last name of a file to create is checked on its own below.
    if (!(forCreate && last)) throughLink = throughLink || match->isLink;
    host /= match->name;
  }
  // A link on the disc that points out of the mapped folder is not followed.
  // Names that are no links cannot leave the folder: only a path through a
  // link needs its real form.
  const fs::path& root = overlay != nullptr ? overlay->canonical : canonicalFolders_[slot];
  if (throughLink && !IsWithin(forCreate ? host.parent_path() : host, root)) return std::nullopt;
  // Creating opens the last name too: a link there (dangling ones included,
  // which the canonical form leaves unresolved) must end inside the folder.
  if (forCreate && IsSymlink(host)) {
    std::error_code ec;
    // canonical fails where the target does not exist, so a dangling link is refused instead of
    // having a file created through it.
    const fs::path target = fs::canonical(host, ec);
    if (ec || !IsWithin(target, root)) return std::nullopt;
  }
  return host;
}

std::optional<fs::path> DosSystem::DescribeHostPath(std::string_view dosPath) const {
  const auto path = Absolute(dosPath);
  if (!path || !folders_[Slot(path->drive)]) return std::nullopt;
  const Overlay* overlay = OverlayOf(*path);
  fs::path host = overlay != nullptr ? overlay->folder : *folders_[Slot(path->drive)];
  bool matching = true;
  for (std::size_t i = overlay != nullptr ? 1 : 0; i < path->components.size(); ++i) {
    const std::string& component = path->components[i];
    std::optional<MatchedEntry> match;
    if (matching) match = MatchEntry(host, component, batch_.memo);
    // After the first miss no further name is looked up, since there is no folder left to search.
    matching = match.has_value();
    host /= match ? match->name : component;
  }
  return host;
}

std::string DosSystem::ToDosPath(const fs::path& hostPath) const {
  std::error_code ec;
  fs::path absolute = fs::absolute(hostPath, ec).lexically_normal();
  std::size_t bestSlot = Slot(hostRootLetter_);
  std::size_t bestDepth = 0;
  std::vector<std::string> bestRest;
  // The deepest mapped folder names the drive; an overlay's folder is the
  // drive's folder of that name.
  const auto consider = [&](std::size_t slot, const fs::path& mapped, const std::string* overlayName) {
    const fs::path folder = mapped.lexically_normal();
    const fs::path rel = absolute.lexically_relative(folder);
    // An empty relative path means there is no common base, and a leading ".." means the path lies
    // outside this folder.
    if (rel.empty() || *rel.begin() == "..") return;
    std::size_t depth = 0;
    for (const auto& part : folder) {
      if (!part.empty()) ++depth;
    }
    // Depth counts the root too: /srv/disc has 3 parts and beats the host root's 1, so
    // /srv/disc/A.TXT becomes D:\A.TXT when D is mapped there. On a tie the first one considered
    // stays, which is the lower letter, and a drive's folder before its overlay.
    if (depth <= bestDepth) return;
    std::vector<std::string> rest;
    if (overlayName != nullptr) rest.push_back(*overlayName);
    for (const auto& part : rel) {
      if (!part.empty() && part != ".") rest.push_back(part.string());
    }
    bestSlot = slot;
    bestDepth = depth;
    bestRest = std::move(rest);
  };
  for (std::size_t slot = 0; slot < 26; ++slot) {
    // An image drive's folder slot names a file, so it cannot contain host paths; its overlay is
    // still considered.
    if (folders_[slot] && !images_[slot]) consider(slot, *folders_[slot], nullptr);
    if (overlays_[slot]) consider(slot, overlays_[slot]->folder, &overlays_[slot]->name);
  }
  DosPath p;
  p.drive = static_cast<char>('A' + bestSlot);
  p.components = std::move(bestRest);
  return p.Text();
}

}  // namespace quarnex
