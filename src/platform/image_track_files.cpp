/*
 * Opens an image and works out which of its bytes are the data track, going by the file extension:
 * a CUE sheet is parsed for its first data track and the BIN it names, a Nero image is searched
 * through its chunk chain, and other files are raw sectors if the first one has a raw header, else
 * plain 2048-byte sectors. FindDataTrack opens the descriptor and hands it down: FromNrg takes it
 * over and closes it on failure, while FromCue leaves it to its caller and returns a second one
 * for the BIN.
 */
#include "platform/image_track_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "common/text.hpp"
#include "platform/host_read.hpp"

namespace quarnex {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRawSector = 2352;

// Every raw CD sector starts with these twelve bytes.
constexpr std::uint8_t kSync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// A positioned read of all of out; false on any shortfall.
bool ReadFileBytes(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  // An error's -1 equals no buffer size, so it fails here just as an early end of the file does.
  return ReadHostBytes(fd, offset, out) == static_cast<std::int64_t>(out.size());
}

// A track's failure: the file's contents are not what its kind holds.
DosError Unreadable(std::string message) { return DosError{kIoDiskRead, std::move(message)}; }

DosResult<int> OpenReadOnly(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once, since building the message may change errno.
    const int err = errno;
    return DosError{IoCodeForErrno(err), file.string() + ": " + std::strerror(err)};
  }
  struct stat st {};
  // A folder opens read-only without an error, so the kind is checked on the open descriptor.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return DosError{kIoAccessDenied, file.string() + ": not a disc image file"};
  }
  return fd;
}

// 0 when the size cannot be had, so the file then looks empty.
std::uint64_t FileSize(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// The user data that `fileSize` bytes from `start` hold in sectors of `stride`.
std::uint64_t DataSize(std::uint64_t fileSize, std::uint64_t start, std::uint32_t stride, std::uint32_t dataOffset) {
  if (fileSize <= start) return 0;
  const std::uint64_t bytes = fileSize - start;
  const std::uint64_t whole = bytes / stride;
  const std::uint64_t rest = bytes % stride;
  // What a cut last sector holds past its header, capped so that the check bytes after the data
  // are not counted. With stride 2352 and data offset 16, 5704 bytes are 2 whole sectors and a
  // rest of 1000, so 2 * 2048 + 984 = 5080.
  const std::uint64_t partial = rest > dataOffset ? std::min<std::uint64_t>(rest - dataOffset, 2048) : 0;
  return whole * 2048 + partial;
}

// A raw track from its first sector's header: MODE1 or MODE2 (form 1).
bool RawLayout(int fd, std::uint64_t start, std::uint64_t end, SectorLayout* layout) {
  std::uint8_t head[16];
  if (!ReadFileBytes(fd, start, head) || std::memcmp(head, kSync, sizeof kSync) != 0) return false;
  if (head[15] != 1 && head[15] != 2) return false;
  layout->start = start;
  layout->stride = kRawSector;
  // Twelve sync bytes and a four-byte header, whose last byte is the mode, make 16; MODE2 adds an
  // eight-byte subheader.
  layout->dataOffset = head[15] == 1 ? 16 : 24;
  layout->dataSize = DataSize(end, start, kRawSector, layout->dataOffset);
  return true;
}

constexpr std::uint64_t kVolumeDescriptorSector = 16;
// A sheet is read into memory whole, so one above 1 MiB is refused first.
constexpr std::size_t kMaxCueSheet = 1 << 20;
constexpr int kMaxNrgChunks = 256;

// A big-endian number of up to 8 bytes: 09 30 gives 9 * 256 + 48 = 2352.
std::uint64_t Be(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// True when the layout's sector 16 holds an ISO 9660 volume descriptor.
bool HoldsIsoVolume(int fd, const SectorLayout& layout) {
  // Sector 16 must lie wholly within the data, which takes at least 17 * 2048 = 34816 bytes.
  if (layout.dataSize < (kVolumeDescriptorSector + 1) * 2048) return false;
  // The first byte is the descriptor's type, which is not compared; the identifier follows it.
  std::uint8_t id[6];
  return ReadFileBytes(fd, layout.start + kVolumeDescriptorSector * layout.stride + layout.dataOffset, id) &&
         std::memcmp(id + 1, "CD001", 5) == 0;
}

// The layouts a track of `sectorSize`-byte sectors from `start` to `end` may have.
std::optional<SectorLayout> DataLayout(int fd, std::uint64_t start, std::uint64_t end, std::uint32_t sectorSize) {
  // A size of 0 puts all six layouts on the list; a size not known here leaves it empty, and no
  // layout is found.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tries;  // stride, data offset
  if (sectorSize == 2048 || sectorSize == 0) tries.push_back({2048, 0});
  if (sectorSize == 2336 || sectorSize == 0) tries.push_back({2336, 8});
  for (const std::uint32_t raw : {2352u, 2448u}) {  // 2448: raw sectors with their subchannel
    if (sectorSize == raw || sectorSize == 0) {
      tries.push_back({raw, 16});
      tries.push_back({raw, 24});
    }
  }
  // A wrong stride or offset looks for the descriptor at other bytes, so the first layout that
  // finds it is taken.
  for (const auto& [stride, offset] : tries) {
    SectorLayout layout{start, stride, offset, DataSize(end, start, stride, offset)};
    if (HoldsIsoVolume(fd, layout)) return layout;
  }
  return std::nullopt;
}

// --- CUE sheets ---

struct CueTrack {
  std::string file;
  bool audio = false;
  std::uint32_t sectorSize = 2352;
  std::uint32_t dataOffset = 16;
  // -1 stands for a track without that INDEX line.
  std::int64_t index0 = -1, index1 = -1;  // in sectors from the start of its file
};

std::optional<std::int64_t> CueTime(std::string_view t) {
  unsigned m = 0, s = 0, f = 0;
  char extra = 0;
  const std::string text(t);
  // The %c catches text after the frames, which makes the count 4 and fails the check.
  if (std::sscanf(text.c_str(), "%u:%u:%u%c", &m, &s, &f, &extra) != 3 || s >= 60 || f >= 75 || m > 99999) return std::nullopt;
  // There are 75 sectors to a second: 00:02:16 is 2 * 75 + 16 = 166.
  return (static_cast<std::int64_t>(m) * 60 + s) * 75 + f;
}

// The words of a CUE line; a quoted word keeps its blanks.
std::vector<std::string> CueWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      // An unclosed quote runs to the end of the line.
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      const std::size_t end = std::min(line.find_first_of(" \t", i), line.size());
      words.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// The track file a CUE names, beside the CUE; its letter case as the folder has it if not as written.
fs::path TrackFilePath(const fs::path& cue, std::string name) {
  // A backslash does not separate folders on this host, and would hide the last part of a Windows
  // path from filename().
  std::replace(name.begin(), name.end(), '\\', '/');
  // A CUE given without a folder has an empty parent, which opendir cannot open.
  const fs::path folder = cue.parent_path().empty() ? fs::path(".") : cue.parent_path();
  fs::path wanted = folder / name;
  std::error_code ec;
  if (fs::exists(wanted, ec)) return wanted;
  // Just the last part of the name is looked for, in the CUE's own folder: "D:\discs\GAME.BIN"
  // finds game.bin there.
  const std::string base = fs::path(name).filename().string();
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      if (EqualsNoCase(e->d_name, base)) {
        wanted = folder / e->d_name;
        break;
      }
    }
    ::closedir(dir);
  }
  // Without a match this is still the path as written, and opening it reports the cause.
  return wanted;
}

DosResult<TrackFile> FromCue(const fs::path& cue, int cueFd) {
  const std::uint64_t size = FileSize(cueFd);
  if (size > kMaxCueSheet) return Unreadable(cue.string() + ": too large for a CUE sheet");
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!ReadFileBytes(cueFd, 0, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text.data()), text.size()))) {
    return Unreadable(cue.string() + ": cannot be read");
  }
  std::vector<CueTrack> tracks;
  // The name from the latest FILE line, which the TRACK lines after it take over.
  std::string file;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // The CR of a CR LF ending would otherwise stick to the last word and spoil a mode or a time.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    const std::vector<std::string> w = CueWords(line);
    if (w.empty()) continue;
    const std::string key = UpperCase(w[0]);
    if (key == "FILE" && w.size() >= 2) {
      file = w[1];
    } else if (key == "TRACK" && w.size() >= 3) {
      CueTrack t;
      t.file = file;
      const std::string mode = UpperCase(w[2]);
      if (mode == "MODE1/2048") {
        t.sectorSize = 2048, t.dataOffset = 0;
      } else if (mode == "MODE1/2352") {
        t.sectorSize = 2352, t.dataOffset = 16;
      } else if (mode == "MODE2/2352") {
        t.sectorSize = 2352, t.dataOffset = 24;
      } else if (mode == "MODE2/2336") {
        t.sectorSize = 2336, t.dataOffset = 8;
      } else {
        t.audio = true;  // AUDIO, and kinds that hold no 2048-byte data sectors (CDG, MODE2/2048 forms)
      }
      tracks.push_back(t);
    } else if (key == "INDEX" && w.size() >= 3 && !tracks.empty()) {
      const auto at = CueTime(w[2]);
      // A bad time fails the whole sheet, even on an audio track or for an index above 1, which is
      // otherwise ignored.
      if (!at) return Unreadable(cue.string() + ": the time \"" + w[2] + "\" of an INDEX line is not mm:ss:ff");
      if (w[1] == "00" || w[1] == "0") tracks.back().index0 = *at;
      if (w[1] == "01" || w[1] == "1") tracks.back().index1 = *at;
    }
  }
  if (tracks.empty()) return Unreadable(cue.string() + ": not a CUE sheet (it names no TRACK)");
  // The first track of a data kind is the one used; data tracks after it are not looked at.
  const auto data = std::find_if(tracks.begin(), tracks.end(), [](const CueTrack& t) { return !t.audio; });
  if (data == tracks.end()) return Unreadable(cue.string() + ": holds audio tracks only; there is no data track to read");
  if (data->file.empty()) return Unreadable(cue.string() + ": its data track has no FILE line");
  const fs::path bin = TrackFilePath(cue, data->file);
  const DosResult<int> opened = OpenReadOnly(bin);
  if (!opened) {
    const std::string& why = opened.Message();
    // OpenReadOnly's message begins with the path, already named here, so just the part after its
    // last ": " is kept.
    return DosError{opened.Code(), cue.string() + ": its track file " + bin.string() + " cannot be opened (" +
                                       why.substr(why.rfind(": ") == std::string::npos ? 0 : why.rfind(": ") + 2) + ")"};
  }
  const int fd = *opened;
  const std::uint64_t binSize = FileSize(fd);
  // Without an INDEX 01 the track starts at byte 0 of its file. A start of 00:02:00 in 2352-byte
  // sectors is 150 * 2352 = 352800.
  const std::uint64_t first = static_cast<std::uint64_t>(std::max<std::int64_t>(data->index1, 0)) * data->sectorSize;
  std::uint64_t end = binSize;
  // The track ends where the next one in the same file starts.
  if (data + 1 != tracks.end() && data[1].file == data->file) {
    // The next track's INDEX 00 opens its pregap, which is no part of this track, so it is
    // preferred to INDEX 01.
    const std::int64_t next = data[1].index0 >= 0 ? data[1].index0 : data[1].index1;
    if (next >= 0) end = std::min<std::uint64_t>(end, static_cast<std::uint64_t>(next) * data->sectorSize);
  }
  if (first >= binSize) {
    ::close(fd);
    return Unreadable(cue.string() + ": its data track starts at byte " + std::to_string(first) + ", past the end of " +
                      bin.string() + " (" + std::to_string(binSize) + " bytes)");
  }
  return TrackFile{fd, SectorLayout{first, data->sectorSize, data->dataOffset, DataSize(end, first, data->sectorSize, data->dataOffset)}};
}

// --- Nero images: a chain of chunks found through the file's last bytes ---

struct NrgTrack {
  std::uint64_t start = 0, end = 0;
  std::uint32_t sectorSize = 0;  // 0: not known, every layout is tried
  bool audio = false;
};

bool NrgTracks(int fd, std::uint64_t size, std::vector<NrgTrack>* tracks) {
  std::uint8_t foot[12];
  if (size < sizeof foot || !ReadFileBytes(fd, size - sizeof foot, foot)) return false;
  std::uint64_t chain = 0;
  bool v2 = false;
  // The newer footer is 12 bytes with its name first; the older one is 8, so its name sits 4 bytes
  // into the same buffer.
  if (std::memcmp(foot, "NER5", 4) == 0) {
    chain = Be(foot + 4, 8);
    v2 = true;
  } else if (std::memcmp(foot + 4, "NERO", 4) == 0) {
    chain = Be(foot + 8, 4);
  } else {
    return false;
  }
  const std::uint64_t chainEnd = size - (v2 ? 12 : 8);
  // Each step moves at least 8 bytes on; the cap bounds the work in a file full of empty chunks.
  for (int n = 0; n < kMaxNrgChunks && chain + 8 <= chainEnd; ++n) {
    std::uint8_t head[8];
    if (!ReadFileBytes(fd, chain, head)) break;
    const std::uint64_t len = Be(head + 4, 4);
    // The length is held against the bytes left before it sizes the buffer, so a damaged one
    // cannot ask for more memory than the file is long.
    if (std::memcmp(head, "END!", 4) == 0 || len > chainEnd - chain - 8) break;
    std::vector<std::uint8_t> body(static_cast<std::size_t>(len));
    if (!ReadFileBytes(fd, chain + 8, body)) break;
    const std::string id(reinterpret_cast<const char*>(head), 4);
    if (id == "DAOI" || id == "DAOX") {
      // 22 bytes of disc information, then one entry per track: ISRC (12),
      // sector size (2), mode (1), 3 bytes, and the offsets of index 0,
      // index 1 and the track's end (4 bytes each in DAOI, 8 in DAOX).
      const int width = id == "DAOX" ? 8 : 4;
      // 30 bytes in DAOI and 42 in DAOX; a cut entry at the end is left out.
      const std::size_t entry = 18 + 3 * static_cast<std::size_t>(width);
      for (std::size_t at = 22; at + entry <= body.size(); at += entry) {
        NrgTrack t;
        t.sectorSize = static_cast<std::uint32_t>(Be(&body[at + 12], 2));
        t.audio = body[at + 14] == 0x07;
        // Index 1 lies past the pregap: byte 22 of the entry in DAOI, 26 in DAOX.
        t.start = Be(&body[at + 18 + static_cast<std::size_t>(width)], width);
        t.end = Be(&body[at + 18 + 2 * static_cast<std::size_t>(width)], width);
        tracks->push_back(t);
      }
    } else if (id == "ETNF" || id == "ETN2") {
      // Per track: offset and length (4 bytes each in ETNF, 8 in ETN2), mode, start sector, and more.
      const int width = id == "ETN2" ? 8 : 4;
      const std::size_t entry = id == "ETN2" ? 32 : 20;
      for (std::size_t at = 0; at + entry <= body.size(); at += entry) {
        NrgTrack t;
        t.start = Be(&body[at], width);
        t.end = t.start + Be(&body[at + static_cast<std::size_t>(width)], width);
        const std::uint64_t mode = Be(&body[at + 2 * static_cast<std::size_t>(width)], 4);
        t.audio = mode == 0x07;
        // Other modes leave the size open, and DataLayout finds it by trial.
        t.sectorSize = mode == 0 ? 2048 : 0;
        tracks->push_back(t);
      }
    }
    // Chunks of other kinds are stepped over in the same way; the 8 bytes are the name and length
    // before the body.
    chain += 8 + len;
  }
  // Also reached when the chain breaks off early: the tracks found up to there are kept.
  return true;
}

DosResult<TrackFile> FromNrg(const fs::path& file, int fd, std::uint64_t size) {
  std::vector<NrgTrack> tracks;
  // A false result leaves the list empty, which is handled below, so it is not looked at.
  NrgTracks(fd, size, &tracks);
  const std::uint64_t dataEnd = size;
  // Having no list does not mean audio only: the trial from byte 0 below still has to run.
  bool anyData = tracks.empty();
  for (const NrgTrack& t : tracks) {
    if (t.audio) continue;
    anyData = true;
    // An end at or before the start counts as unknown, and one past the file is cut back to it.
    const std::uint64_t end = std::min(t.end > t.start ? t.end : dataEnd, dataEnd);
    if (auto layout = DataLayout(fd, t.start, end, t.sectorSize)) return TrackFile{fd, *layout};
  }
  if (!anyData) {
    ::close(fd);
    return Unreadable(file.string() + ": holds audio tracks only; there is no data track to read");
  }
  // A track list that could not be read: the data from the file's start.
  if (auto layout = DataLayout(fd, 0, dataEnd, 0)) return TrackFile{fd, *layout};
  ::close(fd);
  return Unreadable(file.string() + ": a Nero image without an ISO 9660 data track");
}

bool HasExtension(const fs::path& file, const char* ext) { return EqualsNoCase(file.extension().string(), ext); }

}  // namespace

DosResult<TrackFile> FindDataTrack(const fs::path& file) {
  const DosResult<int> opened = OpenReadOnly(file);
  if (!opened) return opened.Error();
  const int fd = *opened;
  const std::uint64_t size = FileSize(fd);
  if (HasExtension(file, ".cue")) {
    DosResult<TrackFile> track = FromCue(file, fd);
    ::close(fd);
    // This result carries the BIN's descriptor, so the sheet's own could be closed whether or not
    // a track was found.
    return track;
  }
  if (HasExtension(file, ".nrg")) return FromNrg(file, fd, size);
  TrackFile track{fd, {}};
  // A BIN without its CUE: raw sectors from the first byte.
  if (RawLayout(fd, 0, size, &track.layout)) return track;
  // A file without a raw header is accepted as plain sectors, with no look for a volume in it.
  track.layout = SectorLayout{0, 2048, 0, size};
  return track;
}

}  // namespace quarnex
