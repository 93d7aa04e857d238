#include "common/dos_alias.hpp"

#include <algorithm>
#include <unordered_set>

#include "common/text.hpp"

namespace quarnex {

bool IsPlainDosCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '_':
    case '-':
    case '~':
    case '!':
    case '#':
    case '$':
    case '@': return true;
    default: return false;
  }
}

namespace {

std::string Plain(std::string_view part, std::size_t length) {
  std::string out;
  for (char c : part) {
    if (out.size() == length) break;
    if (IsPlainDosCharacter(c)) out.push_back(c);
  }
  return UpperCase(out);
}

bool IsPlainWord(std::string_view text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (char c : text) {
    if (!IsPlainDosCharacter(c)) return false;
  }
  return true;
}

}  // namespace

std::string ShortName(std::string_view name) {
  const auto dot = name.rfind('.');
  std::string stem = Plain(name.substr(0, dot), 8);
  if (stem.empty()) stem = "FILE";
  const std::string extension = dot == std::string_view::npos ? std::string() : Plain(name.substr(dot + 1), 3);
  return extension.empty() ? stem : stem + "." + extension;
}

bool IsShortName(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return IsPlainWord(name, 8);
  return IsPlainWord(name.substr(0, dot), 8) && IsPlainWord(name.substr(dot + 1), 3);
}

std::vector<std::string> FolderAliases(const std::vector<std::string_view>& names) {
  std::vector<std::string> aliases(names.size());
  // Most folders of a disc hold 8.3 names only.
  if (std::all_of(names.begin(), names.end(), [](std::string_view n) { return IsShortName(n); })) return aliases;
  std::unordered_set<std::string> taken;
  for (std::string_view n : names) {
    if (IsShortName(n)) taken.insert(UpperCase(n));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (IsShortName(names[i])) continue;
    const std::string shortName = ShortName(names[i]);
    const auto dot = shortName.find('.');
    const std::string stem = shortName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : shortName.substr(dot);
    for (unsigned n = 1; n < 1000000; ++n) {
      const std::string tail = "~" + std::to_string(n);
      const std::string alias = stem.substr(0, 8 - tail.size()) + tail + extension;
      if (taken.insert(alias).second) {
        aliases[i] = alias;
        break;
      }
    }
  }
  return aliases;
}

}  // namespace quarnex
