#include "browse/wildcard_match.hpp"

#include <algorithm>

namespace quarnex {
namespace {

constexpr std::string_view kBlankExtension = "   ";

// From the first "*" on, every character becomes "?", and the part is filled
// up with "?" to its full DOS length. A part without "*" stays as it is.
std::string ExpandStar(std::string_view text, std::size_t fullLength) {
  std::string part(text);
  const std::size_t star = part.find('*');
  if (star == std::string::npos) return part;
  std::fill(part.begin() + static_cast<std::ptrdiff_t>(star), part.end(), '?');
  if (part.size() < fullLength) part.resize(fullLength, '?');
  return part;
}

// A name part is never longer than its pattern; past the name's end only
// "?" is left in the pattern.
bool PartMatches(std::string_view name, std::string_view pattern) {
  if (name.size() > pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '?') continue;
    if (i >= name.size() || pattern[i] != name[i]) return false;
  }
  return true;
}

void Split(std::string_view text, std::string_view& base, std::string_view& ext) {
  // Names are short: a plain loop beats a library search here.
  std::size_t dot = 0;
  while (dot < text.size() && text[dot] != '.') ++dot;
  if (dot == text.size()) dot = std::string_view::npos;
  base = text.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
}

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern) : empty_(pattern.empty()) {
  std::string_view base, ext;
  Split(pattern, base, ext);
  base_ = ExpandStar(base, 8);
  ext_ = ExpandStar(ext, 3);
  if (ext_.empty()) ext_ = kBlankExtension;
}

bool WildcardPattern::Matches(std::string_view name) const {
  if (name.empty() && empty_) return false;
  std::string_view base, ext;
  Split(name, base, ext);
  if (ext.empty()) ext = kBlankExtension;
  return PartMatches(base, base_) && PartMatches(ext, ext_);
}

bool WildcardMatch(std::string_view name, std::string_view pattern) { return WildcardPattern(pattern).Matches(name); }

}  // namespace quarnex
