#include "browse/wildcard_match.hpp"

#include <algorithm>
#include <string>

namespace quarnex {
namespace {

// From the first "*" on, every character becomes "?", and the part is filled
// up with "?" to its full DOS length. A part without "*" stays as it is.
std::string ExpandStar(std::string part, std::size_t fullLength) {
  const std::size_t star = part.find('*');
  if (star == std::string::npos) return part;
  std::fill(part.begin() + static_cast<std::ptrdiff_t>(star), part.end(), '?');
  if (part.size() < fullLength) part.resize(fullLength, '?');
  return part;
}

bool PartMatches(const std::string& name, const std::string& pattern) {
  const std::size_t length = std::max(name.size(), pattern.size());
  for (std::size_t i = 0; i < length; ++i) {
    if (i >= pattern.size()) return false;  // the name is longer than the pattern
    if (pattern[i] == '?') continue;
    if (i >= name.size() || pattern[i] != name[i]) return false;
  }
  return true;
}

void Split(std::string_view text, std::string& base, std::string& ext) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    base = std::string(text);
    ext.clear();
  } else {
    base = std::string(text.substr(0, dot));
    ext = std::string(text.substr(dot + 1));
  }
}

}  // namespace

bool WildcardMatch(std::string_view name, std::string_view pattern) {
  if (name.empty() && pattern.empty()) return false;
  std::string nb, ne, pb, pe;
  Split(name, nb, ne);
  Split(pattern, pb, pe);
  pb = ExpandStar(std::move(pb), 8);
  pe = ExpandStar(std::move(pe), 3);
  if (ne.empty()) ne = "   ";
  if (pe.empty()) pe = "   ";
  return PartMatches(nb, pb) && PartMatches(ne, pe);
}

}  // namespace quarnex
