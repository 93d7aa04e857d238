// The converter against the shared GIF suites: the suite's own expected
// indices, Pillow as an independent decoder, and every damaged file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pictconv/pictconv.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;

class QuietConsole : public pictconv::Console {
 public:
  void Write(std::string_view) override {}
  void ClearToEndOfLine() override {}
  void Problem(std::string_view) override {}
};

struct Picture {
  unsigned width = 0, height = 0;
  unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the first image's rectangle (Pillow only)
  std::string palette;  // 768 bytes RGB
  std::string indices;  // top row first
};

std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
  return v;
}

// Reads the 8-bit BMP the converter wrote back into a top-down picture.
Picture FromBmp(const std::string& b) {
  Picture p;
  p.width = U32(b, 18);
  p.height = U32(b, 22);
  const std::size_t stride = (p.width + 3) & ~3u;
  for (std::size_t i = 0; i < 256; ++i) {
    p.palette += b[54 + 4 * i + 2];
    p.palette += b[54 + 4 * i + 1];
    p.palette += b[54 + 4 * i];
  }
  for (std::size_t y = 0; y < p.height; ++y) p.indices += b.substr(1078 + (p.height - 1 - y) * stride, p.width);
  return p;
}

Picture ConvertGif(const fs::path& gif) {
  TempDir dir;
  QuietConsole console;
  pictconv::RunPictconv({gif.string(), (dir.path() / "OUT.BMP").string()}, console);
  return FromBmp(ReadHostFile(dir.path() / "OUT.BMP"));
}

// A python3 that has Pillow, or "".
std::string PythonWithPillow() {
  static const std::string found = [] {
    for (const char* candidate : {"python3", "/usr/bin/python3"}) {
      const std::string cmd = std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) == 0) return std::string(candidate);
    }
    return std::string();
  }();
  return found;
}

std::optional<Picture> DecodeWithPillow(const fs::path& gif) {
  const std::string cmd = PythonWithPillow() + " " + PIL_FIRST_FRAME + " '" + gif.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  if (::pclose(pipe) != 0) return std::nullopt;
  const auto nl = out.find('\n');
  if (nl == std::string::npos) return std::nullopt;
  Picture p;
  if (std::sscanf(out.substr(0, nl).c_str(), "%u %u %u %u %u %u", &p.width, &p.height, &p.x0, &p.y0, &p.x1, &p.y1) !=
      6)
    return std::nullopt;
  p.palette = out.substr(nl + 1, 768);
  p.indices = out.substr(nl + 1 + 768);
  if (p.indices.size() != std::size_t{p.width} * p.height) return std::nullopt;
  return p;
}

// Same indices inside the rectangle [x0,x1) x [y0,y1) and the same colours
// for every index used there; outside it the converter leaves index 0.
void ExpectSamePicture(const Picture& ours, const Picture& ref, unsigned x0, unsigned y0, unsigned x1, unsigned y1,
                       const std::string& name) {
  std::set<unsigned char> used;
  std::size_t bad = 0, badOutside = 0;
  for (unsigned y = 0; y < ours.height; ++y) {
    for (unsigned x = 0; x < ours.width; ++x) {
      const char a = ours.indices[std::size_t{y} * ours.width + x];
      if (x < x0 || x >= x1 || y < y0 || y >= y1) {
        if (a != 0) ++badOutside;
        continue;
      }
      const char b = ref.indices[std::size_t{y} * ref.width + x];
      if (a != b) ++bad;
      used.insert(static_cast<unsigned char>(b));
    }
  }
  EXPECT_EQ(bad, 0u) << name;
  EXPECT_EQ(badOutside, 0u) << name;
  for (const unsigned char i : used)
    EXPECT_EQ(ours.palette.substr(3u * i, 3), ref.palette.substr(3u * i, 3)) << name << " palette entry " << int(i);
}

// The pygif suite lists the files it calls invalid with an empty frame list.
bool PygifValid(const fs::path& gif) {
  fs::path conf = gif;
  conf.replace_extension(".conf");
  std::ifstream in(conf);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("frames =", 0) == 0) return line.find_first_not_of(' ', 8) != std::string::npos;
  return false;
}

std::vector<fs::path> Gifs(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".gif") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PictconvSuites, GeneratedPicturesMatchTheirExpectedIndices) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared GIF samples (../shared/testdata) are not in this clone";
  std::size_t compared = 0;
  for (const auto& gif : Gifs(root / "gif-generated")) {
    fs::path idx = gif, ref = gif;
    idx.replace_extension(".idx");
    ref.replace_extension(".ref.bmp");
    if (!fs::exists(idx) || !fs::exists(ref)) continue;  // offset_frame has no agreed answer
    Picture expected = FromBmp(ReadHostFile(ref));
    expected.indices = ReadHostFile(idx);
    const Picture ours = ConvertGif(gif);
    ASSERT_EQ(ours.width, expected.width) << gif;
    ASSERT_EQ(ours.height, expected.height) << gif;
    ExpectSamePicture(ours, expected, 0, 0, ours.width, ours.height, gif.filename().string());
    ++compared;
  }
  EXPECT_GE(compared, 7u);
}

TEST(PictconvSuites, ValidPicturesMatchPillow) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared GIF samples (../shared/testdata) are not in this clone";
  if (PythonWithPillow().empty()) GTEST_SKIP() << "no python3 with Pillow (Debian: python3-pil) to compare against";
  std::vector<fs::path> valid;
  for (const auto& g : Gifs(root / "pygif-gif-test-suite"))
    if (PygifValid(g)) valid.push_back(g);
  for (const char* folder : {"peterdn-gif-test-suite/gifs", "gif-generated"})
    for (const auto& g : Gifs(root / folder)) valid.push_back(g);
  std::size_t compared = 0;
  for (const auto& gif : valid) {
    const auto ref = DecodeWithPillow(gif);
    if (!ref) continue;  // Pillow refuses a few files the suite keeps (no-data, image-zero-*)
    const Picture ours = ConvertGif(gif);
    // Pillow widens its canvas for a frame that sticks out of the logical
    // screen and fills what the frame leaves open in its own way; the
    // converter keeps the screen and leaves index 0 there.
    ASSERT_GE(ref->width, ours.width) << gif;
    ASSERT_GE(ref->height, ours.height) << gif;
    ExpectSamePicture(ours, *ref, ref->x0, ref->y0, std::min(ref->x1, ours.width), std::min(ref->y1, ours.height),
                      gif.filename().string());
    ++compared;
  }
  EXPECT_GE(compared, 80u);
}

TEST(PictconvSuites, EveryFileEndsWithAFinishedBitmap) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared GIF samples (../shared/testdata) are not in this clone";
  std::vector<fs::path> all;
  for (const char* folder : {"pygif-gif-test-suite", "peterdn-gif-test-suite/gifs", "gif-generated"})
    for (const auto& g : Gifs(root / folder)) all.push_back(g);
  for (const auto& gif : all) {
    TempDir dir;
    QuietConsole console;
    const fs::path out = dir.path() / "OUT.BMP";
    pictconv::RunPictconv({gif.string(), out.string()}, console);
    std::ifstream in(out, std::ios::binary);
    std::string header(1078, '\0');
    in.read(header.data(), 1078);
    ASSERT_EQ(in.gcount(), 1078) << gif;
    const std::uint64_t stride = (U32(header, 18) + 3) & ~3u;
    EXPECT_EQ(U32(header, 2), 1078 + stride * U32(header, 22)) << gif;
    EXPECT_EQ(fs::file_size(out), U32(header, 2)) << gif;
  }
}

}  // namespace
}  // namespace quarnex::test
