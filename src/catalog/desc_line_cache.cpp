/*
 * Keeps wrapped lines in a fixed ring of slots: Store fills them in turn, and Find searches the
 * used ones by record number and both widths. Store doesn't look for an existing key, and it may
 * overwrite lines that an earlier Find or Store returned.
 */
#include "catalog/desc_line_cache.hpp"

namespace quarnex {

const std::string& DescLines::Line(std::size_t k) const {
  static const std::string kNone;
  if (k < 1 || k > Lines.size()) return kNone;
  return Lines[k - 1];
}

const DescLines* DescLineCache::Find(std::uint16_t recNo, std::int16_t width, std::int16_t indent) const {
  for (int i = 0; i < used_; ++i) {
    const DescLineEntry& e = entries_[static_cast<std::size_t>(i)];
    if (e.RecNo == recNo && e.Width == width && e.Indent == indent) return &e.Lines;
  }
  return nullptr;
}

const DescLines& DescLineCache::Store(std::uint16_t recNo, std::int16_t width, std::int16_t indent, DescLines lines) {
  ++last_;
  // With 3 slots used, last_ 4 raises used_ to 4; with all 20 used, last_ 21 goes back to 1.
  if (last_ > used_) {
    if (used_ < kEntries) {
      ++used_;
    } else {
      last_ = 1;
    }
  }
  DescLineEntry& e = entries_[static_cast<std::size_t>(last_ - 1)];
  e.RecNo = recNo;
  e.Width = width;
  e.Indent = indent;
  e.Lines = std::move(lines);
  return e.Lines;
}

void DescLineCache::Clear() {
  entries_ = {};
  used_ = 0;
  last_ = 0;
}

void DescLineCache::FollowDisc(std::uint32_t discGeneration) {
  if (discGeneration == discGeneration_) return;
  Clear();
  discGeneration_ = discGeneration;
}

}  // namespace quarnex
