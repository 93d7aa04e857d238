// The converter end to end: console lines, the BMP it writes, the choices for
// damaged and unusual pictures, and the independent suites.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gif_builder.hpp"
#include "pictconv/bmp_output.hpp"
#include "pictconv/pictconv.hpp"
#include "platform/host_resources.hpp"
#include "support/child_run.hpp"
#include "support/folder_run.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;
using pictconv::Console;
using pictconv::RunPictconv;

class RecordingConsole : public Console {
 public:
  void Write(std::string_view text) override { text_ += text; }
  void ClearToEndOfLine() override { text_ += "<EOL>"; }
  void Problem(std::string_view line) override {
    problems_ += line;
    problems_ += '\n';
  }
  std::string text_;
  std::string problems_;  // the lines for the error output
};

struct Bmp {
  std::string bytes;
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return v;
  }
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
  }
  std::uint32_t Width() const { return U32(18); }
  std::uint32_t Height() const { return U32(22); }
  std::uint32_t Stride() const { return (Width() + 3) & ~3u; }
  // Palette index at (x, y), y = 0 the top row.
  std::uint8_t At(std::uint32_t x, std::uint32_t y) const {
    return static_cast<std::uint8_t>(bytes[1078 + (Height() - 1 - y) * Stride() + x]);
  }
  std::vector<std::uint8_t> Row(std::uint32_t y) const {
    std::vector<std::uint8_t> r(Width());
    for (std::uint32_t x = 0; x < Width(); ++x) r[x] = At(x, y);
    return r;
  }
  // Red, green, blue of palette entry i.
  std::array<std::uint8_t, 3> Rgb(std::size_t i) const {
    return {static_cast<std::uint8_t>(bytes[54 + 4 * i + 2]), static_cast<std::uint8_t>(bytes[54 + 4 * i + 1]),
            static_cast<std::uint8_t>(bytes[54 + 4 * i])};
  }
};

struct Converted {
  std::string console;
  Bmp bmp;
  bool outputExists = false;
};

// exitCode: 0 for a picture, 1 when the input is no GIF (the output then has headers only).
Converted ConvertFile(const fs::path& gif, const TempDir& dir, int exitCode = 0, const MemoryBudget& budget = {}) {
  const fs::path out = dir.path() / "OUT.BMP";
  RecordingConsole console;
  EXPECT_EQ(RunPictconv({gif.string(), out.string()}, console, budget), exitCode);
  Converted c;
  c.console = console.text_;
  c.outputExists = fs::exists(out);
  c.bmp.bytes = ReadHostFile(out);
  return c;
}

Converted Convert(const std::string& gifBytes, int exitCode = 0, const MemoryBudget& budget = {}) {
  TempDir dir;
  return ConvertFile(dir.Write("IN.GIF", gifBytes), dir, exitCode, budget);
}

std::vector<std::uint8_t> Pattern(unsigned w, unsigned h, unsigned colors) {
  std::vector<std::uint8_t> p(std::size_t{w} * h);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) p[std::size_t{y} * w + x] = static_cast<std::uint8_t>((x * 3 + y * 7) % colors);
  return p;
}

const std::string kBanner = std::string(pictconv::kBanner) + "\n\n";

// --- console and file layout -------------------------------------------------

TEST(PictconvConsole, ParameterCountOtherThanTwoPrintsOnlyBannerAndUsage) {
  const std::vector<std::vector<std::string>> cases = {{}, {"a.gif"}, {"a", "b", "c"}};
  for (const auto& args : cases) {
    RecordingConsole console;
    EXPECT_EQ(RunPictconv(args, console), 2);
    EXPECT_EQ(console.text_, kBanner + "Command line example: PICTCONV <infile> <outfile>\n");
  }
}

TEST(PictconvConsole, MissingInputIsReportedAndNoOutputMade) {
  TempDir dir;
  RecordingConsole console;
  RunPictconv({(dir.path() / "NONE.GIF").string(), (dir.path() / "OUT.BMP").string()}, console);
  EXPECT_EQ(console.text_, kBanner + "Cannot find input file.\n");
  EXPECT_FALSE(fs::exists(dir.path() / "OUT.BMP"));
}

TEST(PictconvConsole, UncreatableOutputIsReported) {
  TempDir dir;
  const fs::path in = dir.Write("IN.GIF", SimpleGif(2, 2, {0, 1, 1, 0}, RampPalette(2)));
  RecordingConsole console;
  RunPictconv({in.string(), (dir.path() / "NO" / "DIR" / "OUT.BMP").string()}, console);
  EXPECT_EQ(console.text_, kBanner + "Cannot create output file.\n");
}

TEST(PictconvConsole, ImageLineProgressAndLineEnd) {
  const auto c = Convert(SimpleGif(5, 40, Pattern(5, 40, 4), RampPalette(4)));
  // Rows counted from the bottom: n = 40 - row; progress at n = 32 and 16.
  EXPECT_EQ(c.console, kBanner + "Image is 5x40 4 colors\nCurrent line: 32   \rCurrent line: 16   \r<EOL>\n");
}

TEST(PictconvConsole, ColourCountComesFromScreenSizeFieldEvenWithoutGlobalTable) {
  GifImageSpec img;
  img.width = img.height = 1;
  img.pixels = {0};
  img.localTable = RampPalette(2);
  std::string gif = GifHeader(1, 1, {}) + ImageBlock(img) + ";";
  const auto c = Convert(gif);
  EXPECT_NE(c.console.find("Image is 1x1 256 colors\n"), std::string::npos) << c.console;
}

TEST(PictconvConsole, ExitCodeSaysWhetherAPictureWasConverted) {
  TempDir dir;
  const fs::path good = dir.Write("GOOD.GIF", SimpleGif(3, 3, Pattern(3, 3, 2), RampPalette(2)));
  const fs::path bad = dir.Write("BAD.GIF", "GIF89A garbage");
  const fs::path cut = dir.Write("CUT.GIF", SimpleGif(3, 3, Pattern(3, 3, 2), RampPalette(2)).substr(0, 40));
  const std::string exe = PICTCONV_EXE;
  const std::vector<std::pair<std::string, int>> commands = {
      {exe, 2},
      {exe + " " + good.string(), 2},
      {exe + " " + good.string() + " a b", 2},
      {exe + " " + (dir.path() / "MISSING.GIF").string() + " " + (dir.path() / "O1.BMP").string(), 1},
      {exe + " " + good.string() + " " + (dir.path() / "NO/O2.BMP").string(), 1},
      {exe + " " + bad.string() + " " + (dir.path() / "O3.BMP").string(), 1},
      {exe + " " + good.string() + " " + good.string(), 1},
      // A damaged picture is converted as far as its data go.
      {exe + " " + cut.string() + " " + (dir.path() / "O5.BMP").string(), 0},
      {exe + " " + good.string() + " " + (dir.path() / "O4.BMP").string(), 0},
  };
  for (const auto& [cmd, code] : commands) {
    const int status = std::system((cmd + " > " + (dir.path() / "console.txt").string()).c_str());
    EXPECT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), code) << cmd;
  }
  EXPECT_EQ(ReadHostFile(dir.path() / "console.txt"), kBanner + "Image is 3x3 2 colors\n\n");
  EXPECT_EQ(ReadHostFile(dir.path() / "O4.BMP").size(), 1078u + 4 * 3);
}

TEST(PictconvConsole, NeverDestroysAFile) {
  const std::string gif = SimpleGif(3, 3, Pattern(3, 3, 2), RampPalette(2));
  const std::string big = SimpleGif(200, 200, Pattern(200, 200, 16), RampPalette(16));
  const std::string bmp = Convert(gif).bmp.bytes;
  ASSERT_EQ(bmp.size(), 1078u + 4 * 3);
  const auto headersOnly = pictconv::BuildBmpHeader(0, 0, pictconv::GifPalette{});
  const std::string empty(headersOnly.begin(), headersOnly.end());
  const std::string converted = kBanner + "Image is 3x3 2 colors\n<EOL>\n";
  const std::string cannotCreate = kBanner + "Cannot create output file.\n";
  const auto [asIs, unprivileged, smallDisk] = FolderRunLimits{};

  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> setUp;
    std::vector<std::string> args;  // relative to the folder
    ChildLimits limits;
    int code;
    std::string console;
    Contents changes;  // what the folder holds afterwards, beyond what it held
  };
  const std::vector<Case> cases = {
      {"output is the input", [&](const fs::path& d) { WriteHostFile(d / "SAME.GIF", gif); },
       {"SAME.GIF", "SAME.GIF"}, asIs, 1, cannotCreate, {}},
      {"output is a link to the input",
       [&](const fs::path& d) {
         WriteHostFile(d / "IN.GIF", gif);
         fs::create_symlink("IN.GIF", d / "L.BMP");
       },
       {"IN.GIF", "L.BMP"}, asIs, 1, cannotCreate, {}},
      {"output is a hard link to the input",
       [&](const fs::path& d) {
         WriteHostFile(d / "IN.GIF", gif);
         fs::create_hard_link(d / "IN.GIF", d / "H.BMP");
       },
       {"IN.GIF", "H.BMP"}, asIs, 1, cannotCreate, {}},
      {"input is a link to the output",
       [&](const fs::path& d) {
         WriteHostFile(d / "OUT.BMP", gif);
         fs::create_symlink("OUT.BMP", d / "IN.GIF");
       },
       {"IN.GIF", "OUT.BMP"}, asIs, 1, cannotCreate, {}},
      {"output is the input through its folder's link",
       [&](const fs::path& d) {
         WriteHostFile(d / "sub" / "IN.GIF", gif);
         fs::create_directory_symlink("sub", d / "same");
       },
       {"sub/IN.GIF", "same/IN.GIF"}, asIs, 1, cannotCreate, {}},
      {"failed conversion over an existing output",
       [&](const fs::path& d) {
         WriteHostFile(d / "NOTES.TXT", "GIF89A is no signature");
         WriteHostFile(d / "OUT.BMP", "the user's own picture");
       },
       {"NOTES.TXT", "OUT.BMP"}, asIs, 1, kBanner + "<EOL>\n", {}},
      {"failed conversion where no output was: headers only",
       [&](const fs::path& d) { WriteHostFile(d / "NOTES.TXT", "no picture"); }, {"NOTES.TXT", "OUT.BMP"}, asIs, 1,
       kBanner + "<EOL>\n", {{"OUT.BMP", "file:" + empty}}},
      {"missing input over an existing output", [&](const fs::path& d) { WriteHostFile(d / "OUT.BMP", "keep"); },
       {"NONE.GIF", "OUT.BMP"}, asIs, 1, kBanner + "Cannot find input file.\n", {}},
      {"unwritable output folder",
       [&](const fs::path& d) {
         OpenToAll(d);
         WriteHostFile(d / "IN.GIF", gif);
         LockedOutput(d, "OUT.BMP");
       },
       {"IN.GIF", "locked/OUT.BMP"}, unprivileged, 1, cannotCreate, {}},
      {"full disk while writing over an existing output",
       [&](const fs::path& d) {
         WriteHostFile(d / "BIG.GIF", big);
         WriteHostFile(d / "OUT.BMP", "older");
       },
       {"BIG.GIF", "OUT.BMP"}, smallDisk, 1, kBanner + "Image is 200x200 16 colors\n", {}},
      {"output folder missing", [&](const fs::path& d) { WriteHostFile(d / "IN.GIF", gif); },
       {"IN.GIF", "NO/OUT.BMP"}, asIs, 1, cannotCreate, {}},
      {"output is a folder",
       [&](const fs::path& d) {
         WriteHostFile(d / "IN.GIF", gif);
         fs::create_directory(d / "OUT.BMP");
       },
       {"IN.GIF", "OUT.BMP"}, asIs, 1, cannotCreate, {}},
      {"conversion over an existing output",
       [&](const fs::path& d) {
         WriteHostFile(d / "IN.GIF", gif);
         WriteHostFile(d / "OUT.BMP", "older");
       },
       {"IN.GIF", "OUT.BMP"}, asIs, 0, converted, {{"OUT.BMP", "file:" + bmp}}},
      {"conversion through a link replaces the file it names",
       [&](const fs::path& d) {
         WriteHostFile(d / "IN.GIF", gif);
         WriteHostFile(d / "real" / "OUT.BMP", "older");
         fs::create_symlink("real/OUT.BMP", d / "LINK.BMP");
       },
       {"IN.GIF", "LINK.BMP"}, asIs, 0, converted, {{"real/OUT.BMP", "file:" + bmp}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildRun run =
        RunInFreshFolder(c.setUp, c.args, c.limits, c.changes, [](const std::vector<std::string>& args, std::string& text) {
          RecordingConsole console;
          const int code = RunPictconv(args, console);
          text = console.text_;
          return code;
        });
    EXPECT_EQ(run.code, c.code);
    if (c.limits.largestFile) {
      EXPECT_EQ(run.text.substr(0, c.console.size()), c.console);  // progress lines follow
    } else {
      EXPECT_EQ(run.text, c.console);
    }
  }
}

TEST(PictconvFile, HeaderFieldsAndBottomRowFirst) {
  const unsigned w = 640, h = 480;
  const auto pixels = Pattern(w, h, 256);
  const auto c = Convert(SimpleGif(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), pixels, RampPalette(256)));
  const Bmp& b = c.bmp;
  ASSERT_EQ(b.bytes.size(), 1078u + w * h);
  EXPECT_EQ(b.bytes.substr(0, 2), "BM");
  const std::map<std::size_t, std::uint32_t> fields32 = {{2, 1078 + w * h}, {6, 0},    {10, 1078}, {14, 40},
                                                         {18, w},           {22, h},   {30, 0},    {34, w * h},
                                                         {38, 0},           {42, 0},   {46, 256},  {50, 256}};
  for (const auto& [at, value] : fields32) EXPECT_EQ(b.U32(at), value) << "offset " << at;
  EXPECT_EQ(b.U16(26), 1);
  EXPECT_EQ(b.U16(28), 8);
  // The first pixel row in the file is the picture's bottom row.
  EXPECT_EQ(std::vector<std::uint8_t>(b.bytes.begin() + 1078, b.bytes.begin() + 1078 + w),
            std::vector<std::uint8_t>(pixels.end() - w, pixels.end()));
  const auto pal = RampPalette(256);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(b.Rgb(i), (std::array<std::uint8_t, 3>{pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]})) << i;
    EXPECT_EQ(b.bytes[54 + 4 * i + 3], 0);
  }
}

TEST(PictconvFile, RowsArePaddedToFourBytesWithZeros) {
  struct Case {
    unsigned width, stride;
  };
  for (const Case c : {Case{100, 100}, Case{101, 104}, Case{102, 104}, Case{103, 104}, Case{1, 4}}) {
    const unsigned h = 3;
    std::vector<std::uint8_t> pixels(c.width * h, 5);
    const auto out = Convert(SimpleGif(static_cast<std::uint16_t>(c.width), h, pixels, RampPalette(8)));
    ASSERT_EQ(out.bmp.bytes.size(), 1078u + c.stride * h) << c.width;
    for (unsigned line = 0; line < h; ++line)
      for (unsigned x = 0; x < c.stride; ++x)
        EXPECT_EQ(out.bmp.bytes[1078 + line * c.stride + x], x < c.width ? 5 : 0) << c.width << " " << x;
  }
}

TEST(PictconvFile, InterlacedGivesSameBitmapAsItsTwin) {
  for (const unsigned h : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 17u, 37u}) {
    const auto pixels = Pattern(13, h, 16);
    const auto plain = Convert(SimpleGif(13, static_cast<std::uint16_t>(h), pixels, RampPalette(16), false));
    const auto inter = Convert(SimpleGif(13, static_cast<std::uint16_t>(h), pixels, RampPalette(16), true));
    EXPECT_EQ(plain.bmp.bytes, inter.bmp.bytes) << "height " << h;
    EXPECT_EQ(plain.bmp.Row(0), std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 13));
  }
}

TEST(PictconvFile, RefusedSignatureGivesHeadersOnly) {
  for (const char* sig : {"GIF89A", "GIF8xa", "GIFa9a", "gif89a", "PNG89a"}) {
    std::string gif = SimpleGif(4, 4, Pattern(4, 4, 2), RampPalette(2));
    gif.replace(0, 6, sig);
    const auto c = Convert(gif, 1);
    ASSERT_EQ(c.bmp.bytes.size(), 1078u) << sig;
    EXPECT_EQ(c.bmp.Width(), 0u);
    EXPECT_EQ(c.bmp.Height(), 0u);
    EXPECT_EQ(c.bmp.U32(2), 1078u);
    EXPECT_EQ(c.console, kBanner + "<EOL>\n");
  }
  // A signature of another version that still has the right shape is accepted.
  std::string gif = SimpleGif(4, 4, Pattern(4, 4, 2), RampPalette(2));
  gif.replace(0, 6, "GIF99z");
  EXPECT_EQ(Convert(gif).bmp.Width(), 4u);
}

TEST(PictconvFile, EmptyOrUnreadableInputGivesHeadersOnly) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "FOLDER.GIF");
  for (const fs::path& in : {dir.Write("EMPTY.GIF", ""), dir.path() / "FOLDER.GIF"}) {
    fs::remove(dir.path() / "OUT.BMP");
    const auto c = ConvertFile(in, dir, 1);
    EXPECT_TRUE(c.outputExists) << in;
    EXPECT_EQ(c.bmp.bytes.size(), 1078u) << in;
    EXPECT_EQ(c.bmp.Width(), 0u);
  }
}

TEST(PictconvFile, TooLittleMemoryForTheInputBufferGivesHeadersOnly) {
  const auto c = Convert(SimpleGif(4, 4, Pattern(4, 4, 2), RampPalette(2)), 1, {32767, 32767});
  EXPECT_EQ(c.bmp.bytes.size(), 1078u);
}

TEST(PictconvFile, ExtensionsAndStrayBytesAreSkipped) {
  GifImageSpec img;
  img.width = 6;
  img.height = 4;
  img.pixels = Pattern(6, 4, 4);
  std::string gif = GifHeader(6, 4, RampPalette(4));
  gif += std::string("!\xF9\x04\x01\x00\x00\x02\x00", 8);  // graphic control, transparent index 2
  gif += std::string("!\xFE\x05hello\x00", 9);             // comment
  gif += "\x07\x99";                                        // stray bytes
  gif += ImageBlock(img);
  gif += std::string("!\x01\x03" "abc\x00", 7);  // plain text after the image
  gif += ";";
  const auto c = Convert(gif);
  for (unsigned y = 0; y < 4; ++y)
    EXPECT_EQ(c.bmp.Row(y), std::vector<std::uint8_t>(img.pixels.begin() + y * 6, img.pixels.begin() + (y + 1) * 6));
}

// --- the choices for damaged and unusual pictures ----------------------------

TEST(PictconvDamaged, InputEndingEarlyKeepsRowsDecodedSoFar) {
  const unsigned w = 20, h = 10;
  const auto pixels = Pattern(w, h, 16);
  const std::string full = SimpleGif(w, h, pixels, RampPalette(16));
  const std::string header = GifHeader(w, h, RampPalette(16));
  // Cut inside the pixel data, just after the image descriptor, after the
  // palette and before the trailer: every one still gives a finished file.
  for (const std::size_t cut : {full.size() - 1, full.size() - 40, header.size() + 11, header.size(), std::size_t{13}}) {
    const auto c = Convert(full.substr(0, cut));
    ASSERT_EQ(c.bmp.bytes.size(), 1078u + w * h) << cut;
    EXPECT_EQ(c.bmp.Width(), w);
    EXPECT_EQ(c.bmp.Height(), h);
    EXPECT_EQ(c.bmp.U32(2), 1078u + w * h);
    EXPECT_EQ(c.console.substr(c.console.size() - 6), "<EOL>\n");
  }
  // Cut in the middle of the codes: the first rows are there, the rest stays 0.
  const auto c = Convert(full.substr(0, header.size() + 11 + 120));
  EXPECT_EQ(c.bmp.Row(0), std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + w));
  EXPECT_EQ(c.bmp.Row(h - 1), std::vector<std::uint8_t>(w, 0));
}

// What the console lines cannot say goes to the error output: a picture
// converted only in part (exit 0, the picture is usable), a bitmap too large
// for the free space (exit 1, nothing written).
TEST(PictconvDamaged, DamageAndRefusalAreSaidOnTheErrorOutput) {
  const unsigned w = 20, h = 10;
  const std::string full = SimpleGif(w, h, Pattern(w, h, 16), RampPalette(16));
  const std::string header = GifHeader(w, h, RampPalette(16));
  GifImageSpec badSize;
  badSize.width = w;
  badSize.height = h;
  badSize.minCodeSize = 1;
  CodeWriter codes;
  codes.Put(2, 2);
  codes.Finish();
  // A screen of 65535 x 65535 in a few bytes: a 4 GB bitmap.
  const std::string huge = GifHeader(65535, 65535, RampPalette(2)) + ";";
  const std::int64_t gigabyte = 1LL << 30;
  const struct {
    const char* name;
    std::string gif;
    std::int64_t room;
    int code;
    std::string problems;
  } cases[] = {
      {"intact", full, gigabyte, 0, ""},
      {"room unknown", full, -1, 0, ""},
      {"cut inside the data", full.substr(0, header.size() + 11 + 60), gigabyte, 0,
       "pictconv: IN.GIF ends before its picture does; converted only in part\n"},
      {"cut before the trailer, the picture whole", full.substr(0, full.size() - 1), gigabyte, 0, ""},
      {"bad code size", header + ImageBlock(badSize, &codes.bytes) + ";", gigabyte, 0,
       "pictconv: IN.GIF is damaged (its picture data cannot be decoded); converted only in part\n"},
      {"an image with too few rows", header + [&] {
         GifImageSpec img;
         img.width = w;
         img.height = h;
         CodeWriter few;
         // One row of roots, a clear code before each 8 so that the codes stay 5 bits, then the end code.
         for (unsigned i = 0; i < w; ++i) {
           if (i % 8 == 0) few.Put(16, 5);
           few.Put(i % 16, 5);
         }
         few.Put(17, 5);
         few.Finish();
         img.minCodeSize = 4;
         return ImageBlock(img, &few.bytes);
       }() + ";", gigabyte, 0, "pictconv: IN.GIF holds fewer rows than its picture; converted only in part\n"},
      {"a 4 GB screen", huge, gigabyte, 1,
       "pictconv: OUT.BMP would take 4294902838 bytes, but only 1073741824 are free there; nothing was written\n"},
      {"exactly the room", full, 1078 + 20 * 10, 0, ""},
      {"a byte short", full, 1078 + 20 * 10 - 1, 1,
       "pictconv: OUT.BMP would take 1278 bytes, but only 1277 are free there; nothing was written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path in = dir.Write("IN.GIF", c.gif);
    RecordingConsole console;
    const std::int64_t room = c.room;
    EXPECT_EQ(RunPictconv({in.string(), (dir.path() / "OUT.BMP").string()}, console, {},
                          [room](const fs::path&) { return room; }),
              c.code);
    EXPECT_EQ(console.problems_, c.problems);
    EXPECT_EQ(fs::exists(dir.path() / "OUT.BMP"), c.code == 0);
  }
}

// The cause of a failed write, on the line after the one naming the output;
// the machine's own free space is what the size is checked against.
TEST(PictconvDamaged, AFullDiskIsNamed) {
  const std::string big = SimpleGif(200, 200, Pattern(200, 200, 16), RampPalette(16));
  TempDir dir;
  const fs::path in = dir.Write("BIG.GIF", big);
  fs::create_directory(dir.path() / "disk");
  const std::string out = (dir.path() / "disk" / "OUT.BMP").string();
  const auto run = [&](const SmallDisk& disk, const ChildLimits& limits) {
    return RunInChildOnSmallDisk(
        [&](std::string& text) {
          RecordingConsole console;
          const int code = RunPictconv({in.string(), out}, console);
          text = console.problems_;
          return code;
        },
        disk, limits);
  };
  ChildLimits asIs;
  asIs.dropRights = false;
  const ChildRun onTmpfs = run(SmallDisk{16384, (dir.path() / "disk").string()}, asIs);
  if (onTmpfs.code == kChildCannotLimit) {
    std::cout << "skipped the small tmpfs: the child cannot mount one here\n";
  } else {
    EXPECT_EQ(onTmpfs.code, 1);
    const std::string head = "pictconv: OUT.BMP would take 41078 bytes, but only ";
    const std::string tail = " are free there; nothing was written\n";
    ASSERT_GT(onTmpfs.text.size(), head.size() + tail.size()) << onTmpfs.text;
    EXPECT_EQ(onTmpfs.text.substr(0, head.size()), head);
    EXPECT_EQ(onTmpfs.text.substr(onTmpfs.text.size() - tail.size()), tail);
  }
  ChildLimits sizeLimit = asIs;
  sizeLimit.largestFile = 8192;
  const ChildRun limited = run(SmallDisk{}, sizeLimit);
  EXPECT_EQ(limited.code, 1);
  EXPECT_EQ(limited.text, "pictconv: cannot write OUT.BMP\npictconv: " + std::string(std::strerror(EFBIG)) + "\n");
  EXPECT_FALSE(fs::exists(out));
}

TEST(PictconvDamaged, BadCodesEndTheImageWithoutHarm) {
  const unsigned w = 4, h = 4;
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned, unsigned>> codes;  // code, size
    std::uint8_t minSize;
    unsigned goodRows;
  };
  // min size 2: clear 4, end 5, first free 6, codes of 3 bits.
  const std::vector<Case> cases = {
      // 1, 2, 3 fill the table up to 8 entries, so the codes grow to 4 bits.
      {"code above next free", {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {10, 4}, {1, 4}}, 2, 1},
      {"table code right after clear", {{4, 3}, {6, 3}}, 2, 0},
      {"min code size 1", {{2, 2}, {1, 2}}, 1, 0},
      {"min code size 12", {{0, 13}}, 12, 0},
      {"root above 255 with min size 9", {{512, 10}, {300, 10}}, 9, 0},
  };
  for (const auto& tc : cases) {
    CodeWriter cw;
    for (const auto& [code, size] : tc.codes) cw.Put(code, size);
    cw.Finish();
    GifImageSpec img;
    img.width = w;
    img.height = h;
    img.minCodeSize = tc.minSize;
    const std::string gif = GifHeader(w, h, RampPalette(4)) + ImageBlock(img, &cw.bytes) + ";";
    const auto c = Convert(gif);
    ASSERT_EQ(c.bmp.bytes.size(), 1078u + w * h) << tc.name;
    EXPECT_EQ(c.bmp.Width(), w) << tc.name;
    for (unsigned y = tc.goodRows; y < h; ++y) EXPECT_EQ(c.bmp.Row(y), std::vector<std::uint8_t>(w, 0)) << tc.name;
    if (tc.goodRows > 0) {
      EXPECT_EQ(c.bmp.Row(0), (std::vector<std::uint8_t>{1, 2, 3, 0})) << tc.name;
    }
  }
}

TEST(PictconvDamaged, FullTableWithoutClearStaysInsideTheTable) {
  // min size 2: after the table is full every further code is a 12-bit code
  // into the frozen table, as GIF's deferred clear allows.
  const unsigned w = 64, h = 80;  // 5120 pixels, one code each
  CodeWriter cw;
  unsigned nextFree = 6, size = 3;
  cw.Put(4, size);
  std::vector<std::uint8_t> expect;
  for (unsigned i = 0; i < w * h; ++i) {
    const unsigned code = i % 4;
    cw.Put(code, size);
    expect.push_back(static_cast<std::uint8_t>(code));
    if (i > 0 && nextFree < 4096) {
      ++nextFree;
      if (nextFree == (1u << size) && size < 12) ++size;
    }
  }
  cw.Put(5, size);
  cw.Finish();
  GifImageSpec img;
  img.width = w;
  img.height = h;
  img.minCodeSize = 2;
  const auto c = Convert(GifHeader(w, h, RampPalette(4)) + ImageBlock(img, &cw.bytes) + ";");
  for (unsigned y = 0; y < h; ++y)
    ASSERT_EQ(c.bmp.Row(y), std::vector<std::uint8_t>(expect.begin() + y * w, expect.begin() + (y + 1) * w)) << y;
}

TEST(PictconvDamaged, ImageOnAScreenWithoutWidthOrHeightWritesNoRows) {
  for (const auto& [sw, sh] : {std::pair<std::uint16_t, std::uint16_t>{0, 1792}, {5, 0}, {0, 0}}) {
    GifImageSpec img;
    img.left = 1;
    img.top = 1;
    img.width = 3;
    img.height = 2;
    img.pixels = {1, 2, 3, 1, 2, 3};
    const auto c = Convert(GifHeader(sw, sh, RampPalette(4)) + ImageBlock(img) + ";");
    EXPECT_EQ(c.bmp.Width(), sw);
    EXPECT_EQ(c.bmp.Height(), sh);
    EXPECT_EQ(c.bmp.bytes.size(), 1078u + ((sw + 3u) & ~3u) * sh);
  }
}

TEST(PictconvImages, NoGlobalTableTakesTheFirstImagesLocalTable) {
  GifImageSpec img;
  img.width = 3;
  img.height = 1;
  img.pixels = {0, 1, 2};
  img.localTable = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  const auto c = Convert(GifHeader(3, 1, {}) + ImageBlock(img) + ";");
  EXPECT_EQ(c.bmp.Rgb(1), (std::array<std::uint8_t, 3>{40, 50, 60}));
  EXPECT_EQ(c.bmp.Rgb(2), (std::array<std::uint8_t, 3>{70, 80, 90}));
  EXPECT_EQ(c.bmp.Rgb(3), (std::array<std::uint8_t, 3>{0, 0, 0}));  // beyond the table: black
}

TEST(PictconvImages, ImagesLandAtTheirPositionAndAreCutAtTheScreen) {
  struct Case {
    std::uint16_t left, top, width, height;
  };
  const std::uint16_t sw = 10, sh = 6;
  for (const Case tc : {Case{0, 0, 10, 6}, Case{2, 1, 3, 2}, Case{7, 4, 6, 5}, Case{0, 0, 14, 9}, Case{12, 0, 2, 2},
                        Case{0, 8, 2, 2}}) {
    GifImageSpec img;
    img.left = tc.left;
    img.top = tc.top;
    img.width = tc.width;
    img.height = tc.height;
    img.pixels = Pattern(tc.width, tc.height, 7);
    for (auto& p : img.pixels) ++p;  // 1..7, so the uncovered 0 shows
    for (const bool interlaced : {false, true}) {
      img.interlaced = interlaced;
      const auto c = Convert(GifHeader(sw, sh, RampPalette(8)) + ImageBlock(img) + ";");
      ASSERT_EQ(c.bmp.bytes.size(), 1078u + 12 * sh);
      for (unsigned y = 0; y < sh; ++y) {
        for (unsigned x = 0; x < sw; ++x) {
          const bool inside = x >= tc.left && x < tc.left + tc.width && y >= tc.top && y < tc.top + tc.height;
          const std::uint8_t want = inside ? img.pixels[(y - tc.top) * tc.width + (x - tc.left)] : 0;
          EXPECT_EQ(c.bmp.At(x, y), want) << tc.left << "," << tc.top << " " << tc.width << "x" << tc.height << " at "
                                          << x << "," << y << (interlaced ? " interlaced" : "");
        }
      }
    }
  }
}

TEST(PictconvImages, WideImagesHaveNoRowLimit) {
  for (const unsigned w : {2050u, 2051u, 4099u, 65535u}) {
    const unsigned h = 2;
    const auto pixels = Pattern(w, h, 200);
    const auto c = Convert(SimpleGif(static_cast<std::uint16_t>(w), h, pixels, RampPalette(200)));
    ASSERT_EQ(c.bmp.Width(), w);
    for (unsigned y = 0; y < h; ++y)
      EXPECT_EQ(c.bmp.Row(y), std::vector<std::uint8_t>(pixels.begin() + y * w, pixels.begin() + (y + 1) * w)) << w;
  }
}

TEST(PictconvImages, SeveralImagesGiveTheFirst) {
  GifImageSpec first, second;
  first.width = second.width = 4;
  first.height = second.height = 2;
  first.pixels = {1, 2, 3, 1, 2, 3, 1, 2};
  second.pixels = {3, 3, 3, 3, 3, 3, 3, 3};
  second.localTable = {255, 0, 0, 0, 255, 0};
  const auto c = Convert(GifHeader(4, 2, RampPalette(4)) + ImageBlock(first) + ImageBlock(second) + ";");
  EXPECT_EQ(c.bmp.Row(0), (std::vector<std::uint8_t>{1, 2, 3, 1}));
  EXPECT_EQ(c.bmp.Row(1), (std::vector<std::uint8_t>{2, 3, 1, 2}));
  EXPECT_EQ(c.bmp.Rgb(1), (std::array<std::uint8_t, 3>{1, 254, 7}));
}

TEST(PictconvImages, DataAfterTheLastRowIsIgnored) {
  GifImageSpec img;
  img.width = 3;
  img.height = 2;
  std::vector<std::uint8_t> extra = {1, 2, 3, 3, 2, 1, 3, 3, 3, 3, 3, 3};
  auto codes = EncodeRootsOnly(extra, 8);
  const auto c = Convert(GifHeader(3, 2, RampPalette(4)) + ImageBlock(img, &codes) + ";");
  EXPECT_EQ(c.bmp.Row(0), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(c.bmp.Row(1), (std::vector<std::uint8_t>{3, 2, 1}));
}

// --- row cache ----------------------------------------------------------------

TEST(PictconvRowCache, SizeFollowsMemoryAndTheLimits) {
  struct Case {
    std::uint16_t width;
    std::int64_t largest;
    std::size_t rows;
  };
  for (const Case tc : {Case{100, 1 << 20, 64}, Case{1000, 1 << 20, 49}, Case{100, 1000, 5}, Case{100, 100, 1},
                        Case{60000, 1 << 20, 1}}) {
    TempDir dir;
    auto out = pictconv::BmpOutput::Create((dir.path() / "X.BMP").string(), MemoryBudget{1 << 20, tc.largest});
    ASSERT_TRUE(out);
    out->SetSize(tc.width, 3);
    std::vector<std::uint8_t> row(tc.width, 1);
    out->PutLine(0, row);
    EXPECT_EQ(out->CacheRows(), tc.rows) << tc.width << " " << tc.largest;
    out->Finish();
  }
}

TEST(PictconvRowCache, ConsecutiveLinesGoOutInSingleWritesInterlacedRowByRow) {
  const std::uint16_t w = 100, h = 130;  // 64 rows of 100 bytes per cache
  for (const bool interlaced : {false, true}) {
    TempDir dir;
    auto out = pictconv::BmpOutput::Create((dir.path() / "X.BMP").string());
    out->SetSize(w, h);
    std::vector<unsigned> order;
    if (interlaced) {
      const unsigned start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (unsigned r = start[p]; r < h; r += step[p]) order.push_back(r);
    } else {
      for (unsigned r = 0; r < h; ++r) order.push_back(r);
    }
    for (const unsigned r : order) {
      std::vector<std::uint8_t> row(w, static_cast<std::uint8_t>(r));
      out->PutLine(h - 1 - r, row);
    }
    out->Finish();
    // Placeholder header + the cache flushes + final header.
    const std::size_t expected = interlaced ? 2 + h : 2 + 3;
    EXPECT_EQ(out->WriteCalls(), expected) << (interlaced ? "interlaced" : "plain");
    Bmp b{ReadHostFile(dir.path() / "X.BMP")};
    for (unsigned y = 0; y < h; ++y) EXPECT_EQ(b.At(0, y), static_cast<std::uint8_t>(y));
  }
}

}  // namespace
}  // namespace quarnex::test
