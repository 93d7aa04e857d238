#pragma once
// DOS-style wildcard matching of an 8.3 file name: "*" fills the rest of
// its part with "?", "?" matches any one character (or none past the end of
// the name), and a name or pattern without a dot has an empty extension.
#include <cstddef>
#include <string>
#include <string_view>

namespace quarnex {

// A pattern prepared once for the names of a whole scan. Matching works on
// the name's bytes as they are, without splitting them into new strings:
// a File Find asks it for every record of the file table.
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);

  bool Matches(std::string_view name) const {
    if (name.empty() && empty_) return false;
    const char* text = name.data();
    const std::size_t size = name.size();
    std::size_t dot = 0;
    while (dot < size && text[dot] != '.') ++dot;
    if (!base_.Matches(text, dot)) return false;
    // No dot, or nothing behind it: the extension is three blanks.
    if (dot + 1 >= size) return ext_.Matches(kBlankExtension.data(), kBlankExtension.size());
    return ext_.Matches(text + dot + 1, size - dot - 1);
  }

 private:
  static constexpr std::string_view kBlankExtension = "   ";

  // One part of the pattern, "*" expanded to "?"s: a name part matches when
  // it is no longer than the pattern part, reaches its last fixed character
  // and holds each fixed character.
  struct Part {
    explicit Part(std::string expanded);
    bool Matches(const char* name, std::size_t size) const {
      if (size > pattern.size() || size < reach) return false;
      // Only the stretch from the first to the last fixed character can
      // differ: a part of "?"s alone ("*") matches by its length.
      for (std::size_t i = first; i < reach; ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
      }
      return true;
    }
    std::string pattern;
    std::size_t first = 0;  // the first character other than "?"
    std::size_t reach = 0;  // one past the last character other than "?"
  };
  Part base_;
  Part ext_;
  bool empty_ = false;
};

bool WildcardMatch(std::string_view name, std::string_view pattern);

}  // namespace quarnex
