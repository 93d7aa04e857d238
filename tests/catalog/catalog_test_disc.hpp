#pragma once
// The small disc most catalog tests open: two directories in two
// categories, files with and without long descriptions, an archive with a
// nested archive and a virus report.
#include "writer/disc_description.hpp"

namespace quarnex::test {

inline DiscDescription SmallDisc(int attrib = 23) {
  DiscDescription d;
  const std::uint16_t games = d.AddDirectory("\\GAMES\\");
  const std::uint16_t utils = d.AddDirectory("\\UTILS\\DISK\\");
  d.AddFile(games, "PLAY.ZIP", 30000, 0x1A672C5E, "A fine game");
  FileSpec& tetris = d.AddFile(games, "BLOCKS.ZIP", 1000, 0x1A000000, "Falling blocks");
  tetris.LongDesc = "ALPHA BETA GAMMA";
  tetris.Report = "Scanned: clean\rNo virus found\r";
  MemberSpec inner{"INNER.ZIP", 500, 0x1A000000, "", {}, {MemberSpec{"DEEP.TXT", 10, 0x1A000000, "", {}, {}}}};
  tetris.Members = {MemberSpec{"README.TXT", 200, 0x1A000000, "", {}, {}}, inner};
  d.AddFile(utils, "DEFRAG.EXE", 5000, 0x1B000000, "Disk defragmenter");
  d.Attrib = attrib;
  d.AddMainCategory("GAMES");
  d.AddSubCategory(games, "Arcade");
  d.AddMainCategory("UTILITIES");
  d.AddSubCategory(utils, "Disk tools");
  return d;
}

}  // namespace quarnex::test
