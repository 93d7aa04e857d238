#include "pictconv/gif_decoder.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/bytes.hpp"

namespace quarnex::pictconv {

GifInput::GifInput(Refill refill) : refill_(std::move(refill)), buffer_(kBlockSize) {}

bool GifInput::Fill() {
  if (ended_) return false;
  const std::ptrdiff_t got = refill_(std::span<std::uint8_t>(buffer_));
  if (got <= 0) {
    ended_ = true;
    return false;
  }
  pos_ = 0;
  end_ = std::min(static_cast<std::size_t>(got), buffer_.size());
  return true;
}

bool GifInput::Bytes(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (pos_ == end_ && !Fill()) return false;
    const std::size_t n = std::min(out.size() - done, end_ - pos_);
    std::memcpy(out.data() + done, buffer_.data() + pos_, n);
    pos_ += n;
    done += n;
  }
  return true;
}

bool GifInput::Skip(std::size_t n) {
  while (n > 0) {
    if (pos_ == end_ && !Fill()) return false;
    const std::size_t step = std::min(n, end_ - pos_);
    pos_ += step;
    n -= step;
  }
  return true;
}

bool IsGifSignature(std::span<const std::uint8_t> six) {
  if (six.size() < 6) return false;
  auto digit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
  return six[0] == 'G' && six[1] == 'I' && six[2] == 'F' && digit(six[3]) && digit(six[4]) && six[5] >= 'a' &&
         six[5] <= 'z';
}

namespace {

enum class Step { Ok, InputEnded, Failed };

// Reads data sub-blocks up to and including the empty one.
Step SkipSubBlocks(GifInput& in) {
  for (;;) {
    std::uint8_t len = 0;
    if (!in.Byte(len)) return Step::InputEnded;
    if (len == 0) return Step::Ok;
    if (!in.Skip(len)) return Step::InputEnded;
  }
}

bool ReadColorTable(GifInput& in, unsigned bits, GifPalette& table) {
  table.fill(0);
  const std::size_t entries = std::size_t{1} << bits;
  return in.Bytes(std::span<std::uint8_t>(table.data(), entries * 3));
}

struct ImageDescriptor {
  std::uint16_t left = 0, top = 0, width = 0, height = 0;
  std::uint8_t packed = 0;
  bool HasLocalTable() const { return (packed & 0x80) != 0; }
  bool Interlaced() const { return (packed & 0x40) != 0; }
  unsigned TableBits() const { return (packed & 7u) + 1u; }
};

// LZW decoding of one image into rows of the logical screen.
class ImageDecoder {
 public:
  ImageDecoder(GifInput& in, GifSink& sink, const GifScreen& screen, const ImageDescriptor& image)
      : in_(in), sink_(sink), screen_(screen), image_(image), width_(image.width), imageRow_(image.width) {
    direct_ = image.left == 0 && image.width == screen.width;
    if (!direct_) screenRow_.assign(screen.width, 0);
    if (image.Interlaced()) {
      pass_ = 0;
      row_ = 0;
    } else {
      pass_ = kSinglePass;
      row_ = 0;
    }
  }

  // Decodes from the minimum code size byte on; leaves the input after the
  // image's block terminator when it returns Ok.
  Step Run() {
    std::uint8_t minSize = 0;
    if (!in_.Byte(minSize)) return Step::InputEnded;
    // Sizes up to 11 still fit the 4096-entry table; encoders that write them
    // exist and other decoders accept them. Pixels above 255 are refused below.
    if (minSize < 2 || minSize > 11) return Step::Failed;
    if (image_.width == 0 || image_.height == 0) return SkipSubBlocks(in_);

    const unsigned clear = 1u << minSize;
    const unsigned endCode = clear + 1;
    for (unsigned i = 0; i < clear; ++i) {
      prefix_[i] = 0;
      suffix_[i] = static_cast<std::uint8_t>(i);
      first_[i] = static_cast<std::uint8_t>(i);
      length_[i] = 1;
    }
    unsigned nextFree = clear + 2;
    unsigned codeSize = minSize + 1u;
    int prev = -1;

    for (;;) {
      unsigned code = 0;
      const Step got = ReadCode(codeSize, code);
      if (got == Step::InputEnded) return Step::InputEnded;
      if (got == Step::Failed) return Step::Ok;  // the terminator came first: the data simply stop
      if (code == clear) {
        nextFree = clear + 2;
        codeSize = minSize + 1u;
        prev = -1;
        continue;
      }
      if (code == endCode) break;
      if (code < clear && code > 255) return Step::Failed;  // not a colour an 8-bit bitmap can hold
      if (prev < 0) {
        if (code >= clear) return Step::Failed;  // no string of that code yet
        Emit(code);
      } else if (code < nextFree) {
        Emit(code);
        Add(nextFree, static_cast<unsigned>(prev), first_[code]);
      } else if (code == nextFree && nextFree < kTableSize) {
        Add(nextFree, static_cast<unsigned>(prev), first_[static_cast<unsigned>(prev)]);
        Emit(code);
      } else {
        return Step::Failed;  // a code beyond the table
      }
      // A full table is frozen (deferred clear): codes stay 12 bits and no
      // entry is written outside the table.
      if (prev >= 0 && nextFree < kTableSize) {
        ++nextFree;
        if (nextFree == (1u << codeSize) && codeSize < 12) ++codeSize;
      }
      prev = static_cast<int>(code);
      if (done_) break;
    }
    // The end code or the last row: whatever follows in the sub-blocks is not ours.
    return SkipRest();
  }

 private:
  static constexpr unsigned kTableSize = 4096;
  static constexpr int kSinglePass = 4;

  void Add(unsigned at, unsigned prefix, std::uint8_t suffix) {
    if (at >= kTableSize) return;
    prefix_[at] = static_cast<std::uint16_t>(prefix);
    suffix_[at] = suffix;
    first_[at] = first_[prefix];
    length_[at] = static_cast<std::uint16_t>(length_[prefix] + 1);
  }

  // Codes LSB first from the sub-blocks. Failed: the block terminator was met.
  Step ReadCode(unsigned size, unsigned& code) {
    while (bitCount_ < size) {
      if (blockLeft_ == 0) {
        if (terminated_) return Step::Failed;
        std::uint8_t len = 0;
        if (!in_.Byte(len)) return Step::InputEnded;
        if (len == 0) {
          terminated_ = true;
          return Step::Failed;
        }
        blockLeft_ = len;
      }
      std::uint8_t b = 0;
      if (!in_.Byte(b)) return Step::InputEnded;
      --blockLeft_;
      bits_ |= static_cast<std::uint32_t>(b) << bitCount_;
      bitCount_ += 8;
    }
    code = bits_ & ((1u << size) - 1u);
    bits_ >>= size;
    bitCount_ -= size;
    return Step::Ok;
  }

  Step SkipRest() {
    if (terminated_) return Step::Ok;
    if (blockLeft_ > 0 && !in_.Skip(blockLeft_)) return Step::InputEnded;
    blockLeft_ = 0;
    return SkipSubBlocks(in_);
  }

  void Emit(unsigned code) {
    if (done_) return;
    const std::size_t len = length_[code];
    std::uint8_t* target;
    const bool direct = len <= width_ - col_;
    target = direct ? imageRow_.data() + col_ : stack_.data();
    for (std::size_t i = len; i-- > 0;) {
      target[i] = suffix_[code];
      code = prefix_[code];
    }
    if (direct) {
      col_ += len;
      if (col_ == width_) RowComplete();
      return;
    }
    const std::uint8_t* s = stack_.data();
    std::size_t left = len;
    while (left > 0 && !done_) {
      const std::size_t n = std::min(left, width_ - col_);
      std::memcpy(imageRow_.data() + col_, s, n);
      col_ += n;
      s += n;
      left -= n;
      if (col_ == width_) RowComplete();
    }
  }

  void RowComplete() {
    col_ = 0;
    const unsigned screenRow = image_.top + row_;
    if (screenRow < screen_.height) {
      if (direct_) {
        sink_.OnRow(static_cast<std::uint16_t>(screenRow), imageRow_);
      } else {
        // Pixels beyond the logical screen are dropped.
        const std::size_t visible =
            image_.left >= screen_.width ? 0 : std::min<std::size_t>(width_, screen_.width - image_.left);
        if (visible > 0) std::memcpy(screenRow_.data() + image_.left, imageRow_.data(), visible);
        sink_.OnRow(static_cast<std::uint16_t>(screenRow), screenRow_);
      }
    }
    if (++rowsDone_ >= image_.height) {
      done_ = true;
      return;
    }
    static constexpr unsigned kStart[4] = {0, 4, 2, 1};
    static constexpr unsigned kStep[4] = {8, 8, 4, 2};
    if (pass_ == kSinglePass) {
      ++row_;
      return;
    }
    row_ += kStep[pass_];
    while (row_ >= image_.height && pass_ < 3) {
      ++pass_;
      row_ = kStart[pass_];
    }
  }

  GifInput& in_;
  GifSink& sink_;
  const GifScreen& screen_;
  const ImageDescriptor& image_;
  std::size_t width_;
  std::vector<std::uint8_t> imageRow_;
  std::vector<std::uint8_t> screenRow_;
  bool direct_ = true;  // the image covers the screen's width exactly: its rows are screen rows
  std::size_t col_ = 0;
  unsigned row_ = 0;
  int pass_ = 0;
  unsigned rowsDone_ = 0;
  bool done_ = false;

  std::uint32_t bits_ = 0;
  unsigned bitCount_ = 0;
  unsigned blockLeft_ = 0;
  bool terminated_ = false;

  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::uint8_t, kTableSize> suffix_{};
  std::array<std::uint8_t, kTableSize> first_{};
  std::array<std::uint16_t, kTableSize> length_{};
  std::array<std::uint8_t, kTableSize> stack_{};
};

}  // namespace

GifEnd ReadGif(GifInput& in, GifSink& sink) {
  std::array<std::uint8_t, 6> signature{};
  if (!in.Bytes(signature) || !IsGifSignature(signature)) return GifEnd::NotGif;

  std::array<std::uint8_t, 7> lsd{};
  if (!in.Bytes(lsd)) return GifEnd::NotGif;
  GifScreen screen;
  screen.width = GetU16(lsd, 0);
  screen.height = GetU16(lsd, 2);
  screen.packed = lsd[4];
  screen.background = lsd[5];
  screen.aspect = lsd[6];
  screen.colorCount = 1u << ((screen.packed & 7u) + 1u);

  GifPalette global{};
  const bool haveGlobal = (screen.packed & 0x80) != 0;
  const bool globalRead = !haveGlobal || ReadColorTable(in, (screen.packed & 7u) + 1u, global);
  sink.OnScreen(screen);
  sink.OnPalette(global);
  if (!globalRead) return GifEnd::InputEnded;

  bool firstImageSeen = false;
  for (;;) {
    std::uint8_t b = 0;
    if (!in.Byte(b)) return GifEnd::InputEnded;
    if (b == 0x3B) return GifEnd::Trailer;
    if (b == 0x21) {
      std::uint8_t label = 0;
      if (!in.Byte(label)) return GifEnd::InputEnded;
      if (SkipSubBlocks(in) == Step::InputEnded) return GifEnd::InputEnded;
      continue;
    }
    if (b != 0x2C) continue;  // stray bytes between blocks

    std::array<std::uint8_t, 9> d{};
    if (!in.Bytes(d)) return GifEnd::InputEnded;
    ImageDescriptor image;
    image.left = GetU16(d, 0);
    image.top = GetU16(d, 2);
    image.width = GetU16(d, 4);
    image.height = GetU16(d, 6);
    image.packed = d[8];

    if (firstImageSeen) {
      // Later images of an animation are read past; the picture is the first one.
      if (image.HasLocalTable() && !in.Skip((std::size_t{1} << image.TableBits()) * 3)) return GifEnd::InputEnded;
      std::uint8_t minSize = 0;
      if (!in.Byte(minSize)) return GifEnd::InputEnded;
      if (SkipSubBlocks(in) == Step::InputEnded) return GifEnd::InputEnded;
      continue;
    }
    firstImageSeen = true;
    if (image.HasLocalTable()) {
      GifPalette local{};
      if (!ReadColorTable(in, image.TableBits(), local)) return GifEnd::InputEnded;
      // The first image's pixels index its own table, so that is the picture's palette.
      sink.OnPalette(local);
    }
    auto decoder = std::make_unique<ImageDecoder>(in, sink, screen, image);
    const Step step = decoder->Run();
    if (step == Step::InputEnded) return GifEnd::InputEnded;
    if (step == Step::Failed) return GifEnd::DecodeFailed;
  }
}

}  // namespace quarnex::pictconv
