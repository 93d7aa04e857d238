// DOS wildcards against 8.3 names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browse/wildcard_match.hpp"

namespace quarnex::test {
namespace {

struct WildcardCase {
  const char* name;
  const char* pattern;
  bool match;
};

TEST(WildcardMatchTest, Cases) {
  const WildcardCase cases[] = {
      {"PLAY.ZIP", "*.*", true},
      {"README", "*.*", true},       // also names without extension
      {"README", "*", true},         // "*" reads as "*."
      {"README.TXT", "*", false},
      {"NOTES.TXT", "*.TXT", true},
      {"NOTES.DOC", "*.TXT", false},
      {"ABC.ZIP", "A?C.*", true},
      {"AB.ZIP", "A?C.*", false},
      {"ABCD.ZIP", "A?C.*", false},
      {"README", "README", true},
      {"README.TXT", "README", false},
      {"FOO.C", "FOO.?", true},
      {"FOO", "FOO.?", false},
      {"FOO.TXT", "FOO.?", false},
      {"A.TXT", "*.T*", true},
      {"A.T", "*.T*", true},
      {"A.DOC", "*.T*", false},
      {"AB.ZIP", "A?.ZIP", true},
      {"A.ZIP", "A?.ZIP", true},     // past the end of the name only a "?" matches
      {"ABC.ZIP", "A?.ZIP", false},  // no "*", so "?" is not padded: a longer name fails
      {"ABCDEFGH.ZIP", "AB*.ZIP", true},
      {"ABCDEFGH.ZIP", "*H.ZIP", true},  // everything from the "*" on is "?"
      {"A.B.C", "A.B*", true},       // the extension runs to the end: "B.C"
      {"A.B.C", "A.B", false},
      {"", "", false},
      {"", "*", true},
      {"PLAY.ZIP", "", false},
      {"play.zip", "PLAY.ZIP", false},  // names are compared as stored
      {"ABCDEFGH.XYZ", "ABCDEFGH.XYZ", true},
      {"ABCDEFGH.XYZ", "ABCDEFGH.XY?", true},
      {"ABCDEFGH.XYZ", "ABCDEFGHI.XYZ", false},  // a fixed character past the name part fails
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL", true},    // twelve characters, no dot
      {"ABCDEFGHIJKL", "ABCDEFGHIJK?", true},
      {"ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRS", false},
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL?????????", true},
      {"A.B", "A.B????????????????", true},
      {"X.", "X", true},                          // a trailing dot: no extension
      {"XBC.ZIP", "?BC.*", true},                 // fixed characters behind a "?"
      {"XBD.ZIP", "?BC.*", false},
      {"XYZ.ZIP", "?BC.*", false},
      {"ABCD.ZIP", "??C?.Z?P", true},
      {"ABXD.ZIP", "??C?.Z?P", false},
      {"ABCD.ZIQ", "??C?.Z?P", false},
      {"AB.ZIP", "??C?.ZIP", false},              // the name ends before the fixed "C"
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.match) << c.name << " against " << c.pattern;
  }
  // A pattern prepared once answers every name of a scan the same way.
  for (const WildcardCase& c : cases) {
    const WildcardPattern prepared(c.pattern);
    for (const WildcardCase& other : cases) {
      EXPECT_EQ(prepared.Matches(other.name), WildcardMatch(other.name, c.pattern))
          << other.name << " against prepared " << c.pattern;
    }
    EXPECT_EQ(prepared.Matches(c.name), c.match) << c.name << " against prepared " << c.pattern;
    // A name inside a longer text, as in a FileRecord: what follows the
    // name (dots, letters of the pattern) counts for nothing.
    for (const char* behind : {"....", "ZIPTXT.ZIP.C"}) {
      for (const WildcardCase& other : cases) {
        const std::string stored = std::string(other.name) + behind;
        const std::string_view name(stored.data(), std::strlen(other.name));
        EXPECT_EQ(prepared.Matches(name), WildcardMatch(other.name, c.pattern))
            << other.name << " stored, against " << c.pattern;
      }
    }
  }
}

}  // namespace
}  // namespace quarnex::test
