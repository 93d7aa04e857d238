/*
 * Checks reading from an open catalog: file and reference records through their caches, sort
 * lists, word entries with their postings, and descriptions wrapped to a width. The tests build a
 * disc, open it and read by number, following the numbers one record gives to reach the next. A
 * file, reference or word number outside its file raises the fatal read error, while a bad
 * description offset gives an empty text. Descriptions take two steps that share a position in the
 * store: LoadDescription sets the text, and repeated calls for the next line use it up until an
 * empty line comes back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/catalog_store.hpp"
#include "catalog/catalog_test_disc.hpp"
#include "support/disc_fixture.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

class ReadCatalog : public DiscFixture {
 protected:
  void Open(const DiscDescription& d) {
    WriteTestDisc(d);
    store.OpenCatalog('D');
    ASSERT_TRUE(store.IsCatalogOpen());
  }
};

TEST_F(ReadCatalog, FileRecordsComeThroughTheFileCache) {
  Open(SmallDisc());
  FileRecord f;
  store.ReadFileRecord(2, f);
  EXPECT_EQ(f.Name, "DEFRAG.EXE");
  EXPECT_EQ(f.DirNo, 1);
  EXPECT_EQ(f.Size, 5000);
  store.ReadFileRecord(2, f);
  store.ReadFileRecord(0, f);
  EXPECT_EQ(f.Name, "PLAY.ZIP");
  const CacheCounters c = store.Counters();
  // The first read of record 2 misses and the second hits, then record 0 misses. After closing and
  // reopening D:, record 2 is still held and brings the hits to 2.
  EXPECT_EQ(c.FileHits, 1);
  EXPECT_EQ(c.FileMisses, 2);
  EXPECT_EQ(c.FileSlots, 750);
  EXPECT_EQ(c.RefSlots, 750);
  // Reopening on the same letter does not empty the caches.
  store.CloseCatalog();
  store.OpenCatalog('D');
  store.ReadFileRecord(2, f);
  EXPECT_EQ(store.Counters().FileHits, 2);
}

TEST_F(ReadCatalog, SortListsInEachMethodAndOrder) {
  DiscDescription d;
  const auto dir = d.AddDirectory("\\MIX\\");
  d.AddFile(dir, "CHARLIE.TXT", 10, 0x30000000);
  d.AddFile(dir, "ALPHA.TXT", 30, 0x10000000);
  d.AddFile(dir, "BRAVO.TXT", 20, 0x20000000);
  Open(d);
  std::vector<std::uint16_t> list;
  store.ReadSortList(dir, kSortByName, list);
  // The lists hold file numbers in the order of adding: CHARLIE.TXT is 0, ALPHA.TXT 1 and
  // BRAVO.TXT 2. By size, 10, 20 and 30 give 0, 2, 1; the dates run the same way as the names.
  EXPECT_EQ(list, (std::vector<std::uint16_t>{1, 2, 0}));
  store.ReadSortList(dir, kSortBySize, list);
  EXPECT_EQ(list, (std::vector<std::uint16_t>{0, 2, 1}));
  store.ReadSortList(dir, kSortByDate, list);
  EXPECT_EQ(list, (std::vector<std::uint16_t>{1, 2, 0}));
  EXPECT_EQ(store.SortListLength(dir, 2), 3);
  EXPECT_EQ(store.SortListLength(dir, 4), 0);
  store.ReadSortList(99, 1, list);  // no such directory: an empty list
  EXPECT_TRUE(list.empty());
}

TEST_F(ReadCatalog, RefRecordsReportsAndTheirChains) {
  Open(SmallDisc());
  FileRecord blocks;
  store.ReadFileRecord(1, blocks);
  ASSERT_NE(blocks.RefNo, 0);
  RefRecord top;
  store.ReadRefRecord(blocks.RefNo, top);
  EXPECT_EQ(top.FileNo, 1);
  EXPECT_EQ(top.ParentRef, 0);
  EXPECT_EQ(top.Name, "BLOCKS.ZIP");
  std::string report;
  store.ReadReport(top, report);
  EXPECT_EQ(report, "Scanned: clean\rNo virus found\r");
  EXPECT_EQ(CatalogStore::ReportLength(top), report.size());
  RefRecord member;
  store.ReadRefRecord(top.FirstChildRef, member);
  EXPECT_EQ(member.Name, "README.TXT");
  EXPECT_EQ(member.ParentRef, blocks.RefNo);
  // The walk goes from the archive down to its first member, across to the next one and down again
  // into the nested archive. That makes four different records and so four misses. FileNo is still
  // 1 for DEEP.TXT, since it names the outermost file.
  store.ReadRefRecord(member.NextRef, member);
  EXPECT_EQ(member.Name, "INNER.ZIP");
  store.ReadRefRecord(member.FirstChildRef, member);
  EXPECT_EQ(member.Name, "DEEP.TXT");
  EXPECT_EQ(member.FileNo, 1);
  EXPECT_EQ(store.Counters().RefMisses, 4);
}

TEST_F(ReadCatalog, WordEntriesAndPostings) {
  DiscDescription d = SmallDisc();
  std::vector<std::int32_t> many;
  // The values fall from 3000 to 1, so buffer[i] must be 3000 - i: the last one read, at 2047, is
  // 953, and a shifted or reversed read would show.
  for (int i = 0; i < 3000; ++i) many.push_back(3000 - i);
  d.RawWords.push_back(RawWordSpec{"MANY", many, std::nullopt});
  d.RawWords.push_back(RawWordSpec{"BLOCKED", {1}, 0});
  Open(d);
  const std::int32_t no = built.WordNo("MANY");
  ASSERT_GT(no, 0);
  WordEntry w;
  const std::int64_t before = store.WordEntryReads();
  store.ReadWordEntry(no, w);
  EXPECT_EQ(store.WordEntryReads(), before + 1);
  EXPECT_EQ(w.Word, "MANY");
  EXPECT_EQ(w.PostingsCount, 3000);
  std::vector<std::int32_t> buffer(kMaxPostingsRead);
  EXPECT_EQ(store.ReadPostings(w, buffer), 2048u);  // at most 2048 are read
  EXPECT_EQ(buffer[0], 3000);
  EXPECT_EQ(buffer[2047], 3000 - 2047);
  store.ReadWordEntry(built.WordNo("BLOCKED"), w);
  EXPECT_EQ(store.ReadPostings(w, buffer), 0u);
  // The HyperCache holds sorted words of the table.
  const HyperCacheEntry first = store.ReadHyperCacheEntry(1);
  // Entries are numbered from 1 to 1023; the first points to word 1 and the last to the last word.
  // Number 1024 is outside and gives an empty word instead of an error.
  const HyperCacheEntry last = store.ReadHyperCacheEntry(1023);
  EXPECT_EQ(first.EntryNo, 1);
  EXPECT_EQ(last.EntryNo, store.Header().WordCount);
  EXPECT_EQ(store.ReadHyperCacheEntry(1024).Word, "");
}

TEST_F(ReadCatalog, NumbersPastTheFilesAreTheFatalReadError) {
  Open(SmallDisc());
  FileRecord f;
  RefRecord r;
  WordEntry w;
  EXPECT_THROW(store.ReadFileRecord(3, f), FatalIoRaised);
  EXPECT_THROW(store.ReadFileRecord(-1, f), FatalIoRaised);
  EXPECT_THROW(store.ReadRefRecord(1000000, r), FatalIoRaised);
  EXPECT_THROW(store.ReadWordEntry(store.Header().WordCount + 1000, w), FatalIoRaised);
  EXPECT_THROW(store.ReadWordEntry(-100000000, w), FatalIoRaised);
  WordEntry bogus{"X", 0x7FFFFFF0, 10};
  std::vector<std::int32_t> buffer(kMaxPostingsRead);
  EXPECT_THROW(store.ReadPostings(bogus, buffer), FatalIoRaised);
  RefRecord badReport;
  // 0x7FFFFFF0 plus 100 is more than 0x7FFFFFFF, the largest signed 32-bit value, so this also
  // covers a report whose end does not fit into 32 bits.
  badReport.ReportOfs = 0x7FFFFFF0;
  badReport.ReportLen = 100;
  std::string text;
  EXPECT_THROW(store.ReadReport(badReport, text), FatalIoRaised);
  // A failed miss leaves the cache consistent: the same read fails again.
  EXPECT_THROW(store.ReadFileRecord(3, f), FatalIoRaised);
}

TEST_F(ReadCatalog, DescriptionLinesWrapAtBlanks) {
  Open(SmallDisc());
  FileRecord f;
  store.ReadFileRecord(1, f);
  store.LoadDescription(f);
  // ALPHA and the piece with BETA, blank included, fill the 10 characters exactly. A blank stays
  // at the front of the piece after it and none is dropped, so the lines put together give the
  // text back.
  EXPECT_EQ(store.NextDescriptionLine(10), "ALPHA BETA");
  EXPECT_EQ(store.NextDescriptionLine(10), " GAMMA");
  EXPECT_EQ(store.NextDescriptionLine(10), "");

  store.LoadDescription(f);
  EXPECT_EQ(store.NextDescriptionLine(0), "");  // width 0 does not move on
  EXPECT_EQ(store.NextDescriptionLine(3), "ALP");  // a word longer than the width is cut
  EXPECT_EQ(store.NextDescriptionLine(3), "HA");
  EXPECT_EQ(store.NextDescriptionLine(3), " BE");

  FileRecord plain;
  store.ReadFileRecord(0, plain);  // DescOfs 0: its ShortDesc, although 0CDDESC.DAT is open
  ASSERT_EQ(plain.DescOfs, 0);
  store.LoadDescription(plain);
  EXPECT_EQ(store.NextDescriptionLine(80), "A fine game");
}

TEST_F(ReadCatalog, LongStoredDescriptionsAreCutTo1024AndBadOnesAreEmpty) {
  DiscDescription d = SmallDisc();
  std::string text;
  while (text.size() < 3000) text += "WORD ";
  text.resize(3000);
  d.Files[0].LongDesc = text;
  Open(d);
  FileRecord f;
  store.ReadFileRecord(0, f);
  store.LoadDescription(f);
  std::string all;
  for (std::string line = store.NextDescriptionLine(100); !line.empty(); line = store.NextDescriptionLine(100)) {
    all += line;
  }
  EXPECT_EQ(all, text.substr(0, 1024));

  f.DescOfs = 0x7FFFFF00;  // past the file: soft, an empty description
  store.LoadDescription(f);
  EXPECT_EQ(store.NextDescriptionLine(100), "");
  f.DescOfs = -5;
  store.LoadDescription(f);
  EXPECT_EQ(store.NextDescriptionLine(100), "");
}

// Lines taken piece by piece, as the wrapping rule reads: a piece runs from
// the position to the next blank (not looked at in its first character), the
// end of the text or width characters on; pieces join while they fit.
std::vector<std::string> PieceByPieceLines(const std::string& text, std::size_t width) {
  // width must be at least 1. A piece has at most width characters, so an empty line takes at
  // least one and the outer loop moves on; with 0 no piece would fit and it would not end. For
  // width 3, "a  bc" splits into "a", " " and " bc"; the first two make one line, and the third,
  // which would bring it to 5, starts the next.
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string line;
    while (pos < text.size()) {
      std::size_t end = pos + 1;
      while (end < text.size() && text[end] != ' ' && end - pos < width) ++end;
      if (line.size() + (end - pos) > width) break;
      line += text.substr(pos, end - pos);
      pos = end;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ReadCatalog, DescriptionLinesAreThePiecesThatFit) {
  DiscDescription d;
  d.AddDirectory("\\");
  const char* const kBits[] = {" ", "  ", "a", "bc", "word", "lengthy", "x", "\x01", "supercalifragilistic"};
  std::uint32_t seed = 7;
  for (int i = 0; i < 60; ++i) {
    std::string text;
    const std::size_t size = 60 + static_cast<std::size_t>(i) * 16;
    while (text.size() < size) {
      seed = seed * 1103515245U + 12345U;
      text += kBits[(seed >> 16) % std::size(kBits)];
    }
    text.resize(std::min(size, kDescriptionBufferSize));
    d.AddFile(0, "F" + std::to_string(i) + ".TXT", 1, 0, "x").LongDesc = text;
  }
  Open(d);
  for (int i = 0; i < 60; ++i) {
    FileRecord f;
    store.ReadFileRecord(i, f);
    const std::string& text = d.Files[static_cast<std::size_t>(i)].LongDesc;
    for (std::uint16_t width = 1; width <= 40; ++width) {
      store.LoadDescription(f);
      std::vector<std::string> lines;
      for (std::string line = store.NextDescriptionLine(width); !line.empty(); line = store.NextDescriptionLine(width)) {
        lines.push_back(line);
      }
      ASSERT_EQ(lines, PieceByPieceLines(text, width)) << "file " << i << ", width " << width;
    }
  }
}

// The scan reads descriptions through a block of the description file; every
// record must give what LoadDescription gives, in any order, also when an
// offset is damaged or the file ends early.
TEST_F(ReadCatalog, DescriptionsReadThroughABlockAreThoseLoadDescriptionReads) {
  DiscDescription d;
  d.AddDirectory("\\");
  const int files = 200;
  for (int i = 0; i < files; ++i) {
    std::string text;
    // Lengths start at 100 and go past 1024 for some files, so cut descriptions are included. The
    // words of each file start at another number, so text taken from a wrong record does not
    // compare equal.
    for (int w = 0; text.size() < static_cast<std::size_t>(100 + (i * 37) % 1400); ++w) {
      text += "w";
      text += std::to_string(i * 31 + w);
      text += ' ';
    }
    d.AddFile(0, "F" + std::to_string(i) + ".TXT", 1, 0, "Short " + std::to_string(i)).LongDesc = text;
  }
  Open(d);
  const fs::path descFile = disc.path() / kIndexFolderName / kDescriptionsName;
  const auto fullSize = static_cast<std::int32_t>(fs::file_size(descFile));
  // The file is longer than two blocks, so one filling of a block cannot cover the descriptions
  // and it has to be filled again.
  ASSERT_GT(fullSize, static_cast<std::int32_t>(2 * kDescriptionBlockSize));
  const std::int32_t size = fullSize - 1;  // the last description lacks its last byte
  fs::resize_file(descFile, static_cast<std::uintmax_t>(size));

  std::vector<FileRecord> order;
  for (int i = 0; i < files; ++i) store.ReadFileRecord(i, order.emplace_back());
  for (int i = files - 1; i >= 0; --i) order.push_back(order[static_cast<std::size_t>(i)]);
  // The offsets point into a description, around the end of the shortened file, far past it and
  // below 0; 0 itself selects the short description. The two good offsets at the end then jump
  // back and far ahead in the file, after the damaged ones.
  for (const std::int32_t ofs : {order[50].DescOfs + 3, size - 6, size - 5, size - 4, size, 0x7FFFFF00, -5, 0,
                                 order[10].DescOfs, order[180].DescOfs}) {
    order.push_back(order[7]);
    order.back().DescOfs = ofs;
  }
  for (int i = 0; i < files; i += 3) order.push_back(order[static_cast<std::size_t>(i)]);

  const auto lines = [&](std::uint16_t width, bool view) {
    std::vector<std::string> all;
    for (std::string line = view ? std::string(store.NextDescriptionLineView(width)) : store.NextDescriptionLine(width);
         !line.empty();
         line = view ? std::string(store.NextDescriptionLineView(width)) : store.NextDescriptionLine(width)) {
      all.push_back(line);
    }
    return all;
  };
  // Both blocks are kept across all records, so what one record leaves in them is still there when
  // the next is read.
  DescriptionBlock block;
  DescriptionBlock mapped;  // a scan's: the texts taken where the mapped file holds them
  mapped.MapFile = true;
  std::size_t withText = 0;
  for (const FileRecord& f : order) {
    for (const std::uint16_t width : {std::uint16_t{224}, std::uint16_t{9}}) {
      store.LoadDescription(f);
      const std::vector<std::string> expected = lines(width, false);
      store.LoadDescription(f, block);
      EXPECT_EQ(lines(width, true), expected) << f.Name << " at " << f.DescOfs << ", width " << width;
      store.LoadDescription(f, mapped);
      EXPECT_EQ(lines(width, true), expected) << f.Name << " at " << f.DescOfs << ", width " << width << ", mapped";
      if (!expected.empty()) ++withText;
    }
  }
  EXPECT_NE(mapped.Mapped, nullptr);
  // order has 477 records and each can count once per width, so more than 477 of the 954 rounds
  // must have had text. Without this, empty lists on both sides would pass.
  EXPECT_GT(withText, order.size());  // most of them hold text at both widths
}

// The whole name is compared, extension and case included: JEOPARDY.EXE is held back, while
// JEOPARDY and comicfr.zip are not.
TEST_F(ReadCatalog, ListableNames) {
  const struct {
    const char* name;
    bool listable;
  } cases[] = {{"PLAY.ZIP", true},      {"COMICFR.ZIP", false}, {"XHBARREL.GIF", false},
               {"JEOPARDY.EXE", false}, {"JEOPARDY", true},     {"comicfr.zip", true}};
  for (const auto& c : cases) {
    FileRecord f;
    f.Name = c.name;
    EXPECT_EQ(IsListable(f), c.listable) << c.name;
  }
}

}  // namespace
}  // namespace quarnex::test
