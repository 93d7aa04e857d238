#pragma once
// One ISO 9660 directory record, decoded from a directory extent's bytes
// after checking that it lies inside its sector, and the names it carries:
// the ISO name, the Joliet name (UCS-2) and the Rock Ridge name with the
// entries that say a record is a link or is relocated.
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace quarnex {

class ImageSectors;

inline constexpr std::uint64_t kIsoBlock = 2048;

struct IsoRecord {
  std::uint32_t extent = 0;  // first sector
  std::uint32_t size = 0;    // bytes in this extent
  std::uint8_t flags = 0;
  std::time_t recorded = 0;  // the recording time, in UTC
  std::span<const std::uint8_t> id;
  std::span<const std::uint8_t> systemUse;

  bool IsDirectory() const { return (flags & 0x02) != 0; }
  bool Associated() const { return (flags & 0x04) != 0; }
  bool MoreExtents() const { return (flags & 0x80) != 0; }   // the file goes on in the next record
  bool SelfOrParent() const { return id.size() == 1 && id[0] <= 1; }
};

enum class RecordKind { Record, SectorPadding, Damaged };

// The record at byte `pos` of a directory extent's bytes (whole sectors):
// a record that fits its sector, zero bytes up to the sector's end, or a
// damaged one (too short, running over its sector, a name past its end).
RecordKind DecodeRecord(std::span<const std::uint8_t> dir, std::size_t pos, IsoRecord* out, std::size_t* length);

// The same check alone, the record's fields left undecoded.
RecordKind CheckRecord(std::span<const std::uint8_t> dir, std::size_t pos, std::size_t* length);

// "README.TXT;1" -> "README.TXT", "README.;1" -> "README".
std::string WithoutVersion(std::string name);
// The ISO name as stored (d-characters), its version left on.
std::string IsoName(std::span<const std::uint8_t> id);
// The Joliet name (UCS-2, big-endian) in UTF-8.
std::string JolietName(std::span<const std::uint8_t> id);

// What the Rock Ridge entries of a record say.
struct RockRidgeInfo {
  bool any = false;        // the record carries Rock Ridge entries
  bool hasName = false;
  std::string name;
  bool symbolicLink = false;
  bool childLink = false;  // CL: a stand-in for a folder moved elsewhere (a deep folder under rr_moved)
};

// Reads the system use entries of a record (and their continuation areas
// in the image, each checked against it). `skip` bytes at the start of each
// record's area belong to no entry (from the root's SP entry).
RockRidgeInfo ReadRockRidge(const IsoRecord& record, const ImageSectors& image, std::size_t skip);

// True when the record (the root folder's "." record) starts the System
// Use Sharing Protocol; *skip is its count of bytes to skip in every record.
bool StartsSharingProtocol(const IsoRecord& self, std::size_t* skip);

}  // namespace quarnex
