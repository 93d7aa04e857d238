#pragma once
// Turns a folder tree into a DiscDescription: folders become directories,
// files FileRecords with their sizes and DOS times, descriptions come from
// FILES.BBS and DESCRIPT.ION, ZIP archives are listed member by member, and
// categories come from a group file in the root or from the folder layout.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.hpp"
#include "writer/disc_description.hpp"

namespace quarnex {

inline constexpr std::size_t kMaxDiscDirectories = 256;
inline constexpr std::size_t kMaxDiscFiles = 65536;
inline constexpr int kMaxTimeOutsInARow = 3;  // then the scanner is not started again

struct TreeIndexOptions {
  std::optional<int> Attrib;    // default: the input group file's, else 23 (all four features)
  std::string ScanCommand;      // "CMD {}"; empty = no virus reports
  // Per archive; a scanner still running then is killed. After
  // kMaxTimeOutsInARow of them, or one failure to start it, no more archives
  // are scanned.
  int ScanTimeoutSeconds = 300;
  // Where the index goes (the folder that gets 00INDEX); its index and the
  // temporary folders beside it are not part of the tree. Empty: the source.
  std::filesystem::path OutputRoot;
  double StopWordShare = 0.0;   // see DiscDescription
  // Nested archives are unpacked in memory only up to this size each; larger
  // ones (and every other member) are listed from the archive's directory.
  std::uint64_t MaxNestedArchiveBytes = 64u << 20;
  int MaxArchiveDepth = 8;
  std::size_t MaxMembersPerFile = 65536;  // a listing is cut there (archive bombs)
  // Called now and then: files done, files in all.
  std::function<void(std::size_t, std::size_t)> Progress;
};

struct TreeIndexReport {
  std::vector<std::string> Skipped;   // names left out, one line each
  std::vector<std::string> Warnings;  // indexed, but not fully (damaged archives, ...)
  // What changed in the tree while it was read (folders or files gone): an
  // index of it may lack or list what changed.
  std::vector<std::string> Changed;
  std::size_t Directories = 0;
  std::size_t Files = 0;
  std::size_t Archives = 0;
  std::size_t Members = 0;
};

// DOS 8.3: a base of 1 to 8 and an optional extension of 1 to 3 characters
// that DOS allows in names. Host names are upper-cased first.
bool IsDosName(const std::string& upperName);

// The two kinds of description list a folder may hold.
enum class DescriptionList {
  FilesBbs,     // FILES.BBS: "NAME description", continuation lines indented or after "|";
                // the PCBoard layout "NAME SIZE MM-DD-YY description" loses size and date
  DescriptIon,  // 4DOS DESCRIPT.ION: "NAME description", from byte 0x04 on extended data
};

// A name for a report: bytes outside printable ASCII as \xHH.
std::string PrintableName(std::string_view name);
// A host time as the packed DOS date and time of the catalog (local time,
// kept within 1980..2107).
std::int32_t DosTimeOfHost(std::time_t t);

// Parses a description list into (upper-case name, description).
std::vector<std::pair<std::string, std::string>> ParseDescriptionList(
    const std::string& text, DescriptionList kind = DescriptionList::FilesBbs);

class IsoImage;

// Indexes the tree. On failure disc is not to be written.
Status IndexTree(const std::filesystem::path& source, const TreeIndexOptions& options,
                      DiscDescription& disc, TreeIndexReport& report);

// Indexes the tree of a disc image, read in place. Names in the report are
// paths on the image; with a scan command each archive is copied, one at a
// time, into a private folder in $TMPDIR (else /tmp) for the scanner.
Status IndexImage(const IsoImage& image, const TreeIndexOptions& options, DiscDescription& disc,
                  TreeIndexReport& report);

}  // namespace quarnex
