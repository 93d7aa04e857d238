/*
 * Builds the input of a test and decodes its outcome. MakeZip returns the bytes of an archive,
 * which a test writes into its source tree before a run. After the run, ReadIndex loads the index
 * folder in its constructor, and the lookups then work on those loaded copies. A file record's
 * RefNo leads through Ref to a reference record, and from there to its report or its chain of
 * children.
 */
#pragma once
// Helpers for the mkindex tests: ZIP archives made with libzip (files with a
// fixed time are common/host_file_time.hpp), and the index read back by
// decoding its bytes directly.
#include <zip.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/records.hpp"
#include "common/host_file_time.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {

struct ZipMember {
  std::string name;
  std::string data;
};

inline std::string MakeZip(const std::filesystem::path& scratch, const std::vector<ZipMember>& members,
                           std::time_t when) {
  int err = 0;
  zip_t* za = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const auto& m : members) {
    // The final 0 leaves ownership of the buffer with the caller. libzip reads it as late as
    // zip_close, so the strings in members must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(za, m.data.data(), m.data.size(), 0);
    const zip_int64_t i = zip_file_add(za, m.name.c_str(), src, 0);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), when, 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  // libzip writes the archive here, so the file can be read back only after this call.
  zip_close(za);
  std::string bytes = ReadHostFile(scratch);
  std::filesystem::remove(scratch);
  return bytes;
}

// The index of a disc, decoded record by record.
struct ReadIndex {
  std::vector<DirRecord> Dirs;
  std::vector<FileRecord> Files;
  HyperIndexHeader Header;
  std::vector<WordEntry> Words;  // entries 1..n at [0..]
  std::vector<RefRecord> Refs;   // numbers 1.. at [0..]
  std::string Hyper;
  std::string Group;

  // Does no bounds check: the caller ensures that at + N lies within s. The span points into s and
  // must not outlive it.
  template <std::size_t N>
  static std::span<const std::uint8_t, N> At(const std::string& s, std::size_t at) {
    return std::span<const std::uint8_t, N>(reinterpret_cast<const std::uint8_t*>(s.data()) + at, N);
  }

  explicit ReadIndex(const std::filesystem::path& indexDir) {
    const std::string dirs = ReadHostFile(indexDir / "0CDDIR.DAT");
    // A trailing piece shorter than a record is ignored.
    for (std::size_t at = 0; at + kDirRecordSize <= dirs.size(); at += kDirRecordSize)
      Dirs.push_back(DecodeDirRecord(At<kDirRecordSize>(dirs, at)));
    const std::string files = ReadHostFile(indexDir / "0CDINDEX.DAT");
    for (std::size_t at = 0; at + kFileRecordSize <= files.size(); at += kFileRecordSize)
      Files.push_back(DecodeFileRecord(At<kFileRecordSize>(files, at)));
    Hyper = ReadHostFile(indexDir / "0HYPERIN.DEX");
    Group = ReadHostFile(indexDir / "0CDDIR.GRP");
    if (Hyper.size() < kHyperIndexHeaderSize) return;
    Header = DecodeHyperIndexHeader(At<kHyperIndexHeaderSize>(Hyper, 0));
    // Entry 1 starts 21 bytes past WordTableBase, so slot 0 is skipped and entry k lands in
    // Words[k - 1].
    for (std::int32_t k = 1; k <= Header.WordCount; ++k)
      Words.push_back(DecodeWordEntry(At<kWordEntrySize>(Hyper, static_cast<std::size_t>(Header.WordTableBase + 21 * k))));
    // Starts one record past the base, as numbering begins at 1, and stops where the reports
    // begin.
    for (std::size_t at = static_cast<std::size_t>(Header.RefTableBase) + kRefRecordSize;
         at + kRefRecordSize <= static_cast<std::size_t>(Header.ReportBase); at += kRefRecordSize)
      Refs.push_back(DecodeRefRecord(At<kRefRecordSize>(Hyper, at)));
  }

  // Gives an empty list for an unknown word.
  std::vector<std::int32_t> Postings(const std::string& word) const {
    for (const auto& w : Words) {
      if (w.Word != word) continue;
      std::vector<std::int32_t> v;
      for (std::int32_t i = 0; i < w.PostingsCount; ++i) {
        const auto at = static_cast<std::size_t>(w.PostingsOfs + 4 * i);
        // Little-endian: bytes 01 02 00 00 give 513. Going through uint8_t keeps a char above 127
        // from sign-extending into the higher bytes.
        v.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint8_t>(Hyper[at])) |
                                              static_cast<std::uint32_t>(static_cast<std::uint8_t>(Hyper[at + 1])) << 8 |
                                              static_cast<std::uint32_t>(static_cast<std::uint8_t>(Hyper[at + 2])) << 16 |
                                              static_cast<std::uint32_t>(static_cast<std::uint8_t>(Hyper[at + 3])) << 24));
      }
      return v;
    }
    return {};
  }
  // Number 0 wraps to a huge index, so at() throws.
  const RefRecord& Ref(std::int32_t k) const { return Refs.at(static_cast<std::size_t>(k - 1)); }
  std::string ReportOf(const RefRecord& r) const {
    return Hyper.substr(static_cast<std::size_t>(Header.ReportBase + r.ReportOfs), r.ReportLen);
  }
  std::vector<std::string> MemberNames(std::int32_t k) const {
    std::vector<std::string> names;
    // Reference 0 ends the chain.
    for (std::int32_t c = Ref(k).FirstChildRef; c != 0; c = Ref(c).NextRef) names.push_back(Ref(c).Name);
    return names;
  }
};

}  // namespace quarnex::test
