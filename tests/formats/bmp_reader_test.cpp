// Reading Windows 3.0 bitmaps: the header checks and their three texts, the
// colour table, the rows, run-length pictures, the memory limit, and the
// bmpsuite against ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/bmp_reader.hpp"
#include "cli/commands_media.hpp"
#include "platform/drive_map.hpp"
#include "platform/host_resources.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;

// Stores the low n bytes of v, lowest first, over bytes that are already there: Put(b, 28, 8, 2)
// writes 08 00. The string must already reach to at + n.
void Put(std::string& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// By default this describes a valid uncompressed picture of 4 x 2 pixels at 8 bits, so a test sets
// just the fields it is about. The header values and the stored bytes are independent, which lets
// a test build files that contradict themselves.
struct BmpSpec {
  std::int32_t width = 4, height = 2;
  std::uint16_t bits = 8;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  std::uint32_t colorsUsed = 0;
  std::size_t tableEntries = 0;   // stored in the file; 0 = 2^bits
  std::size_t gap = 0;            // junk bytes between table and pixels
  // Left empty, the header gets the true start of the pixels; a value is written as it is, right
  // or wrong.
  std::optional<std::uint32_t> pixelOffset;
  std::string pixels;             // as stored
};

std::string BuildBmp(const BmpSpec& s) {
  // Above 8 bits the shift is 0 and a single entry is stored, as 2^24 entries would make a huge
  // file.
  const std::size_t entries = s.tableEntries ? s.tableEntries : (std::size_t{1} << (s.bits > 8 ? 0 : s.bits));
  // 14 bytes of file header and 40 of picture header. headerSize changes the number written at 14,
  // not this layout.
  std::string b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 14, s.headerSize, 4);
  Put(b, 18, static_cast<std::uint32_t>(s.width), 4);
  Put(b, 22, static_cast<std::uint32_t>(s.height), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, s.bits, 2);
  Put(b, 30, s.compression, 4);
  Put(b, 46, s.colorsUsed, 4);
  for (std::size_t i = 0; i < entries; ++i) {
    // Each entry has colours that can be worked out from its index, kept to 8 bits: entry 15 is
    // blue 45, green 76, red 240.
    b += static_cast<char>(i * 3);       // blue
    b += static_cast<char>(i * 5 + 1);   // green
    b += static_cast<char>(255 - i);     // red
    b += '\0';
  }
  b += std::string(s.gap, '\x77');
  // Must run before the pixels are added, because the current length is where they will start: 54
  // + 1024 = 1078 for 8 bits without a gap.
  Put(b, 10, s.pixelOffset.value_or(static_cast<std::uint32_t>(b.size())), 4);
  b += s.pixels;
  Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  return b;
}

// Reads a host file through a DOS machine of its own with the given budget.
DibLoadResult ReadHostDib(const fs::path& path, const MemoryBudget& budget = {}) {
  DosMachine machine;
  // The budget has to be in place before the read, since it decides whether the picture is
  // accepted.
  machine.Memory = budget;
  return ReadDibFile(machine, machine.Dos.ToDosPath(path));
}

DibLoadResult LoadBytes(const std::string& bytes, const MemoryBudget& budget = {}) {
  // The folder lives until the return value is complete, so the file exists for the whole read.
  TempDir dir;
  return ReadHostDib(dir.Write("PIC.BMP", bytes), budget);
}

// Rows of indices, top first.
std::vector<std::vector<int>> Indices(const DibPicture& p) {
  std::vector<std::vector<int>> rows(p.imageHeight, std::vector<int>(p.imageWidth));
  // IndexAt counts y from the top for both storage orders, so the expected tables are written as
  // the picture looks.
  for (std::uint32_t y = 0; y < p.imageHeight; ++y)
    for (std::uint32_t x = 0; x < p.imageWidth; ++x) rows[y][x] = p.IndexAt(x, y);
  return rows;
}

TEST(BmpReader, ErrorTexts) {
  EXPECT_EQ(BmpErrorText(BmpLoadError::CannotOpen), "Cannot open bitmap file");
  EXPECT_EQ(BmpErrorText(BmpLoadError::NotWindows30), "Not a Windows 3.0 bitmap file");
  EXPECT_EQ(BmpErrorText(BmpLoadError::UnableToCreate), "Unable to create Windows 3.0 bitmap from file");
  EXPECT_EQ(ReadHostDib("/nonexistent/quarnex/PIC.BMP").error, BmpLoadError::CannotOpen);
}

TEST(BmpReader, RefusedHeaders) {
  struct Case {
    const char* name;
    BmpSpec spec;
    BmpLoadError error;
  };
  auto with = [](auto change) {
    BmpSpec s;
    // Eight bytes are exactly the 4 x 2 pixels of the default, so the unchanged file would load
    // and a refusal comes from what the case changed.
    s.pixels = std::string(8, '\1');
    change(s);
    return s;
  };
  // A wrong header size gives the "not Windows 3.0" error; a 40-byte header with unusable values
  // gives "unable to create". The width 65540 is there because cut to 16 bits it would become a
  // harmless 4.
  const std::vector<Case> cases = {
      {"OS/2 12-byte header", with([](BmpSpec& s) { s.headerSize = 12; }), BmpLoadError::NotWindows30},
      {"108-byte header", with([](BmpSpec& s) { s.headerSize = 108; }), BmpLoadError::NotWindows30},
      {"124-byte header", with([](BmpSpec& s) { s.headerSize = 124; }), BmpLoadError::NotWindows30},
      {"24 bits", with([](BmpSpec& s) { s.bits = 24; }), BmpLoadError::UnableToCreate},
      {"16 bits", with([](BmpSpec& s) { s.bits = 16; }), BmpLoadError::UnableToCreate},
      {"2 bits", with([](BmpSpec& s) { s.bits = 2; }), BmpLoadError::UnableToCreate},
      {"0 bits", with([](BmpSpec& s) { s.bits = 0; }), BmpLoadError::UnableToCreate},
      {"bit fields", with([](BmpSpec& s) { s.compression = 3; }), BmpLoadError::UnableToCreate},
      {"RLE4 on 8 bits", with([](BmpSpec& s) { s.compression = 2; }), BmpLoadError::UnableToCreate},
      {"negative width", with([](BmpSpec& s) { s.width = -4; }), BmpLoadError::UnableToCreate},
      {"zero width", with([](BmpSpec& s) { s.width = 0; }), BmpLoadError::UnableToCreate},
      {"zero height", with([](BmpSpec& s) { s.height = 0; }), BmpLoadError::UnableToCreate},
      {"width beyond 16 bits", with([](BmpSpec& s) { s.width = 65536 + 4; }), BmpLoadError::UnableToCreate},
      {"top-down RLE", with([](BmpSpec& s) { s.compression = 1; s.height = -2; }), BmpLoadError::UnableToCreate},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadBytes(BuildBmp(c.spec)).error, c.error) << c.name;
  EXPECT_EQ(LoadBytes("BM").error, BmpLoadError::NotWindows30);
  EXPECT_EQ(LoadBytes("").error, BmpLoadError::NotWindows30);
  // Cut inside the picture header, which runs from 14 to 54. The size field at 14 is still
  // readable and says 40, so this counts as a damaged Windows bitmap and not as a foreign one.
  EXPECT_EQ(LoadBytes(BuildBmp(BmpSpec{}).substr(0, 40)).error, BmpLoadError::UnableToCreate);
}

TEST(BmpReader, RowsAtEachDepth) {
  struct Case {
    std::uint16_t bits;
    std::int32_t width;
    std::string stored;  // bottom row first, rows padded to 4 bytes
    std::vector<std::vector<int>> top;
    std::uint8_t imageSize;
  };
  // The leftmost pixel sits in the highest bits: 0F 40 at 1 bit reads 0000 1111 01, and 12 30 at 4
  // bits reads 1, 2, 3. Ten 1-bit pixels need 2 bytes and are padded to 4, so two rows take 8. The
  // string lengths are given because the padding zeros would otherwise end the text.
  const std::vector<Case> cases = {
      {1, 10, std::string("\xA5\xC0\0\0\x0F\x40\0\0", 8), {{0, 0, 0, 0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}}, 8},
      {4, 3, std::string("\x12\x30\0\0\xAB\xC0\0\0", 8), {{10, 11, 12}, {1, 2, 3}}, 8},
      {8, 5, std::string("\x01\x02\x03\x04\x05\0\0\0\xFF\xFE\xFD\xFC\xFB\0\0\0", 16), {{255, 254, 253, 252, 251}, {1, 2, 3, 4, 5}}, 16},
  };
  for (const auto& c : cases) {
    BmpSpec s;
    s.bits = c.bits;
    s.width = c.width;
    s.pixels = c.stored;
    const auto r = LoadBytes(BuildBmp(s));
    ASSERT_EQ(r.error, BmpLoadError::None) << c.bits;
    EXPECT_EQ(r.picture.imageWidth, c.width);
    EXPECT_EQ(r.picture.imageHeight, 2);
    EXPECT_EQ(r.picture.bitsPerPixel, c.bits);
    EXPECT_EQ(Indices(r.picture), c.top) << c.bits;
    EXPECT_EQ(r.picture.ColorCount(), std::size_t{1} << c.bits);
    // The computed size goes into the header copy.
    EXPECT_EQ(static_cast<std::uint8_t>(r.picture.info[20]), c.imageSize) << c.bits;
  }
}

TEST(BmpReader, TopDownPictureIsReadAsOne) {
  BmpSpec s;
  s.width = 2;
  // The minus sign marks the top-down order; the loaded picture reports a plain height of 3.
  s.height = -3;
  s.pixels = std::string("\x01\x02\0\0\x03\x04\0\0\x05\x06\0\0", 12);  // top row first
  const auto r = LoadBytes(BuildBmp(s));
  ASSERT_EQ(r.error, BmpLoadError::None);
  EXPECT_EQ(r.picture.imageHeight, 3);
  EXPECT_EQ(Indices(r.picture), (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(BmpReader, ColourTableAlwaysHasTwoToTheBitsEntries) {
  // A 4-bit picture whose header says 6 colours but stores all 16.
  BmpSpec s;
  s.bits = 4;
  s.width = 2;
  s.height = 1;
  s.colorsUsed = 6;
  s.pixels = std::string("\xF9\0\0\0", 4);
  auto r = LoadBytes(BuildBmp(s));
  ASSERT_EQ(r.error, BmpLoadError::None);
  // The header and the table are kept in one block: 40 bytes plus 16 entries of 4, whatever
  // colorsUsed says.
  ASSERT_EQ(r.picture.info.size(), 40u + 64);
  EXPECT_EQ(r.picture.Color(15), (std::array<std::uint8_t, 3>{240, 76, 45}));
  EXPECT_EQ(Indices(r.picture), (std::vector<std::vector<int>>{{15, 9}}));
  // Only 6 stored: the pixels follow them, the missing entries are black.
  s.tableEntries = 6;
  r = LoadBytes(BuildBmp(s));
  ASSERT_EQ(r.error, BmpLoadError::None);
  EXPECT_EQ(r.picture.Color(5), (std::array<std::uint8_t, 3>{250, 26, 15}));
  EXPECT_EQ(r.picture.Color(9), (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(Indices(r.picture), (std::vector<std::vector<int>>{{15, 9}}));
}

TEST(BmpReader, PixelsStartAtTheirOffsetOrJustAfterTheTable) {
  BmpSpec s;
  s.width = 4;
  s.height = 1;
  s.pixels = "\x0A\x0B\x0C\x0D";
  // The junk bytes are 0x77, so a reader that ignored the offset would return 119 for each pixel.
  s.gap = 12;  // offset points past a gap of junk
  auto r = LoadBytes(BuildBmp(s));
  ASSERT_EQ(r.error, BmpLoadError::None);
  EXPECT_EQ(Indices(r.picture), (std::vector<std::vector<int>>{{10, 11, 12, 13}}));
  // An offset inside the table, or beyond the file, is not believed.
  for (const std::uint32_t bad : {0u, 54u, 900u, 100000u}) {
    s.gap = 0;
    // The table ends at 1078 and the file at 1082. The first three offsets fall before that table
    // end and the last lies past the file, so the reader falls back to 1078.
    s.pixelOffset = bad;
    r = LoadBytes(BuildBmp(s));
    ASSERT_EQ(r.error, BmpLoadError::None) << bad;
    EXPECT_EQ(Indices(r.picture), (std::vector<std::vector<int>>{{10, 11, 12, 13}})) << bad;
  }
}

TEST(BmpReader, ShortFileLeavesMissingPixelsAtEntryZero) {
  BmpSpec s;
  s.width = 4;
  s.height = 3;
  // Rows are stored bottom first, so the missing bytes show up at the top of the picture and in
  // the right half of the middle row.
  s.pixels = std::string("\x01\x02\x03\x04\x05\x06", 6);  // the bottom row and half the next
  const auto r = LoadBytes(BuildBmp(s));
  ASSERT_EQ(r.error, BmpLoadError::None);
  EXPECT_EQ(Indices(r.picture), (std::vector<std::vector<int>>{{0, 0, 0, 0}, {5, 6, 0, 0}, {1, 2, 3, 4}}));
}

TEST(BmpReader, RowSizeIsNotCutTo16Bits) {
  BmpSpec s;
  // Cut to 16 bits, the 80000 bits of a row would become 14464, a row of 1808 bytes.
  s.width = 10000;  // 10000 * 8 does not fit 16 bits
  s.height = 1;
  s.pixels = std::string(10000, '\x07');
  const auto r = LoadBytes(BuildBmp(s));
  ASSERT_EQ(r.error, BmpLoadError::None);
  EXPECT_EQ(r.picture.rowSize, 10000u);
  EXPECT_EQ(r.picture.IndexAt(9999, 0), 7);
}

TEST(BmpReader, PicturesTooBigForTheMemoryBudgetAreRefused) {
  BmpSpec s;
  s.width = 100;
  s.height = 100;
  s.pixels = std::string(10000, '\x01');
  const std::string file = BuildBmp(s);
  // The pixels need 100 * 100 = 10000 bytes. The second number of the budget is an inclusive limit
  // on them, and the colour table is not counted against it.
  EXPECT_EQ(LoadBytes(file, {1 << 20, 9999}).error, BmpLoadError::UnableToCreate);
  EXPECT_EQ(LoadBytes(file, {1 << 20, 10000}).error, BmpLoadError::None);
  // Huge header values in a tiny file never allocate: 65535 x 65535 x 8 bits.
  s.width = 65535;
  // Both values still fit 16 bits. Padded rows of 65536 bytes make 4294901760 bytes in all, which
  // has to be refused under the default budget.
  s.height = 65535;
  s.pixels = "x";
  EXPECT_EQ(LoadBytes(BuildBmp(s)).error, BmpLoadError::UnableToCreate);
}

TEST(BmpReader, RunLengthPictures) {
  struct Case {
    const char* name;
    std::uint16_t bits;
    std::uint32_t compression;
    // Built with an explicit length, because zero bytes are part of the codes.
    std::string data;
    std::vector<std::vector<int>> top;
  };
  // In the first case 03 05 writes 5 three times, 01 06 writes one 6, 00 00 ends the row, 02 07
  // writes two 7s and 00 01 ends the picture. In the delta case 00 02 01 01 moves one right and
  // one up, so the 4s start at x = 1 of the middle row. Pixels that are skipped stay 0.
  const std::vector<Case> cases = {
      {"RLE8 runs and end of line", 8, 1, std::string("\x03\x05\x01\x06\x00\x00\x02\x07\x00\x01", 10),
       {{0, 0, 0, 0}, {7, 7, 0, 0}, {5, 5, 5, 6}}},
      {"RLE8 absolute run padded", 8, 1, std::string("\x00\x03\x01\x02\x03\x00\x01\x09\x00\x01", 10),
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 9}}},
      {"RLE8 delta", 8, 1, std::string("\x00\x02\x01\x01\x02\x04\x00\x01", 8), {{0, 0, 0, 0}, {0, 4, 4, 0}, {0, 0, 0, 0}}},
      {"RLE8 run clipped at the width", 8, 1, std::string("\x09\x03\x00\x01", 4), {{0, 0, 0, 0}, {0, 0, 0, 0}, {3, 3, 3, 3}}},
      {"RLE8 cut short", 8, 1, std::string("\x02\x08\x00", 3), {{0, 0, 0, 0}, {0, 0, 0, 0}, {8, 8, 0, 0}}},
      {"RLE4 runs alternate nibbles", 4, 2, std::string("\x03\x12\x00\x00\x04\x34\x00\x01", 8),
       {{0, 0, 0, 0}, {3, 4, 3, 4}, {1, 2, 1, 0}}},
      {"RLE4 absolute run padded", 4, 2, std::string("\x00\x03\xAB\xC0\x01\x0F\x00\x01", 8),
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {10, 11, 12, 0}}},
  };
  // Each picture is 4 x 3. A run of 9 must stop at the right edge and not spill into the next row,
  // and data that breaks off still loads with what was drawn so far.
  for (const auto& c : cases) {
    BmpSpec s;
    s.width = 4;
    s.height = 3;
    s.bits = c.bits;
    s.compression = c.compression;
    s.pixels = c.data;
    const auto r = LoadBytes(BuildBmp(s));
    ASSERT_EQ(r.error, BmpLoadError::None) << c.name;
    EXPECT_EQ(Indices(r.picture), c.top) << c.name;
  }
}

// --- bmpsuite ------------------------------------------------------------------

std::string RgbOf(const DibPicture& p) {
  std::string rgb;
  for (std::uint32_t y = 0; y < p.imageHeight; ++y)
    for (std::uint32_t x = 0; x < p.imageWidth; ++x) {
      const auto c = p.Color(p.IndexAt(x, y));
      rgb.append(reinterpret_cast<const char*>(c.data()), 3);
    }
  return rgb;
}

bool HaveImageMagick() {
  // The version text is checked because another program may also be called convert; the second
  // command shows that it can really do a conversion.
  return std::system("convert -version 2>/dev/null | grep -q ImageMagick") == 0 &&
         std::system("convert -size 1x1 xc:red rgb:- >/dev/null 2>&1") == 0;
}

// ImageMagick warns (and exits 1) on run-length data cut short but still
// gives the whole picture; the size of what it printed decides.
std::optional<std::string> ImageMagickRgb(const fs::path& bmp, std::size_t expectedSize) {
  FILE* pipe = ::popen(("convert '" + bmp.string() + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ::pclose(pipe);
  // A wrong length means that convert failed or saw other dimensions; both count as no answer.
  if (out.size() != expectedSize) return std::nullopt;
  return out;
}

struct SuiteFile {
  std::string name;
  std::uint32_t headerSize = 0;
  int bits = 0;
  bool hdr40Bits148 = false;
};

std::vector<SuiteFile> Manifest(const fs::path& root) {
  std::vector<SuiteFile> files;
  std::istringstream in(ReadHostFile(root / "bmpsuite" / "header-manifest.tsv"));
  std::string line;
  // The first line holds the column titles.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream ls(line);
    std::string cell;
    while (std::getline(ls, cell, '\t')) f.push_back(cell);
    // The cell count is tested first, because f[4] and f[11] may not exist. A "?" would make stoul
    // throw below.
    if (f.size() < 12 || f[4] == "?") continue;  // x/ba-bm.bmp is no BMP; tested on its own
    files.push_back({f[0], static_cast<std::uint32_t>(std::stoul(f[4])), std::stoi(f[8]), f[11] == "yes"});
  }
  return files;
}

TEST(BmpSuite, GoodAndQuestionablePicturesMatchImageMagick) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared bmpsuite (../shared/testdata) is not in this clone";
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed (Debian: imagemagick)";
  std::size_t compared = 0;
  for (const auto& f : Manifest(root)) {
    // Limits the comparison to files the manifest marks with "yes", and leaves out names that
    // begin with "b/".
    if (!f.hdr40Bits148 || f.name.rfind("b/", 0) == 0) continue;
    const fs::path path = root / "bmpsuite" / f.name;
    const auto r = ReadHostDib(path);
    ASSERT_EQ(r.error, BmpLoadError::None) << f.name;
    // Starting with a size_t keeps the whole product in that type. It uses the dimensions our
    // reader found, so a wrong width or height generally shows as a missing answer from convert.
    const std::size_t size = std::size_t{3} * r.picture.imageWidth * r.picture.imageHeight;
    auto theirs = ImageMagickRgb(path, size);
    // ImageMagick (and Pillow) refuse a table of 300 colours; the suite says
    // the file shows its usual picture, which g/pal8.bmp holds plainly.
    if (!theirs && f.name == "q/pal8oversizepal.bmp") theirs = ImageMagickRgb(root / "bmpsuite/g/pal8.bmp", size);
    ASSERT_TRUE(theirs) << f.name;
    // A plain truth test, as EXPECT_EQ would print both pictures in full on a failure.
    EXPECT_TRUE(RgbOf(r.picture) == *theirs) << f.name;
    ++compared;
  }
  // Without this, an empty or changed manifest would let the loop compare nothing and still pass.
  EXPECT_GE(compared, 20u);
}

TEST(BmpSuite, OtherFilesGetTheRightTextAndNoneCrashes) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared bmpsuite (../shared/testdata) is not in this clone";
  for (const auto& f : Manifest(root)) {
    const auto r = ReadHostDib(root / "bmpsuite" / f.name);
    // The order follows the reader: the header size is judged first, then the depth. A file that
    // passes both may still be refused for another reason, and then nothing more is asked of it
    // than to return.
    if (f.headerSize != 40) {
      EXPECT_EQ(r.error, BmpLoadError::NotWindows30) << f.name;
    } else if (f.bits != 1 && f.bits != 4 && f.bits != 8) {
      EXPECT_EQ(r.error, BmpLoadError::UnableToCreate) << f.name;
    } else if (r.error == BmpLoadError::None) {
      // Holds even for short or broken pixel data: an accepted picture has room for all its rows.
      EXPECT_EQ(r.picture.pixels.size(), std::size_t{r.picture.rowSize} * r.picture.imageHeight) << f.name;
    }
  }
  // The one that is no BMP at all.
  EXPECT_EQ(ReadHostDib(root / "bmpsuite" / "x" / "ba-bm.bmp").error, BmpLoadError::NotWindows30);
}

TEST(BmpInfoCommand, PrintsSizeWritesPpmAndReportsErrors) {
  TempDir dir;
  BmpSpec s;
  s.width = 2;
  s.height = 2;
  // Two pixels and two padding bytes per row; the padding must not reach the PPM file, which has
  // none.
  s.pixels = std::string("\x01\x02\0\0\x03\x04\0\0", 8);
  const fs::path bmp = dir.Write("PIC.BMP", BuildBmp(s));
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunBmpInfo(DosMachine{}, {bmp.string(), "--ppm", (dir.path() / "pic.ppm").string()}, out, err), 0);
  // Width, height and bits per pixel.
  EXPECT_EQ(out.str(), "2 2 8\n");
  // Top row first: indices 3, 4 then 1, 2; entry i is red 255-i, green 5i+1, blue 3i.
  const std::string px = {'\xFC', '\x10', '\x09', '\xFB', '\x15', '\x0C', '\xFE', '\x06', '\x03', '\xFD', '\x0B', '\x06'};
  EXPECT_EQ(ReadHostFile(dir.path() / "pic.ppm"), "P6\n2 2\n255\n" + px);

  struct Case {
    std::string content;
    std::string message;
  };
  // The header now asks for 24 bits, which makes the second case below a Windows bitmap that
  // cannot be used.
  s.bits = 24;
  const std::vector<Case> cases = {{"", "Not a Windows 3.0 bitmap file\n"},
                                   {BuildBmp(s), "Unable to create Windows 3.0 bitmap from file\n"}};
  for (const auto& c : cases) {
    std::ostringstream o, e;
    // A file that cannot be loaded ends with 1 and puts its message on the error stream alone.
    EXPECT_EQ(cli::RunBmpInfo(DosMachine{}, {dir.Write("BAD.BMP", c.content).string()}, o, e), 1);
    EXPECT_EQ(e.str(), c.message);
    EXPECT_EQ(o.str(), "");
  }
  std::ostringstream o, e;
  EXPECT_EQ(cli::RunBmpInfo(DosMachine{}, {(dir.path() / "NONE.BMP").string()}, o, e), 1);
  EXPECT_EQ(e.str(), "Cannot open bitmap file\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--ppm"}, {bmp.string(), "--ppm"}, {bmp.string(), bmp.string()}}) {
    // Wrong arguments end with 2, apart from the 1 for bad files: no file, --ppm without a file,
    // --ppm without a target, and two files.
    std::ostringstream o2, e2;
    EXPECT_EQ(cli::RunBmpInfo(DosMachine{}, args, o2, e2), 2);
  }
}

}  // namespace
}  // namespace quarnex::test
