// VOC to WAV on arbitrary bytes: a success must be a consistent WAV, a
// failure must leave no WAV and no fresh file beside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/voc_to_wav.hpp"
#include "platform/drive_map.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "quarnex-fuzz-voc-XXXXXX").string();
    if (::mkdtemp(t.data()) == nullptr) std::abort();
    return std::filesystem::path(t);
  }();
  const auto voc = dir / "IN.VOC", wav = dir / "OUT.WAV";
  {
    std::ofstream out(voc, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const quarnex::DosSystem dos;
  const bool ok = quarnex::ConvertVocToWav(dos, dos.ToDosPath(voc), dos.ToDosPath(wav));
  std::error_code ec;
  if (!ok) {
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.path() != voc) std::abort();
    return 0;
  }
  std::ifstream in(wav, std::ios::binary);
  const std::string w((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(w[at + i])) << (8 * i);
    return v;
  };
  if (w.size() < 44 || u32(4) != w.size() - 8 || u32(40) != w.size() - 44 || u32(40) % 2 != 0) std::abort();
  std::filesystem::remove(wav, ec);
  return 0;
}
