#include "options/font_table.hpp"

#include <algorithm>

namespace quarnex {

std::string FontStyleText(bool scalable, const LogFont& font) {
  std::string style;
  if (scalable) style += "[Scalable] ";
  if (font.Weight > 400) style += "[BOLD] ";
  if (font.Italic != 0) style += "[ITAL]";
  style += ' ';
  return style;
}

void FontTable::Build(FontSource& source) {
  entries_.clear();
  for (const std::string& face : source.Faces()) {
    if (entries_.size() >= kFontTableLimit) break;
    for (const ReportedFont& reported : source.FontsOf(face)) {
      if (entries_.size() >= kFontTableLimit) break;
      Add(reported);
    }
  }
  built_ = true;
}

void FontTable::Add(const ReportedFont& reported) {
  FontEntry entry;
  entry.font = reported.font;
  entry.face = reported.font.FaceNameText();
  entry.scalable = reported.scalable;
  entry.fixed = (reported.font.PitchAndFamily & kFixedPitch) != 0;
  entry.style = FontStyleText(entry.scalable, entry.font);
  entry.pointSize = std::clamp(reported.pointSize, 0, 255);
  const auto inSet = [](int size) { return size >= 0 && size <= kLargestPointSize; };

  const auto earlier = std::find_if(entries_.begin(), entries_.end(), [&entry](const FontEntry& e) {
    return e.face == entry.face && e.style == entry.style;
  });
  if (earlier != entries_.end()) {
    if (inSet(entry.pointSize)) earlier->sizes.set(static_cast<std::size_t>(entry.pointSize));
  } else {
    entry.listed = true;
    if (inSet(entry.pointSize)) entry.sizes.set(static_cast<std::size_t>(entry.pointSize));
    if (entry.scalable) {
      for (int size = 4; size <= 40; size += 2) entry.sizes.set(static_cast<std::size_t>(size));
    }
  }
  entries_.push_back(std::move(entry));
}

}  // namespace quarnex
