#pragma once
// DOS-style wildcard matching of an 8.3 file name: "*" fills the rest of
// its part with "?", "?" matches any one character (or none past the end of
// the name), and a name or pattern without a dot has an empty extension.
#include <string_view>

namespace quarnex {

bool WildcardMatch(std::string_view name, std::string_view pattern);

}  // namespace quarnex
