#include "formats/voc_to_wav.hpp"

#include <algorithm>
#include <cerrno>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "common/bytes.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "platform/file_replacement.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kWavHeaderSize = 44;
constexpr std::size_t kVocHeaderSize = 26;
constexpr std::size_t kPieceSize = 4096;
constexpr std::string_view kVocSignature = "Creative Voice File";

std::array<std::uint8_t, kWavHeaderSize> WavHeader(std::uint32_t riffSize, std::uint32_t rate, std::uint16_t align,
                                                   std::uint32_t dataSize) {
  std::array<std::uint8_t, kWavHeaderSize> h{};
  auto put4cc = [&](std::size_t at, const char* id) {
    for (std::size_t i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(id[i]);
  };
  put4cc(0, "RIFF");
  PutI32(h, 4, static_cast<std::int32_t>(riffSize));
  put4cc(8, "WAVE");
  put4cc(12, "fmt ");
  PutI32(h, 16, 16);
  PutU16(h, 20, 1);  // PCM
  PutU16(h, 22, 1);  // mono
  PutI32(h, 24, static_cast<std::int32_t>(rate));
  PutI32(h, 28, static_cast<std::int32_t>(rate));
  PutU16(h, 32, align);
  PutU16(h, 34, 8);
  put4cc(36, "data");
  PutI32(h, 40, static_cast<std::int32_t>(dataSize));
  return h;
}

// Sequential reading over the positioned reads of DosFile.
class VocReader {
 public:
  explicit VocReader(const DosFile& file) : file_(file), size_(file.Size()) {}
  bool AtEnd() const { return pos_ >= size_; }
  std::optional<std::uint8_t> Byte() {
    std::uint8_t b = 0;
    if (!file_.ReadExactly(static_cast<std::uint64_t>(pos_), std::span<std::uint8_t>(&b, 1))) return std::nullopt;
    ++pos_;
    return b;
  }
  bool Skip(std::int64_t n) {
    if (n > size_ - pos_) {
      pos_ = size_;
      return false;
    }
    pos_ += n;
    return true;
  }
  // Up to out.size() bytes; a short read at the end is no error.
  std::size_t Read(std::span<std::uint8_t> out) {
    const std::int64_t got = file_.ReadSome(static_cast<std::uint64_t>(pos_), out);
    if (got <= 0) return 0;
    pos_ += got;
    return static_cast<std::size_t>(got);
  }

 private:
  const DosFile& file_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};

class Converter {
 public:
  Converter(VocReader& in, DosFile& out) : in_(in), out_(out) {}

  VocConversion Run() {
    if (!out_.Write(WavHeader(0, 0, 0, 0))) return VocConversion::CannotWrite;
    // Anything without the signature is no voice file, whatever its bytes would make of blocks.
    std::array<std::uint8_t, kVocHeaderSize> header{};
    if (in_.Read(header) < kVocHeaderSize || !std::equal(kVocSignature.begin(), kVocSignature.end(), header.begin())) {
      return VocConversion::NotVoc;
    }
    while (!in_.AtEnd()) {
      const auto type = in_.Byte();
      if (!type) return VocConversion::NotVoc;
      if (*type == 0) break;
      std::array<std::uint8_t, 3> len{};
      for (auto& b : len) {
        const auto v = in_.Byte();
        if (!v) return VocConversion::NotVoc;  // the file ends inside the block's length
        b = *v;
      }
      const std::int64_t length = GetU24(len, 0);
      if (const VocConversion r = Block(*type, length); r != VocConversion::Converted) return r;
    }
    // Silence, markers and text alone are no sound to play.
    if (!sawSound_) return VocConversion::NotVoc;
    if (dataSize_ % 2 != 0) {
      const std::uint8_t pad = 0x80;
      if (!out_.Write(std::span<const std::uint8_t>(&pad, 1))) return VocConversion::CannotWrite;
      ++dataSize_;
    }
    const std::int64_t fileSize = out_.Size();
    if (fileSize < static_cast<std::int64_t>(kWavHeaderSize)) return VocConversion::CannotWrite;
    if (!out_.WriteAt(0, WavHeader(static_cast<std::uint32_t>(fileSize - 8), rate_, 1, dataSize_))) {
      return VocConversion::CannotWrite;
    }
    return VocConversion::Converted;
  }

 private:
  VocConversion Block(std::uint8_t type, std::int64_t length) {
    switch (type) {
      case 1: {
        const auto tc = in_.Byte();
        const auto pack = in_.Byte();
        if (!tc || !pack) return VocConversion::NotVoc;  // the file ends inside the fixed fields
        rate_ = 1000000u / (256u - *tc);
        if (*pack != 0) return VocConversion::NotVoc;  // packed (ADPCM) sound
        sampleWidth_ = 8;
        sawSound_ = true;
        return Copy(length - 2);
      }
      case 2: sawSound_ = true; return Copy(length);
      case 3: in_.Skip(length); return VocConversion::Converted;
      case 4:
      case 6: return in_.Skip(2) ? VocConversion::Converted : VocConversion::NotVoc;
      case 5:
        for (;;) {
          const auto b = in_.Byte();
          if (!b || *b == 0) return VocConversion::Converted;
        }
      case 7: return VocConversion::Converted;
      case 9: return VocConversion::NotVoc;  // new-style sound data (16-bit and others): not 8-bit voice data
      default: return VocConversion::Converted;  // its data are read as the next block
    }
  }

  VocConversion Copy(std::int64_t length) {
    std::array<std::uint8_t, kPieceSize> in{};
    std::array<std::uint8_t, 2 * kPieceSize> out{};
    while (length > 0) {
      const std::size_t piece = length < static_cast<std::int64_t>(kPieceSize) ? static_cast<std::size_t>(length)
                                                                               : kPieceSize;
      const std::size_t got = in_.Read(std::span<std::uint8_t>(in.data(), piece));
      std::span<const std::uint8_t> data;
      if (sampleWidth_ == 8) {
        data = std::span<const std::uint8_t>(in.data(), got);
      } else {
        // Continuation data before any sound block: each byte as two.
        for (std::size_t i = 0; i < got; ++i) {
          out[2 * i] = static_cast<std::uint8_t>((in[i] & 0x0F) << 4);
          out[2 * i + 1] = static_cast<std::uint8_t>(in[i] & 0xF0);
        }
        data = std::span<const std::uint8_t>(out.data(), 2 * got);
      }
      if (!data.empty() && !out_.Write(data)) return VocConversion::CannotWrite;
      dataSize_ += static_cast<std::uint32_t>(data.size());
      // The piece counts by its requested size, so the copy ends even at the end of the file.
      length -= static_cast<std::int64_t>(piece);
    }
    return VocConversion::Converted;
  }

  VocReader& in_;
  DosFile& out_;
  std::uint32_t rate_ = 0;
  int sampleWidth_ = 0;
  std::uint32_t dataSize_ = 0;
  bool sawSound_ = false;
};

}  // namespace

VocConversion ConvertVocFile(const DosSystem& dos, std::string_view vocPath, std::string_view wavPath, int* hostError) {
  int unused = 0;
  int& error = hostError != nullptr ? *hostError : unused;
  error = 0;
  // The error number of the step that just failed, before anything else can change it.
  const auto cannotWrite = [&error] {
    error = errno;
    return VocConversion::CannotWrite;
  };
  auto voc = DosFile::Open(dos, vocPath, DosFile::Mode::Read);
  if (!voc) return VocConversion::CannotRead;
  const auto hostWav = dos.ResolveForCreate(wavPath);
  if (!hostWav) return VocConversion::CannotWrite;
  // A VOC on a disc image has no host file, so the WAV cannot be it.
  if (!dos.ResolveOnImage(vocPath)) {
    const auto hostVoc = dos.ResolveExisting(vocPath);
    if (!hostVoc) return VocConversion::CannotWrite;
    // Names say nothing here: a link or another spelling may lead to the VOC itself.
    if (IsSameHostFile(*hostVoc, *hostWav)) return VocConversion::OutputIsInput;
  }
  errno = 0;
  auto replacement = FileReplacement::Begin(*hostWav);
  if (!replacement) return cannotWrite();
  auto wav = DosFile::OpenHost(dos, replacement->TempPath(), DosFile::Mode::ReadWrite);
  if (!wav) return cannotWrite();
  VocReader reader(*voc);
  Converter converter(reader, *wav);
  errno = 0;
  VocConversion result = converter.Run();
  if (result == VocConversion::CannotWrite) error = errno;
  errno = 0;
  const bool closed = wav->Close();
  if (!closed && error == 0) error = errno;
  voc->Close();
  if (result == VocConversion::Converted && !closed) result = VocConversion::CannotWrite;
  if (result == VocConversion::Converted) {
    errno = 0;
    if (!replacement->Commit()) result = cannotWrite();
  }
  return result;  // an uncommitted replacement takes its fresh file along
}

bool ConvertVocToWav(const DosSystem& dos, std::string_view vocPath, std::string_view wavPath) {
  return ConvertVocFile(dos, vocPath, wavPath) == VocConversion::Converted;
}

}  // namespace quarnex
