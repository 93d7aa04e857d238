#pragma once
// DOS-style wildcard matching of an 8.3 file name: "*" fills the rest of
// its part with "?", "?" matches any one character (or none past the end of
// the name), and a name or pattern without a dot has an empty extension.
#include <string>
#include <string_view>

namespace quarnex {

// A pattern prepared once for the names of a whole scan.
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);
  bool Matches(std::string_view name) const;

 private:
  std::string base_;  // the parts with "*" expanded to "?"s
  std::string ext_;
  bool empty_ = false;
};

bool WildcardMatch(std::string_view name, std::string_view pattern);

}  // namespace quarnex
