#pragma once
// Verifying a whole catalog as a careful reader would, without trusting any
// of it: each index file's size against its record size, every offset,
// count and number in range, the RefRecord trees without loops, the
// FileNo/ParentRef pairs, description offsets and the group file's lines.
// The files are read whole and checked in memory, so a damaged file is a
// problem in the list, never a read error.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_store.hpp"

namespace quarnex {

struct CatalogProblem {
  std::string File;   // the index file's name: "0CDINDEX.DAT"
  std::string Where;  // "FileRecord 12", "line 7"; empty for the file as a whole
  std::string What;
};

// "0CDINDEX.DAT FileRecord 12: DirNo 9 names no directory (0CDDIR.DAT holds 8)"
std::string FormatCatalogProblem(const CatalogProblem& problem);

// The size checks alone: each record file against its record size (the
// directory table, the file table, the sort index, the HyperIndex header and,
// when the group file turns HyperSearch on, the HyperCache).
std::vector<CatalogProblem> CheckCatalogFileSizes(const DosSystem& dos, const CatalogPaths& paths);

// A damaged index can hold millions of faults; the report keeps the first
// ones and counts the rest, so that checking stays quick and small.
inline constexpr std::size_t kMaxListedProblems = 1000;

struct CatalogCheckReport {
  std::vector<CatalogProblem> Problems;  // at most kMaxListedProblems
  std::int64_t MoreProblems = 0;         // found but not listed
  bool Clean() const { return Problems.empty() && MoreProblems == 0; }
};

// Every check, in the order of the files; each problem once (a bad posting
// once however many words hold it). A required file that is missing is a
// problem too.
CatalogCheckReport CheckCatalog(const DosSystem& dos, const CatalogPaths& paths);

}  // namespace quarnex
