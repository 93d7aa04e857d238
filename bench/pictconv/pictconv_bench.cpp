// Decode and decode+write throughput of the converter, in pixels per second,
// on large pictures: 4000 x 3000 plain and interlaced, made here with a real
// LZW encoder (or given as files in PICTCONV_BENCH_GIFS, separated by ':').
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "pictconv/gif_decoder.hpp"
#include "pictconv/pictconv.hpp"

namespace {
using namespace quarnex::pictconv;

// Plain LZW encoder with clear at a full table, as common encoders do.
std::vector<std::uint8_t> Lzw(const std::vector<std::uint8_t>& px, unsigned minSize) {
  std::vector<std::uint8_t> out;
  std::uint64_t acc = 0;
  unsigned bits = 0;
  auto put = [&](unsigned code, unsigned size) {
    acc |= static_cast<std::uint64_t>(code) << bits;
    bits += size;
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  const unsigned clear = 1u << minSize;
  unsigned next = clear + 2, size = minSize + 1;
  std::unordered_map<std::uint32_t, unsigned> table;
  put(clear, size);
  unsigned prefix = px[0];
  for (std::size_t i = 1; i < px.size(); ++i) {
    const std::uint32_t key = (prefix << 8) | px[i];
    const auto it = table.find(key);
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    put(prefix, size);
    if (next < 4096) {
      table.emplace(key, next);
      if (next == (1u << size) && size < 12) ++size;
      ++next;
    } else {
      put(clear, size);
      table.clear();
      next = clear + 2;
      size = minSize + 1;
    }
    prefix = px[i];
  }
  put(prefix, size);
  put(clear + 1, size);
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc));
  return out;
}

std::string MakeGif(unsigned w, unsigned h, bool interlaced) {
  std::vector<std::uint8_t> px(std::size_t{w} * h);
  std::uint32_t seed = 12345;
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Smooth bands with some noise, like a dithered photograph.
      px[std::size_t{y} * w + x] = static_cast<std::uint8_t>(((x / 7 + y / 5) + ((seed >> 16) & 3)) & 0xFF);
    }
  std::vector<std::uint8_t> stored;
  if (interlaced) {
    const unsigned start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (unsigned r = start[p]; r < h; r += step[p])
        stored.insert(stored.end(), px.begin() + std::ptrdiff_t(r) * w, px.begin() + std::ptrdiff_t(r + 1) * w);
  } else {
    stored = px;
  }
  std::string gif = "GIF89a";
  auto u16 = [&](unsigned v) {
    gif += static_cast<char>(v & 0xFF);
    gif += static_cast<char>(v >> 8);
  };
  u16(w);
  u16(h);
  gif += '\xF7';
  gif += '\0';
  gif += '\0';
  for (int i = 0; i < 256; ++i) gif += std::string{char(i), char(255 - i), char(i / 2)};
  gif += ',';
  u16(0);
  u16(0);
  u16(w);
  u16(h);
  gif += interlaced ? '\x40' : '\0';
  gif += '\x08';
  const auto data = Lzw(stored, 8);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    gif += static_cast<char>(n);
    gif.append(reinterpret_cast<const char*>(data.data() + at), n);
  }
  gif += '\0';
  gif += ';';
  return gif;
}

std::map<std::string, std::string>& Inputs() {
  static std::map<std::string, std::string> inputs;
  return inputs;
}

class CountingSink : public GifSink {
 public:
  void OnScreen(const GifScreen& s) override { pixels = std::size_t{s.width} * s.height; }
  void OnPalette(const GifPalette&) override {}
  void OnRow(std::uint16_t, std::span<const std::uint8_t> row) override { benchmark::DoNotOptimize(row.data()); }
  std::size_t pixels = 0;
};

void BM_Decode(benchmark::State& state, const std::string& gif) {
  std::size_t pixels = 0;
  for (auto _ : state) {
    std::size_t at = 0;
    GifInput in([&](std::span<std::uint8_t> buf) -> std::ptrdiff_t {
      const std::size_t n = std::min(buf.size(), gif.size() - at);
      std::memcpy(buf.data(), gif.data() + at, n);
      at += n;
      return static_cast<std::ptrdiff_t>(n);
    });
    CountingSink sink;
    ReadGif(in, sink);
    pixels = sink.pixels;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels));
}

class NullConsole : public Console {
 public:
  void Write(std::string_view) override {}
  void ClearToEndOfLine() override {}
  void Problem(std::string_view) override {}
};

void BM_Convert(benchmark::State& state, const std::string& path, std::size_t pixels) {
  const std::string out = (std::filesystem::temp_directory_path() / "quarnex-bench-out.bmp").string();
  NullConsole console;
  for (auto _ : state) RunPictconv({path, out}, console);
  std::filesystem::remove(out);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> files;
  if (const char* list = std::getenv("PICTCONV_BENCH_GIFS")) {
    std::string s = list;
    for (std::size_t at = 0; at <= s.size();) {
      const auto colon = std::min(s.find(':', at), s.size());
      const std::string p = s.substr(at, colon - at);
      if (!p.empty()) {
        std::ifstream in(p, std::ios::binary);
        files.emplace_back(std::filesystem::path(p).filename().string(),
                           std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
      }
      at = colon + 1;
    }
  } else {
    files.emplace_back("4000x3000", MakeGif(4000, 3000, false));
    files.emplace_back("4000x3000_interlaced", MakeGif(4000, 3000, true));
  }
  for (const auto& [name, gif] : files) {
    const std::string path = (std::filesystem::temp_directory_path() / ("quarnex-bench-" + name + ".gif")).string();
    std::ofstream(path, std::ios::binary) << gif;
    auto u16 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<std::uint8_t>(gif[at]) | (static_cast<std::uint8_t>(gif[at + 1]) << 8));
    };
    const std::size_t pixels = u16(6) * u16(8);
    Inputs()[name] = gif;
    benchmark::RegisterBenchmark(("Decode/" + name).c_str(), BM_Decode, Inputs()[name])->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DecodeAndWrite/" + name).c_str(), BM_Convert, path, pixels)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
