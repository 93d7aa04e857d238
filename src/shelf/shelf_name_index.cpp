#include "shelf/shelf_name_index.hpp"

#include <algorithm>
#include <cstring>

#include "browse/wildcard_match.hpp"
#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/fatal_io.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kBlockRecords = 1024;

// The longest run of plain characters that every name a wildcard matches
// holds. A DOS * ends its part of the pattern (what follows it up to the
// dot is never compared), and the dot itself is left out, as "NAME.*" also
// matches "NAME".
std::string_view LongestLiteral(std::string_view pattern) {
  std::string_view best;
  const std::size_t dot = pattern.find('.');
  for (std::string_view part : {pattern.substr(0, dot), dot == std::string_view::npos ? std::string_view()
                                                                                        : pattern.substr(dot + 1)}) {
    part = part.substr(0, part.find('*'));
    std::size_t start = 0;
    for (std::size_t i = 0; i <= part.size(); ++i) {
      if (i == part.size() || part[i] == '?' || part[i] == '.') {
        if (i - start > best.size()) best = part.substr(start, i - start);
        start = i + 1;
      }
    }
  }
  return best;
}

std::size_t PairOf(char a, char b) {
  return static_cast<std::size_t>(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
}

std::string_view SlotName(std::string_view slotBuffer, std::size_t slot, std::size_t width) {
  std::string_view name = slotBuffer.substr(slot * width, width);
  return name.substr(0, name.find('\n'));
}

}  // namespace

void ShelfNameIndex::AddDisc(std::size_t disc, CatalogStore& store) {
  RemoveDisc(disc);
  DiscNames names;
  names.disc = disc;
  const std::string& path = store.Paths().FileTable;
  auto file = DosFile::Open(store.Machine().Dos, path, DosFile::Mode::Read);
  if (!file) store.Machine().RaiseFatalIo(file.Code(), path);
  std::vector<std::uint8_t> block(kBlockRecords * kFileRecordSize);
  std::uint64_t offset = 0;
  std::size_t recNo = 0;
  std::size_t got = 0;
  do {
    const std::int64_t bytes = file->ReadSome(offset, block);
    if (bytes < 0) store.Machine().RaiseFatalIo(kIoDiskRead, path);
    got = static_cast<std::size_t>(bytes) / kFileRecordSize;
    for (std::size_t k = 0; k < got && recNo <= 0xFFFF; ++k, ++recNo) {
      const FileRecord rec =
          DecodeFileRecord(std::span<const std::uint8_t>(block).subspan(k * kFileRecordSize).first<kFileRecordSize>());
      if (!IsListable(rec)) continue;
      std::string slot = UpperCase(rec.Name.substr(0, kSlot - 1));
      for (std::size_t c = 1; c < slot.size(); ++c) names.pairs[PairOf(slot[c - 1], slot[c])] = true;
      slot.resize(kSlot, '\n');
      names.buffer += slot;
      names.recNos.push_back(static_cast<std::uint16_t>(recNo));
    }
    offset += block.size();
  } while (got == kBlockRecords && recNo <= 0xFFFF);
  file->Close();
  names.buffer.shrink_to_fit();
  names.recNos.shrink_to_fit();
  const auto at = std::lower_bound(discs_.begin(), discs_.end(), disc,
                                   [](const DiscNames& d, std::size_t n) { return d.disc < n; });
  discs_.insert(at, std::move(names));
}

void ShelfNameIndex::RemoveDisc(std::size_t disc) {
  std::erase_if(discs_, [disc](const DiscNames& d) { return d.disc == disc; });
}

void ShelfNameIndex::Merge(ShelfNameIndex&& other) {
  for (DiscNames& names : other.discs_) {
    RemoveDisc(names.disc);
    const auto at = std::lower_bound(discs_.begin(), discs_.end(), names.disc,
                                     [](const DiscNames& d, std::size_t n) { return d.disc < n; });
    discs_.insert(at, std::move(names));
  }
  other.discs_.clear();
}

std::size_t ShelfNameIndex::NameCount() const {
  std::size_t count = 0;
  for (const DiscNames& d : discs_) count += d.recNos.size();
  return count;
}

std::vector<ShelfNameHit> ShelfNameIndex::Find(std::string_view typed, std::size_t limit, std::size_t* total) const {
  std::vector<ShelfNameHit> hits;
  std::size_t count = 0;
  const std::string text = UpperCase(typed.substr(0, 255));
  if (text.empty()) {
    if (total) *total = 0;
    return hits;
  }
  const bool wildcard = text.find_first_of("*?") != std::string::npos;
  // A word is found in the buffer itself; a wildcard's longest plain run
  // finds the names worth matching.
  const std::string_view literal = wildcard ? LongestLiteral(text) : std::string_view(text);
  const bool fits = literal.size() < kSlot && literal.find('\n') == std::string_view::npos;
  for (const DiscNames& d : discs_) {
    // Without a total wanted, the first screen of hits is the whole answer.
    if (total == nullptr && hits.size() >= limit) break;
    const std::string_view slotBuffer(d.buffer);
    const std::size_t slotCount = d.recNos.size();
    auto take = [&](std::size_t slot) {
      const std::string_view name = SlotName(slotBuffer, slot, kSlot);
      if (wildcard && !WildcardMatch(name, text)) return;
      ++count;
      if (hits.size() < limit) hits.push_back({d.disc, d.recNos[slot], std::string(name)});
    };
    if (!fits) continue;  // longer than any name: nothing holds it
    bool possible = true;
    for (std::size_t c = 1; c < literal.size() && possible; ++c) possible = d.pairs[PairOf(literal[c - 1], literal[c])];
    if (!possible) continue;
    if (literal.empty()) {
      for (std::size_t slot = 0; slot < slotCount && (total != nullptr || hits.size() < limit); ++slot) take(slot);
      continue;
    }
    // glibc's memmem is the fastest plain search here (it scans for the
    // needle's first bytes with vector instructions).
    std::size_t from = 0;
    while (from < slotBuffer.size()) {
      const void* found = ::memmem(slotBuffer.data() + from, slotBuffer.size() - from, literal.data(), literal.size());
      if (found == nullptr) break;
      const std::size_t slot = static_cast<std::size_t>(static_cast<const char*>(found) - slotBuffer.data()) / kSlot;
      take(slot);
      if (total == nullptr && hits.size() >= limit) break;
      from = (slot + 1) * kSlot;
    }
  }
  if (total) *total = count;
  return hits;
}

}  // namespace quarnex
