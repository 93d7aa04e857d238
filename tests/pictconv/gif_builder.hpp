#pragma once
// Builds small GIF files in memory for the tests: a plain encoder that sends
// every pixel as a root code (clearing before the code size would grow), and
// raw access to the code stream for damaged pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace quarnex::test {

struct GifImageSpec {
  std::uint16_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<std::uint8_t> localTable;  // RGB triples; empty = none
  std::vector<std::uint8_t> pixels;      // width*height indices, top row first
  std::uint8_t minCodeSize = 8;
};

// LSB-first packer of codes.
class CodeWriter {
 public:
  void Put(unsigned code, unsigned size) {
    acc_ |= static_cast<std::uint64_t>(code) << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Finish() {
    if (bits_ > 0) bytes.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
    acc_ = 0;
    bits_ = 0;
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::uint64_t acc_ = 0;
  unsigned bits_ = 0;
};

// Codes of an "uncompressed" stream: clear, roots, clear again before the
// table would need one more bit, end.
inline std::vector<std::uint8_t> EncodeRootsOnly(const std::vector<std::uint8_t>& indices, std::uint8_t minSize) {
  CodeWriter w;
  const unsigned clear = 1u << minSize;
  const unsigned size = minSize + 1u;
  // Each code after the first adds an entry; stop before the size would grow.
  const unsigned perRun = (1u << size) - clear - 2;
  unsigned inRun = 0;
  w.Put(clear, size);
  for (const std::uint8_t p : indices) {
    if (inRun == perRun) {
      w.Put(clear, size);
      inRun = 0;
    }
    w.Put(p, size);
    ++inRun;
  }
  w.Put(clear + 1, size);
  w.Finish();
  return w.bytes;
}

inline void AppendSubBlocks(std::string& out, const std::vector<std::uint8_t>& data) {
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<char>(n));
    out.append(reinterpret_cast<const char*>(data.data() + at), n);
  }
  out.push_back('\0');
}

inline void AppendU16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline unsigned TableBits(std::size_t bytes) {
  unsigned bits = 1;
  while ((3u << bits) < bytes) ++bits;
  return bits;
}

inline std::string GifHeader(std::uint16_t w, std::uint16_t h, const std::vector<std::uint8_t>& globalTable,
                             const char* signature = "GIF89a") {
  std::string out(signature, 6);
  AppendU16(out, w);
  AppendU16(out, h);
  if (globalTable.empty()) {
    out.push_back('\x07');  // size field 8 bits, no table
  } else {
    const unsigned bits = TableBits(globalTable.size());
    out.push_back(static_cast<char>(0x80 | (bits - 1)));
  }
  out.push_back('\0');
  out.push_back('\0');
  if (!globalTable.empty()) {
    std::vector<std::uint8_t> t = globalTable;
    t.resize(std::size_t{3} << TableBits(globalTable.size()), 0);
    out.append(reinterpret_cast<const char*>(t.data()), t.size());
  }
  return out;
}

// Stores rows in interlaced order when the image asks for it.
inline std::vector<std::uint8_t> StoredOrder(const GifImageSpec& img) {
  if (!img.interlaced) return img.pixels;
  std::vector<std::uint8_t> out;
  const unsigned start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (unsigned r = start[pass]; r < img.height; r += step[pass])
      out.insert(out.end(), img.pixels.begin() + static_cast<std::ptrdiff_t>(r * img.width),
                 img.pixels.begin() + static_cast<std::ptrdiff_t>((r + 1) * img.width));
  return out;
}

inline std::string ImageBlock(const GifImageSpec& img, const std::vector<std::uint8_t>* rawCodes = nullptr) {
  std::string out(1, ',');
  AppendU16(out, img.left);
  AppendU16(out, img.top);
  AppendU16(out, img.width);
  AppendU16(out, img.height);
  std::uint8_t packed = img.interlaced ? 0x40 : 0;
  std::vector<std::uint8_t> local = img.localTable;
  if (!local.empty()) {
    const unsigned bits = TableBits(local.size());
    packed = static_cast<std::uint8_t>(packed | 0x80 | (bits - 1));
    local.resize(std::size_t{3} << bits, 0);
  }
  out.push_back(static_cast<char>(packed));
  out.append(reinterpret_cast<const char*>(local.data()), local.size());
  out.push_back(static_cast<char>(img.minCodeSize));
  AppendSubBlocks(out, rawCodes ? *rawCodes : EncodeRootsOnly(StoredOrder(img), img.minCodeSize));
  return out;
}

inline std::string SimpleGif(std::uint16_t w, std::uint16_t h, const std::vector<std::uint8_t>& pixels,
                             const std::vector<std::uint8_t>& palette, bool interlaced = false) {
  GifImageSpec img;
  img.width = w;
  img.height = h;
  img.pixels = pixels;
  img.interlaced = interlaced;
  return GifHeader(w, h, palette) + ImageBlock(img) + ";";
}

// A grey ramp palette of n entries.
inline std::vector<std::uint8_t> RampPalette(unsigned n) {
  std::vector<std::uint8_t> p;
  for (unsigned i = 0; i < n; ++i) {
    p.push_back(static_cast<std::uint8_t>(i));
    p.push_back(static_cast<std::uint8_t>(255 - i));
    p.push_back(static_cast<std::uint8_t>(i * 7));
  }
  return p;
}

}  // namespace quarnex::test
