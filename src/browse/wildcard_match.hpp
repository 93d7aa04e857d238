#pragma once
// DOS-style wildcard matching of an 8.3 file name: "*" fills the rest of
// its part with "?", "?" matches any one character (or none past the end of
// the name), and a name or pattern without a dot has an empty extension.
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

// A pattern prepared once for the names of a whole scan.
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);
  bool Matches(std::string_view name) const;

 private:
  // One part of the pattern, "*" expanded to "?"s: a name part matches when
  // it is no longer than the pattern part and holds each fixed character.
  struct Part {
    explicit Part(std::string pattern);
    bool Matches(std::string_view name) const;
    std::size_t length;
    std::vector<std::size_t> fixedAt;  // the positions of the characters other than "?" ...
    std::string fixed;    // ... and those characters
  };
  Part base_;
  Part ext_;
  bool empty_ = false;
};

bool WildcardMatch(std::string_view name, std::string_view pattern);

}  // namespace quarnex
