#pragma once
// The word-wrapped descriptions of the last 20 files any browse list
// wrapped, shared by every browse window of the program. An entry is keyed
// by record number and both widths, so a resize re-wraps every file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnex {

// The wrapped lines of one description: at most 50 of at most 255 characters.
struct DescLines {
  static constexpr std::size_t kMaxLines = 50;
  static constexpr std::size_t kMaxLineLength = 255;
  std::vector<std::string> Lines;

  std::uint16_t Count() const { return static_cast<std::uint16_t>(Lines.size()); }
  // Line k counted from 1; "" beyond the count.
  const std::string& Line(std::size_t k) const;
};

struct DescLineEntry {
  std::uint16_t RecNo = 0;
  std::int16_t Width = 0;
  std::int16_t Indent = 0;
  DescLines Lines;
};

class DescLineCache {
 public:
  static constexpr int kEntries = 20;

  // The entry for this file and these widths, or nullptr.
  const DescLines* Find(std::uint16_t recNo, std::int16_t width, std::int16_t indent) const;
  // Writes the next slot in turn (slots 1..20, the oldest overwritten once
  // all are used) and returns the stored lines.
  const DescLines& Store(std::uint16_t recNo, std::int16_t width, std::int16_t indent, DescLines lines);
  void Clear();
  // Empties the cache when the catalog has moved to another disc since the
  // lines were stored (CatalogStore::DiscGeneration).
  void FollowDisc(std::uint32_t discGeneration);

  int UsedCount() const { return used_; }
  int LastSlot() const { return last_; }
  // Slot 1..UsedCount().
  const DescLineEntry& Entry(int slot) const { return entries_[static_cast<std::size_t>(slot - 1)]; }

 private:
  std::array<DescLineEntry, kEntries> entries_{};
  int used_ = 0;
  int last_ = 0;
  std::uint32_t discGeneration_ = 0;
};

}  // namespace quarnex
