#pragma once
// The seed corpus of fuzz_catalog: a few small discs built by the catalog
// writer, each as one input.
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog_input.hpp"
#include "common/dos_datetime.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::fuzz {

inline std::int32_t Stamp(int year, int month, int day) {
  return PackDosDateTime(DosDateTime{year, month, day, 10, 20, 30});
}

inline MemberSpec Member(const std::string& name, std::int32_t size, const std::string& report = "") {
  MemberSpec m;
  m.Name = name;
  m.Size = size;
  m.DateTime = Stamp(1994, 3, 7);
  m.Report = report;
  return m;
}

// Two categories, archives with nested members and reports, long descriptions.
inline DiscDescription GamesDisc() {
  DiscDescription d;
  const auto root = d.AddDirectory("\\");
  const auto arcade = d.AddDirectory("\\GAMES\\ARCADE\\");
  const auto util = d.AddDirectory("\\UTIL\\");
  d.AddMainCategory("GAMES");
  d.AddSubCategory(arcade, "Arcade games");
  d.AddMainCategory("UTILITIES");
  d.AddSubCategory(util, "Disk tools");
  d.AddSubCategory(root, "Read me first");

  d.AddFile(root, "README.TXT", 1200, Stamp(1995, 1, 2), "About this disc");
  FileSpec& chess = d.AddFile(arcade, "CHESS.ZIP", 48213, Stamp(1993, 5, 1), "Chess against the computer");
  chess.LongDesc = "A chess game with an opening book, take-back of moves and a clock for blitz games.";
  chess.Report = "Scanned: no virus found\rCHESS.EXE clean\r";
  chess.Members = {Member("CHESS.EXE", 60123, "clean\r"), Member("CHESS.DOC", 8000)};
  FileSpec& pac = d.AddFile(arcade, "PACMAN.ZIP", 30111, Stamp(1992, 11, 30), "Eat the dots");
  MemberSpec inner = Member("LEVELS.ZIP", 4000, "Inner archive clean\r");
  inner.Members = {Member("LEVEL1.DAT", 512), Member("LEVEL2.DAT", 640)};
  pac.Members = {Member("PACMAN.EXE", 40000), inner};
  FileSpec& disk = d.AddFile(util, "DISKFIX.ZIP", 22000, Stamp(1994, 8, 15), "Repairs damaged floppy disks");
  disk.LongDesc = "Finds lost clusters and cross-linked files; repairs boot sectors of floppy disks.";
  disk.Members = {Member("DISKFIX.COM", 18000)};
  FileSpec& plain = d.AddFile(util, "DU.COM", 2100, Stamp(1991, 2, 3), "Disk usage of a directory tree");
  plain.WithRef = false;
  d.WriteHyperCache = false;
  return d;
}

// The same kind of disc with its HyperCache and a word shared by most files.
inline DiscDescription CachedDisc() {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\TEXT\\");
  d.AddMainCategory("TEXT");
  d.AddSubCategory(dir, "Editors");
  for (const char* name : {"EDIT.ZIP", "QEDIT.ZIP", "VIEW.ZIP"}) {
    FileSpec& f = d.AddFile(dir, name, 10000, Stamp(1993, 4, 4), "Text editor for DOS");
    f.Members = {Member("README.DOC", 900, "ok\r")};
  }
  d.StopWordShare = 0.9;
  return d;
}

// Raw words with unsorted postings and a refused one, a file never listed.
inline DiscDescription OddDisc() {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MISC\\");
  FileSpec& a = d.AddFile(dir, "A.ZIP", 10, Stamp(1990, 1, 1), "First");
  a.Members = {Member("B.TXT", 1)};
  d.AddFile(dir, "COMICFR.ZIP", 20, Stamp(1990, 1, 2), "Never listed");
  d.AddMainCategory("MISC");
  d.AddSubCategory(dir, "");
  d.RawWords = {{"ZEBRA", {3, 1, 2}, {}}, {"QUIZ", {1}, 0}};
  d.Attrib = 7;
  d.WriteHyperCache = false;
  return d;
}

// More hits than a HyperSearch lists without asking.
inline DiscDescription ManyHitsDisc() {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\SHARE\\");
  d.AddMainCategory("ALL");
  d.AddSubCategory(dir, "Everything");
  for (int i = 0; i < 60; ++i) d.AddFile(dir, "F" + std::to_string(i) + ".ZIP", 100 + i, Stamp(1995, 6, 1), "Share");
  d.WriteHyperCache = false;
  return d;
}

inline bool WriteSeed(const DiscDescription& disc, const std::string& typed, const std::filesystem::path& file) {
  BuiltIndex built;
  std::string input;
  if (!BuildIndexFiles(disc, built).Ok() || !JoinCatalogInput(built.Files, typed, input)) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(input.data(), static_cast<std::streamsize>(input.size()));
  return static_cast<bool>(out);
}

// Writes every seed into dir; false on failure.
inline bool WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  return WriteSeed(GamesDisc(), "(chess OR disk) AND pacman", dir / "games") &&
         WriteSeed(CachedDisc(), "text editor OR (readme AND edit)", dir / "cached") &&
         WriteSeed(OddDisc(), "ZEBRA OR QUIZ", dir / "odd") && WriteSeed(ManyHitsDisc(), "share", dir / "many");
}

}  // namespace quarnex::fuzz
