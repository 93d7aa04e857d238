#pragma once
// The screen fonts that FONTDLG offers: built once per run from what the
// front end's font source reports, face by face, at most 255 entries. Fonts
// that share a face and a style are listed once, with every point size that
// any of them has.
#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "settings/settings_font.hpp"

namespace quarnex {

inline constexpr std::size_t kFontTableLimit = 255;
inline constexpr int kLargestPointSize = 87;  // the size sets hold 0..87

// One font as the source reports it.
struct ReportedFont {
  LogFont font;           // the face name, weight, italic and pitch it has
  bool scalable = false;  // an outline font: every size can be made
  int pointSize = 0;      // the size this report stands for
};

// Where the fonts come from (QFontDatabase in the desktop program).
class FontSource {
 public:
  virtual ~FontSource() = default;
  virtual std::vector<std::string> Faces() = 0;
  virtual std::vector<ReportedFont> FontsOf(const std::string& face) = 0;
};

struct FontEntry {
  std::string face;
  bool scalable = false;
  bool fixed = false;  // the font's pitch is fixed
  std::string style;   // "[Scalable] [BOLD] [ITAL] ", each part only when it holds
  int pointSize = 0;
  std::bitset<kLargestPointSize + 1> sizes;  // offered sizes (empty unless listed)
  bool listed = false;  // the first entry of its face and style
  LogFont font;
};

// "[Scalable] " when scalable, "[BOLD] " above weight 400, "[ITAL]" when
// italic, in that order, then one blank.
std::string FontStyleText(bool scalable, const LogFont& font);

class FontTable {
 public:
  // Enumerates the source's faces and their fonts while the table has room.
  void Build(FontSource& source);
  bool IsBuilt() const { return built_; }
  // Builds on the first call, then keeps the table for the rest of the run.
  const std::vector<FontEntry>& EnsureBuilt(FontSource& source) {
    if (!built_) Build(source);
    return entries_;
  }

  // Entries in table order; table number n is entries()[n - 1].
  const std::vector<FontEntry>& Entries() const { return entries_; }

 private:
  void Add(const ReportedFont& reported);

  std::vector<FontEntry> entries_;
  bool built_ = false;
};

}  // namespace quarnex
