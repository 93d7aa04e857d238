#pragma once
// The shelf: the discs a person has opened or added (folders and disc
// images), so that one search can run over all of them. It is kept as a
// small UTF-8 text file in the program directory, one disc a line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarnex {

struct ShelfDisc {
  std::string Location;     // the host path of the folder or image, absolute
  std::string Label;        // the volume name or the folder's name (UTF-8)
  std::string Description;  // what the disc holds, in a line (UTF-8)
  std::int64_t FileCount = -1;  // -1: not known yet
  std::string LastOpened;   // "YYYY-MM-DD HH:MM" local time, or ""
};

struct ShelfProblem {
  int Line = 0;  // 1-based line of the shelf file
  std::string Text;
};

struct Shelf {
  std::vector<ShelfDisc> Discs;
  // Lines that could not be read: written back as they were, so that a
  // damaged line is never lost by a rewrite.
  std::vector<std::string> KeptLines;

  // The disc at a host path (the same folder or image, whatever the
  // spelling of its path), or nothing.
  ShelfDisc* Find(const std::string& location);
  const ShelfDisc* Find(const std::string& location) const;
  // Puts the disc on the shelf, or updates its entry; the entry's place.
  ShelfDisc& AddOrUpdate(const ShelfDisc& disc);
  // Takes the disc off the shelf (the disc itself is not touched); false
  // when it was not on it.
  bool Remove(const std::string& location);
};

enum class ShelfReadStatus {
  Read,        // the file was read (damaged lines are in Problems)
  NoFile,      // there is no shelf yet: an empty shelf
  Unreadable,  // the file is there but cannot be read: never rewrite it
};

struct ShelfRead {
  ShelfReadStatus Status = ShelfReadStatus::NoFile;
  Shelf Contents;
  std::vector<ShelfProblem> Problems;
  std::string Error;  // why an unreadable file could not be read
};

// "QRNSHELF.TXT" in the program directory.
std::filesystem::path ShelfFile(const std::filesystem::path& programDirectory);

// Reads the shelf file; each damaged line is one problem and the rest is
// read. Two lines for one disc keep the first.
ShelfRead ReadShelf(const std::filesystem::path& file);
ShelfRead ParseShelf(const std::string& text);

// The file's text for a shelf.
std::string FormatShelf(const Shelf& shelf);
// Writes the shelf in place of the file, never leaving it half written;
// false with the reason in *error.
bool WriteShelf(const std::filesystem::path& file, const Shelf& shelf, std::string* error);

// The path by which two spellings of one disc compare equal: absolute,
// normal, links followed where the path exists.
std::string ShelfKey(const std::string& location);

// Whether the disc's folder or image is there now.
bool IsReachable(const ShelfDisc& disc);

// The present local time in the shelf's form.
std::string ShelfTimeNow();

}  // namespace quarnex
