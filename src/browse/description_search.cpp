#include "browse/description_search.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/text.hpp"

namespace quarnex {

DescriptionPattern::DescriptionPattern(std::string_view upperPattern) : pattern_(upperPattern) {
  for (std::size_t b = 0; b < upper_.size(); ++b) {
    upper_[b] = static_cast<std::uint8_t>(UpperChar(static_cast<char>(b)));
  }
  // Shifts are held to 255: a shorter shift than the pattern allows only costs a step.
  const std::size_t m = pattern_.size();
  const auto held = [](std::size_t n) { return static_cast<std::uint8_t>(std::min<std::size_t>(n, 255)); };
  std::array<std::uint8_t, 256> byUpper{};
  byUpper.fill(held(std::max<std::size_t>(m, 1)));
  for (std::size_t i = 0; i + 1 < m; ++i) byUpper[static_cast<std::uint8_t>(pattern_[i])] = held(m - 1 - i);
  for (std::size_t b = 0; b < shift_.size(); ++b) shift_[b] = byUpper[upper_[b]];
}

namespace {

// Sixteen bytes at once, in the compiler's portable vector type.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

Bytes16 Load16(const std::uint8_t* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Compares sixteen bytes with one pattern byte in either case: a letter's
// two cases differ in bit 0x20 alone, so the bit is set in both before the
// comparison; any other byte is compared as it is.
struct CaselessByte {
  explicit CaselessByte(std::uint8_t upper) {
    const bool letter = upper >= 'A' && upper <= 'Z';
    std::memset(&caseBit, letter ? 0x20 : 0, sizeof caseBit);
    std::memset(&target, letter ? upper | 0x20 : upper, sizeof target);
  }
  // 0xFF in each lane that holds the byte.
  Bytes16 In(Bytes16 v) const { return reinterpret_cast<Bytes16>((v | caseBit) == target); }
  Bytes16 caseBit{};
  Bytes16 target{};
};

// One bit per lane that is not zero.
std::uint32_t LaneBits(Bytes16 v) {
#if defined(__SSE2__)
  __m128i x;
  std::memcpy(&x, &v, sizeof x);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(x));
#else
  std::uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= (v[i] != 0 ? 1U : 0U) << i;
  return bits;
#endif
}

// A plain search, byte by byte: a name is at most 12 bytes.
bool NameHolds(std::string_view name, std::string_view pattern) {
  if (pattern.size() > name.size()) return false;
  for (std::size_t at = 0; at + pattern.size() <= name.size(); ++at) {
    std::size_t j = 0;
    while (j < pattern.size() && name[at + j] == pattern[j]) ++j;
    if (j == pattern.size()) return true;
  }
  return false;
}

}  // namespace

bool DescriptionPattern::InLine(std::string_view line) const {
  const std::size_t m = pattern_.size();
  if (m == 0) return true;
  if (m > line.size()) return false;
  const auto* text = reinterpret_cast<const std::uint8_t*>(line.data());
  const auto* want = reinterpret_cast<const std::uint8_t*>(pattern_.data());
  const std::size_t last = m - 1;
  const std::size_t positions = line.size() - last;  // where the pattern may start
  const auto holdsAt = [&](std::size_t pos) {
    for (std::size_t j = 1; j < last; ++j) {
      if (upper_[text[pos + j]] != want[j]) return false;
    }
    return true;
  };

  // Sixteen start positions at a time: those whose first and last bytes both
  // match are the candidates, each then compared whole.
  const CaselessByte first(want[0]);
  const CaselessByte lastByte(want[last]);
  std::size_t pos = 0;
  for (; pos + 16 <= positions; pos += 16) {
    const Bytes16 both = first.In(Load16(text + pos)) & lastByte.In(Load16(text + pos + last));
    for (std::uint32_t bits = LaneBits(both); bits != 0; bits &= bits - 1) {
      if (holdsAt(pos + static_cast<std::size_t>(std::countr_zero(bits)))) return true;
    }
  }
  // The rest one by one, skipping ahead by the window's last byte.
  while (pos < positions) {
    if (upper_[text[pos + last]] == want[last] && upper_[text[pos]] == want[0] && holdsAt(pos)) return true;
    pos += shift_[text[pos + last]];
  }
  return false;
}

bool DescriptionPattern::Matches(CatalogStore& store, const FileRecordView& rec, DescriptionBlock& block) const {
  if (NameHolds(rec.Name(), pattern_)) return true;
  store.LoadDescription(rec, block);
  for (std::string_view line = store.NextDescriptionLineView(kDescSearchLineWidth); !line.empty();
       line = store.NextDescriptionLineView(kDescSearchLineWidth)) {
    if (InLine(line)) return true;
  }
  return false;
}

bool DescriptionMatches(CatalogStore& store, const FileRecord& rec, std::string_view pattern) {
  if (rec.Name.find(pattern) != std::string::npos) return true;
  store.LoadDescription(rec);
  const DescriptionPattern search(pattern);
  for (std::string_view line = store.NextDescriptionLineView(kDescSearchLineWidth); !line.empty();
       line = store.NextDescriptionLineView(kDescSearchLineWidth)) {
    if (search.InLine(line)) return true;
  }
  return false;
}

std::vector<std::uint16_t> SearchDescriptions(CatalogStore& store, UiSeam& ui, WindowId owner,
                                              std::string_view pattern, std::size_t* allHits) {
  const DescriptionPattern search(pattern);
  DescriptionBlock block;  // this scan's own: read anew for every search
  block.MapFile = true;
  return ScanFileTable(
      store, ui, owner, kDescSearchDialog,
      [&store, &search, &block](const FileRecordView& rec) { return search.Matches(store, rec, block); }, allHits,
      [&store, &block] { store.CheckDescriptionMapping(block); });
}

SearchOutcome DescriptionSearch(BrowseList& list, BrowseWindowState& window, std::size_t* allHits) {
  static constexpr SearchCommand kCommand{"Search File Descriptions", "Search Specifier", "Text Search Error",
                                          kDescSearchDialog};
  return RunSearchCommand(list, window, kCommand, [&](const std::string& pattern) {
    return SearchDescriptions(list.Store(), list.Ui(), window.Window, pattern, allHits);
  });
}

}  // namespace quarnex
