#include "common/dos_alias.hpp"

#include <gtest/gtest.h>

namespace quarnex {
namespace {

TEST(DosAlias, ShortNamesAndFolderAliases) {
  struct Case {
    const char* name;
    const char* shortName;
    bool isShort;
  };
  const Case cases[] = {
      {"README", "README", true},          {"lower.txt", "LOWER.TXT", true},
      {"A long name.txt", "ALONGNAM.TXT", false}, {"archive.tar.gz", "ARCHIVET.GZ", false},
      {".profile", "FILE.PRO", false},     {"Very+Long&Name", "VERYLONG", false},
      {"NINECHARS.TXT", "NINECHAR.TXT", false}, {"X.HTML", "X.HTM", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortName(c.name), c.shortName) << c.name;
    EXPECT_EQ(IsShortName(c.name), c.isShort) << c.name;
  }
  // Unique within the folder: the real 8.3 names keep theirs, the numbers go up, past 9 the base gives way.
  std::vector<std::string_view> names = {"A long name.txt", "A long nail.txt", "ALONGN~2.TXT", "short.txt", "A longer.doc"};
  EXPECT_EQ(FolderAliases(names), (std::vector<std::string>{"ALONGN~1.TXT", "ALONGN~3.TXT", "", "", "ALONGE~1.DOC"}));
  std::vector<std::string> many;
  for (int i = 0; i < 11; ++i) many.push_back("Long file name " + std::to_string(i) + ".txt");
  const std::vector<std::string_view> views(many.begin(), many.end());
  const auto aliases = FolderAliases(views);
  EXPECT_EQ(aliases[0], "LONGFI~1.TXT");
  EXPECT_EQ(aliases[8], "LONGFI~9.TXT");
  EXPECT_EQ(aliases[9], "LONGF~10.TXT");
}

}  // namespace
}  // namespace quarnex
