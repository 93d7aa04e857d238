#include "browse/wildcard_match.hpp"

#include <algorithm>
#include <utility>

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

void Split(std::string_view text, std::string_view& base, std::string_view& ext) {
  // Names are short: a plain loop beats a library search here.
  std::size_t dot = 0;
  while (dot < text.size() && text[dot] != '.') ++dot;
  if (dot == text.size()) dot = std::string_view::npos;
  base = text.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
}

}  // namespace

WildcardPattern::Part::Part(std::string expanded) : pattern(std::move(expanded)) {
  first = pattern.size();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '?') continue;
    first = std::min(first, i);
    reach = i + 1;
  }
}

namespace {

std::string_view PatternPart(std::string_view pattern, bool extension) {
  std::string_view base, ext;
  Split(pattern, base, ext);
  return extension ? ext : base;
}

std::string ExtensionPattern(std::string_view pattern) {
  std::string ext = ExpandStar(PatternPart(pattern, true), 3);
  return ext.empty() ? std::string(kBlankExtension) : ext;
}

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern)
    : base_(ExpandStar(PatternPart(pattern, false), 8)), ext_(ExtensionPattern(pattern)), empty_(pattern.empty()) {}

bool WildcardMatch(std::string_view name, std::string_view pattern) { return WildcardPattern(pattern).Matches(name); }

}  // namespace quarnex
