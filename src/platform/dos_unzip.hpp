#pragma once
// UNZIP, a built-in command of our DOS layer: extracts named members of an
// archive into a folder, matching each name without regard to case against
// the last part of the members' names (a member in a folder of the archive
// is found by its file name, as the catalog lists it). Every format the
// archive readers take: ZIP on libzip, LZH/LHA, RAR, 7-Zip, CAB, TAR and
// gzip on libarchive, ARJ and ARC through unar (archive_reader.hpp); the
// archive's file name picks the reader. Safe to run off the event loop's
// thread: it touches nothing but the two host paths it is given.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

enum class UnzipOutcome {
  Extracted,      // every named member is in the folder
  NotAnArchive,   // the archive cannot be opened or is damaged
  MemberMissing,  // some name matches no member
  BadName,        // a name is not a plain file name; nothing was written for it
  NoRoom,         // a member does not fit into the folder's free space
  Damaged,        // a member's data is damaged (checksum, size, method)
  WriteFailed,    // the folder cannot take the file
  Cancelled,      // stopped: the program is ending, or the person pressed Cancel
};

// How far an extraction got: the member being written (an index into the
// request's names), its bytes written so far and its declared size (0 when
// the archive declares none).
struct UnzipProgress {
  std::size_t member = 0;
  std::uint64_t done = 0;
  std::uint64_t size = 0;
};

struct UnzipRequest {
  std::filesystem::path archive;      // host path of the archive, named as the catalog names it
  std::vector<std::string> names;     // plain file names, extracted in this order
  std::filesystem::path destination;  // host folder; must exist
  // Free bytes of the folder's file system (-1: unknown, no limit).
  std::function<std::int64_t(const std::filesystem::path&)> freeSpace;
  const std::atomic<bool>* cancel = nullptr;  // set by the program when it ends
  // Called on the extracting thread as a member's data begins and after each
  // block of it; false stops the extraction as cancel does, within one block.
  std::function<bool(const UnzipProgress&)> progress = {};
};

struct UnzipResult {
  UnzipOutcome outcome = UnzipOutcome::NotAnArchive;
  // Host paths of the files written, in order; on failure the ones before it.
  std::vector<std::filesystem::path> written;
};

// Each member goes to a fresh file in the destination first and takes its
// name (upper case, as requested) only when it is complete and its checksum
// is right (where the format has one), so a failure leaves nothing half-written and a link of that name
// is replaced, never followed. A member larger than the free space, or one
// that yields more bytes than it declares, is refused.
UnzipResult UnzipMembers(const UnzipRequest& request);

// A name the command accepts: no path part (\ / :), no wildcard, blank or
// control character, not "." or "..", 1 to 12 characters.
bool IsPlainDosFileName(std::string_view name);

// The free bytes of the file system holding a host folder; -1 when unknown.
std::int64_t HostFolderFreeSpace(const std::filesystem::path& folder);

}  // namespace quarnex
