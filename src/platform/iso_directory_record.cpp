#include "platform/iso_directory_record.hpp"

#include <algorithm>
#include <vector>

#include "platform/image_sectors.hpp"

namespace quarnex {

namespace {

constexpr std::size_t kRecordHeader = 33;
constexpr int kMaxContinuationAreas = 16;  // a chain of CE entries longer than this is damage

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned mp = m > 2 ? m - 3 : m + 9;
  const unsigned doy = (153 * mp + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The seven-byte recording time: years since 1900, month, day, hour, minute,
// second, and the offset from UTC in quarter hours.
std::time_t RecordingTime(const std::uint8_t* t) {
  const unsigned month = std::clamp<unsigned>(t[1], 1, 12);
  const unsigned day = std::clamp<unsigned>(t[2], 1, 31);
  std::int64_t seconds = DaysFromCivil(1900 + t[0], month, day) * 86400 + std::int64_t{t[3]} * 3600 +
                         std::int64_t{t[4]} * 60 + t[5];
  const auto quarters = static_cast<std::int8_t>(t[6]);
  if (quarters >= -48 && quarters <= 52) seconds -= std::int64_t{quarters} * 15 * 60;
  return static_cast<std::time_t>(seconds);
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Walks the entries of one system use area; false at its end or on damage.
struct EntryWalker {
  std::span<const std::uint8_t> area;
  std::size_t pos = 0;
  bool Next(std::span<const std::uint8_t>* entry) {
    if (pos + 4 > area.size()) return false;
    const std::size_t len = area[pos + 2];
    if (len < 4 || pos + len > area.size()) return false;
    *entry = area.subspan(pos, len);
    pos += len;
    return true;
  }
};

bool Is(std::span<const std::uint8_t> e, char a, char b) { return e[0] == a && e[1] == b; }

}  // namespace

RecordKind CheckRecord(std::span<const std::uint8_t> dir, std::size_t pos, std::size_t* length) {
  const std::size_t sectorEnd = (pos / kIsoBlock + 1) * kIsoBlock;
  const std::size_t len = dir[pos];
  if (len == 0) return RecordKind::SectorPadding;
  if (len < kRecordHeader + 1 || pos + len > sectorEnd || pos + len > dir.size()) return RecordKind::Damaged;
  const std::size_t nameLen = dir[pos + 32];
  if (nameLen == 0 || kRecordHeader + nameLen > len) return RecordKind::Damaged;
  *length = len;
  return RecordKind::Record;
}

RecordKind DecodeRecord(std::span<const std::uint8_t> dir, std::size_t pos, IsoRecord* out, std::size_t* length) {
  const RecordKind kind = CheckRecord(dir, pos, length);
  if (kind != RecordKind::Record) return kind;
  const std::size_t len = *length;
  const std::uint8_t* r = dir.data() + pos;
  const std::size_t nameLen = r[32];
  out->extent = Le32(r + 2);
  out->size = Le32(r + 10);
  out->recorded = RecordingTime(r + 18);
  out->flags = r[25];
  out->id = std::span<const std::uint8_t>(r + kRecordHeader, nameLen);
  // The name is padded to an even length; the system use area follows.
  const std::size_t suStart = kRecordHeader + nameLen + (nameLen % 2 == 0 ? 1 : 0);
  out->systemUse = suStart < len ? std::span<const std::uint8_t>(r + suStart, len - suStart) : std::span<const std::uint8_t>();
  return RecordKind::Record;
}

std::string WithoutVersion(std::string name) {
  const std::size_t semi = name.rfind(';');
  if (semi != std::string::npos && semi + 1 < name.size() &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(semi) + 1, name.end(),
                  [](char c) { return c >= '0' && c <= '9'; })) {
    name.resize(semi);
  }
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  return name;
}

std::string IsoName(std::span<const std::uint8_t> id) { return std::string(id.begin(), id.end()); }

std::string JolietName(std::span<const std::uint8_t> id) {
  std::string out;
  out.reserve(id.size());
  for (std::size_t i = 0; i + 1 < id.size(); i += 2) {
    std::uint32_t c = static_cast<std::uint32_t>(id[i]) << 8 | id[i + 1];
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < id.size()) {
      const std::uint32_t low = static_cast<std::uint32_t>(id[i + 2]) << 8 | id[i + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = '_';  // a lone surrogate is no character
    AppendUtf8(out, c);
  }
  return out;
}

bool StartsSharingProtocol(const IsoRecord& self, std::size_t* skip) {
  const auto& su = self.systemUse;
  if (su.size() < 7 || su[0] != 'S' || su[1] != 'P' || su[2] < 7 || su[4] != 0xBE || su[5] != 0xEF) return false;
  *skip = su[6];
  return true;
}

RockRidgeInfo ReadRockRidge(const IsoRecord& record, const ImageSectors& image, std::size_t skip) {
  RockRidgeInfo info;
  if (record.systemUse.size() <= skip) return info;
  std::span<const std::uint8_t> area = record.systemUse.subspan(skip);
  std::vector<std::uint8_t> continuation;
  bool nameGoesOn = false;
  for (int areas = 0; areas <= kMaxContinuationAreas; ++areas) {
    EntryWalker walk{area};
    std::span<const std::uint8_t> e;
    std::uint64_t nextAt = 0, nextLen = 0;
    bool stop = false;
    while (!stop && walk.Next(&e)) {
      if (Is(e, 'N', 'M') && e.size() >= 5) {
        info.any = true;
        const std::uint8_t nmFlags = e[4];
        if ((nmFlags & 0x06) != 0) continue;  // "." or ".."
        if (!nameGoesOn) info.name.clear();
        info.name.append(e.begin() + 5, e.end());
        info.hasName = true;
        nameGoesOn = (nmFlags & 0x01) != 0;
      } else if (Is(e, 'P', 'X') && e.size() >= 12) {
        info.any = true;
        const std::uint32_t mode = Le32(e.data() + 4);
        info.symbolicLink = (mode & 0170000) == 0120000;
      } else if (Is(e, 'S', 'L')) {
        info.any = true;
        info.symbolicLink = true;
      } else if (Is(e, 'C', 'L')) {
        info.any = true;
        info.childLink = true;
      } else if (Is(e, 'T', 'F') || Is(e, 'R', 'R') || Is(e, 'R', 'E') || Is(e, 'P', 'N')) {
        info.any = true;
      } else if (Is(e, 'C', 'E') && e.size() >= 28) {
        nextAt = std::uint64_t{Le32(e.data() + 4)} * kIsoBlock + Le32(e.data() + 12);
        nextLen = Le32(e.data() + 20);
      } else if (Is(e, 'S', 'T')) {
        stop = true;
      }
    }
    // A continuation area lies in one sector of the image.
    if (nextLen == 0 || nextLen > kIsoBlock || nextAt % kIsoBlock + nextLen > kIsoBlock) break;
    continuation.resize(static_cast<std::size_t>(nextLen));
    if (!image.ReadExactly(nextAt, continuation)) break;
    area = continuation;
  }
  if (info.hasName && info.name.empty()) info.hasName = false;
  return info;
}

}  // namespace quarnex
