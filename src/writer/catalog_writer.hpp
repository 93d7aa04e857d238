#pragma once
// Builds a disc's seven index files from a DiscDescription.
//
// Layout of what is written (all offsets are bytes):
//  - 0CDDIR.DAT: one DirRecord per directory.
//  - 0CDSORT.DAT: for each directory in order, its lists of methods 1, 2, 3
//    back to back. Keys ascend; ties are broken by name (bytes), then by
//    FileRecord number, so a list is fully determined.
//  - 0CDINDEX.DAT: one FileRecord per file.
//  - 0CDDESC.DAT: an empty entry at offset 0 (so that no real entry sits at
//    the offset that means "none"), then one entry per file with a long
//    description: int32 FileRecord number, uint16 length, the text.
//    The program reads 1024 bytes of a text, so only those give words.
//  - 0HYPERIN.DEX: header; WordTableBase = 20 (slot 0 of the word table
//    is zero bytes, entries 1..WordCount follow); the postings lists in word
//    order (the header's unused field holds where they start); RefTableBase
//    (slot 0 zero, RefRecords 1..n); ReportBase, where one zero byte precedes
//    the reports so that the first report has ReportOfs 1, never 0.
//  - 0HYPCACH.DAT: 1023 entries; entry j holds word
//    1 + (j-1)*(WordCount-1)/1022 (integer division). With 1023 or more words
//    the sample is strictly ascending and even; with fewer every word appears
//    (some repeated), so each is found in the cache itself. A disc without
//    words gets no cache.
//  - 0CDDIR.GRP: "ATTRIB n", then each main category and its sub categories
//    as "  DIRNO NAME", every line ended by CR LF.
//
// RefRecords are numbered depth first: a file's top RefRecord, then its
// members in order, each followed by its own members; files in file order.
// Failures are returned as an error text; "" means success. Nothing throws.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalog/records.hpp"
#include "common/status.hpp"
#include "writer/disc_description.hpp"

namespace quarnex {

// The bytes of every index file, and the numbers the writer chose, so that a
// test can look them up or damage a file before writing it.
struct BuiltIndex {
  std::map<std::string, std::string> Files;  // file name in 00INDEX -> bytes
  HyperIndexHeader Header;
  std::vector<WordEntry> Words;               // entries 1..WordCount at [0..]
  std::vector<std::vector<std::int32_t>> Postings;  // as stored, per word
  std::vector<RefRecord> Refs;                // RefRecord k at [k-1]
  std::vector<std::int32_t> FileRefNo;        // per file, 0 when it has none
  std::vector<std::int32_t> FileDescOfs;      // per file, 0 when it has none

  // The RefRecord number of the reference named by a path of names from a
  // file: {"PLAY.ZIP"} is the file's top reference, {"PLAY.ZIP", "DOC.TXT"}
  // a member. The first file of that name counts. 0 when there is none.
  std::int32_t RefOf(const std::vector<std::string>& names) const;
  // The WordEntry number of a word (1-based), 0 when not in the table.
  std::int32_t WordNo(const std::string& word) const;
};

// Computes all index files in memory. Fails on what cannot be stored: a name
// over 12 characters, a description over its field, a path over 100
// characters or one that could leave the disc folder, more than 65,536 files,
// a report or long description over 65,535 bytes.
Status BuildIndexFiles(const DiscDescription& disc, BuiltIndex& out);

// Writes the files of a BuiltIndex into indexDir (created when missing).
Status WriteIndexFiles(const BuiltIndex& built, const std::filesystem::path& indexDir);

// Builds the index and writes it into discRoot/00INDEX, and the Content of
// every file that has one into discRoot/<Path>/<Name>. Optionally hands back
// what was built.
Status WriteDisc(const DiscDescription& disc, const std::filesystem::path& discRoot,
                      BuiltIndex* built = nullptr);

// Writes only the Content of the files that have one (and the folders of
// every directory) below discRoot, as WriteDisc does.
Status WriteContents(const DiscDescription& disc, const std::filesystem::path& discRoot);

// Renames every file and folder below root (not root itself) to lower case,
// the way a disc looks when it is mounted on Linux.
Status LowerCaseTree(const std::filesystem::path& root);

}  // namespace quarnex
