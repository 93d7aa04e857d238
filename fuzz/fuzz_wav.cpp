// The WAV header reader of the sound player on arbitrary bytes, from memory
// and from a file: the sample data it names lie inside the file, in whole
// frames, and both ways agree.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_folder.hpp"
#include "viewers/wav_file.hpp"

// Seeds: small PCM files of the kinds the player takes, and a float one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quarnex::fuzz::MakeCorpusIfAsked(argc, argv, [](const std::filesystem::path& dir) {
    const auto wav = [](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                        std::size_t frames, bool extraChunk) {
      std::string b;
      const auto u16 = [&b](unsigned v) { b += static_cast<char>(v & 255); b += static_cast<char>(v >> 8); };
      const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
      const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
      const std::uint32_t data = static_cast<std::uint32_t>(frames * align);
      b += "RIFF";
      u32(36 + data + (extraChunk ? 12 : 0));
      b += "WAVEfmt ";
      u32(16); u16(tag); u16(channels); u32(rate); u32(rate * align); u16(align); u16(bits);
      if (extraChunk) { b += "LIST"; u32(4); b += "INFO"; }
      b += "data";
      u32(data);
      for (std::uint32_t i = 0; i < data; ++i) b += static_cast<char>(i * 7);
      return b;
    };
    quarnex::fuzz::WriteFile(dir / "u8.wav", wav(1, 1, 11025, 8, 40, false));
    quarnex::fuzz::WriteFile(dir / "s16.wav", wav(1, 2, 22050, 16, 30, true));
    quarnex::fuzz::WriteFile(dir / "float.wav", wav(3, 1, 44100, 32, 20, false));
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex;
  const auto info = ParseWavHeader(std::span<const std::uint8_t>(data, size), size);
  if (info) {
    if (info->dataOffset > size || info->dataBytes > size - info->dataOffset) std::abort();
    if (info->blockAlign != 0 && info->dataBytes % info->blockAlign != 0) std::abort();
    (void)info->LengthSamples();
    (void)info->IsPlainPcm();
  }
  const std::filesystem::path file = fuzz::FreshFolder("wav") / "SOUND.WAV";
  fuzz::WriteFile(file, fuzz::AsText(data, size));
  const auto fromFile = ReadWavHeader(file);
  if (fromFile.has_value() != info.has_value() && size <= 65536) std::abort();
  if (fromFile && info && (fromFile->dataOffset != info->dataOffset || fromFile->dataBytes != info->dataBytes)) std::abort();
  return 0;
}
