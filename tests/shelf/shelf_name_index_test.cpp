#include <gtest/gtest.h>

#include "browse/wildcard_match.hpp"
#include "shelf/shelf_name_index.hpp"
#include "shelf/shelf_search.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

DiscDescription NamesDisc(const std::vector<std::string>& names) {
  DiscDescription d;
  const std::uint16_t dir = d.AddDirectory("\\FILES\\");
  for (const std::string& n : names) d.AddFile(dir, n, 10, 0x1A000000, "a file");
  d.AddMainCategory("FILES");
  d.AddSubCategory(dir, "All");
  return d;
}

// Every hit, in order, as "disc:recno:name".
std::string Hits(const std::vector<ShelfNameHit>& hits) {
  std::string text;
  for (const ShelfNameHit& h : hits) {
    text += std::to_string(h.Disc) + ':' + std::to_string(h.RecNo) + ':' + h.Name + ' ';
  }
  return text;
}

TEST(ShelfNameIndex, WordsAnywhereInANameAndDosWildcards) {
  TempDir root;
  const std::vector<std::vector<std::string>> discs = {
      {"PACMAN.ZIP", "MANUAL.TXT", "README", "DOOM.EXE"},
      {"PAC.EXE", "SPACE.GIF", "PACKER.ZIP", "ZZZZZZZZ.ZZZ"}};
  std::vector<std::unique_ptr<ShelfDiscSession>> sessions;
  ShelfNameIndex index;
  for (std::size_t i = 0; i < discs.size(); ++i) {
    BuiltIndex built;
    const auto folder = root.path() / ("D" + std::to_string(i));
    ASSERT_TRUE(Succeeded(WriteDisc(NamesDisc(discs[i]), folder, &built)));
    std::string problem;
    sessions.push_back(ShelfDiscSession::Open({folder.string(), "", "", -1, ""}, &problem));
    ASSERT_NE(sessions.back(), nullptr) << problem;
    // The discs come in any order; hits follow the shelf's.
    index.AddDisc(discs.size() - 1 - i, sessions.back()->Run().Catalog);
  }
  EXPECT_EQ(index.NameCount(), 8U);
  const struct {
    const char* typed;
    const char* hits;
  } cases[] = {
      {"pac", "0:0:PAC.EXE 0:1:SPACE.GIF 0:2:PACKER.ZIP 1:0:PACMAN.ZIP "},
      {"MAN", "1:0:PACMAN.ZIP 1:1:MANUAL.TXT "},
      {".ZIP", "0:2:PACKER.ZIP 1:0:PACMAN.ZIP "},
      {"PAC*.*", "0:0:PAC.EXE 0:2:PACKER.ZIP 1:0:PACMAN.ZIP "},
      {"PAC*", ""},  // DOS: PAC* is PAC*. and wants no extension
      {"READ*", "1:2:README "},
      {"*.?IF", "0:1:SPACE.GIF "},
      {"*.*", "0:0:PAC.EXE 0:1:SPACE.GIF 0:2:PACKER.ZIP 0:3:ZZZZZZZZ.ZZZ 1:0:PACMAN.ZIP 1:1:MANUAL.TXT "
              "1:2:README 1:3:DOOM.EXE "},
      {"ZZZZZZZZ.ZZZZ", ""},  // longer than any name
      {"Z.Z", "0:3:ZZZZZZZZ.ZZZ "},  // a word is not a wildcard: the dot is a character
      {"*A*.Z*", "0:2:PACKER.ZIP 0:3:ZZZZZZZZ.ZZZ 1:0:PACMAN.ZIP "},  // DOS: *A* is *
      {"", ""},
  };
  for (const auto& c : cases) {
    std::size_t total = 0;
    EXPECT_EQ(Hits(index.Find(c.typed, 100, &total)), c.hits) << c.typed;
    // The total counts what the first screen leaves out.
    const auto first = index.Find(c.typed, 1, &total);
    const std::string all = c.hits;
    EXPECT_EQ(total, static_cast<std::size_t>(std::count(all.begin(), all.end(), ' '))) << c.typed;
    EXPECT_LE(first.size(), 1U);
    EXPECT_EQ(index.Find(c.typed, 2).size(), std::min<std::size_t>(2, total)) << c.typed;
  }
  // Wildcards agree with File Find's own match on every name.
  for (const char* pattern : {"*.EXE", "P?C*.*", "*A*.Z*", "DOOM.*", "?????.*"}) {
    std::size_t expected = 0;
    for (const auto& names : discs) {
      for (const std::string& n : names) expected += WildcardMatch(n, pattern) ? 1U : 0U;
    }
    std::size_t total = 0;
    index.Find(pattern, 0, &total);
    EXPECT_EQ(total, expected) << pattern;
  }
  index.RemoveDisc(0);
  EXPECT_EQ(Hits(index.Find("PAC", 10)), "1:0:PACMAN.ZIP ");
}

}  // namespace
}  // namespace quarnex::test
