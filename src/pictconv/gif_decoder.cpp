#include "pictconv/gif_decoder.hpp"

#include <algorithm>
#include <bit>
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

std::size_t GifInput::Read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (pos_ == end_ && !Fill()) return done;
    const std::size_t n = std::min(out.size() - done, end_ - pos_);
    std::memcpy(out.data() + done, buffer_.data() + pos_, n);
    pos_ += n;
    done += n;
  }
  return done;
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

// The LZW data of one image with the sub-block framing taken away: whole
// sub-blocks are copied back to back, many at a time, so that the bit reader
// sees one run of bytes.
class BlockStager {
 public:
  explicit BlockStager(GifInput& in) : in_(in) {}

  // The next run of data bytes, followed by 8 readable spare bytes; empty
  // once the data have ended.
  std::span<const std::uint8_t> Next() {
    std::size_t end = 0;
    while (state_ == Data::More && end + 255 <= kStageSize) {
      std::uint8_t len = 0;
      if (!in_.Byte(len)) {
        state_ = Data::InputEnded;
      } else if (len == 0) {
        state_ = Data::Terminated;
      } else {
        const std::size_t got = in_.Read(std::span<std::uint8_t>(data_.data() + end, len));
        end += got;
        if (got < len) state_ = Data::InputEnded;  // a cut block still gives its bytes
      }
    }
    return {data_.data(), end};
  }

  // After an empty Next(): the data ended at the block terminator, not with the input.
  bool Terminated() const { return state_ == Data::Terminated; }

  // Reads past the sub-blocks not yet staged, up to and including the terminator.
  Step SkipRest() {
    switch (state_) {
      case Data::Terminated: return Step::Ok;
      case Data::InputEnded: return Step::InputEnded;
      case Data::More: break;
    }
    return SkipSubBlocks(in_);
  }

 private:
  static constexpr std::size_t kStageSize = 16384;
  enum class Data { More, Terminated, InputEnded };

  GifInput& in_;
  std::array<std::uint8_t, kStageSize + 8> data_{};
  Data state_ = Data::More;
};

// Codes LSB first from the staged bytes, 64 bits per refill. A plain value in
// the decoding loop: pixel stores through byte pointers may alias anything,
// and would otherwise force this state back to memory after every store.
struct BitReader {
  const std::uint8_t* pos = nullptr;
  const std::uint8_t* end = nullptr;
  std::uint64_t bits = 0;
  unsigned count = 0;

  static std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, p, sizeof v);
    } else {
      for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    }
    return v;
  }

  // At least `size` bits in the buffer; false when the data end first.
  bool Fill(unsigned size, BlockStager& blocks) {
    if (end - pos >= 8) {
      // Tops up to 56..63 bits. A byte only partly taken is taken again next
      // time, and OR-ing its bits in twice is harmless.
      bits |= Load64(pos) << count;
      pos += (63 - count) >> 3;
      count |= 56;
      return true;
    }
    // Near the end of the staged bytes: byte by byte, staging more.
    while (count < size) {
      if (pos == end) {
        const auto more = blocks.Next();
        if (more.empty()) return false;
        pos = more.data();
        end = pos + more.size();
        if (end - pos >= 8) return Fill(size, blocks);
      }
      bits |= static_cast<std::uint64_t>(*pos++) << count;
      count += 8;
    }
    return true;
  }
};

// LZW decoding of one image into rows of the logical screen.
//
// Each code's string is kept as its last chunk of up to 8 bytes plus the code
// of the string before that chunk, so a string is written 8 bytes per step.
// Strings go into a stream buffer of several rows; complete rows are handed
// out from it, without splitting strings at row ends.
class ImageDecoder {
 public:
  ImageDecoder(GifInput& in, GifSink& sink, const GifScreen& screen, const ImageDescriptor& image)
      : in_(in), blocks_(in), sink_(sink), screen_(screen), image_(image), width_(image.width) {
    direct_ = image.left == 0 && image.width == screen.width;
    if (!direct_) screenRow_.assign(screen.width, 0);
    pass_ = image.Interlaced() ? 0 : kSinglePass;
  }

  // Decodes from the minimum code size byte on; leaves the input after the
  // image's block terminator when it returns Ok.
  Step Run() {
    std::uint8_t minSize = 0;
    if (!in_.Byte(minSize)) return Step::InputEnded;
    // Sizes up to 11 still fit the 4096-entry table; encoders that write them
    // exist and other decoders accept them. Pixels above 255 are refused below.
    if (minSize < 2 || minSize > 11) return Step::Failed;
    if (image_.width == 0 || image_.height == 0) {
      whole_ = true;  // an image without pixels has no rows to miss
      return SkipSubBlocks(in_);
    }

    // Room for a partial row, the longest string and a chunk's overrun, plus
    // some rows so that moving the partial row to the front is rare.
    stream_.assign(std::max<std::size_t>(8 * width_, 65536) + width_ + kTableSize + kChunk, 0);
    rowStart_ = stream_.data();
    rowEnd_ = rowStart_ + width_;

    const unsigned clear = 1u << minSize;
    for (unsigned i = 0; i < clear; ++i) {
      prefix_[i] = 0;
      suffix_[i] = {static_cast<std::uint8_t>(i)};
      length_[i] = 1;
    }
    if (!Decode(minSize)) return result_;
    whole_ = true;
    return blocks_.SkipRest();
  }

  // The code data came to their end code or filled the image's last row.
  bool Finished() const { return whole_; }
  // Every row of the image was decoded.
  bool RowsComplete() const { return image_.width == 0 || rowsDone_ >= image_.height; }

 private:
  static constexpr unsigned kTableSize = 4096;
  static constexpr std::size_t kChunk = 8;
  static constexpr int kSinglePass = 4;

  // The code loop. True at the end code or the last row (whatever follows in
  // the sub-blocks is not ours); false with result_ set when it stops early.
  // Every round takes a code from the data, so the data's end ends the loop.
  // Not inlined into the reader, so that the loop's locals keep registers.
  [[gnu::noinline]] bool Decode(unsigned minSize) {
    const unsigned clear = 1u << minSize;
    const unsigned endCode = clear + 1;
    const unsigned wideRoots = clear > 256 ? clear - 256 : 0;  // roots 256.. of codes above 8 bits
    unsigned nextFree = clear + 2;
    unsigned codeSize = minSize + 1u;
    int prev = -1;
    std::uint8_t prevFirst = 0;  // the first byte of the previous code's string
    BitReader reader;
    std::uint8_t* out = rowStart_;
    const std::uint8_t* rowEnd = rowEnd_;

    for (;;) {
      if (reader.count < codeSize && !reader.Fill(codeSize, blocks_)) {
        // The terminator came first: the data simply stop.
        result_ = blocks_.Terminated() ? Step::Ok : Step::InputEnded;
        return false;
      }
      const unsigned code = static_cast<unsigned>(reader.bits) & ((1u << codeSize) - 1u);
      reader.bits >>= codeSize;
      reader.count -= codeSize;

      // Single tests that rarely succeed: roots and table codes come mixed, so
      // telling them apart first would be a branch the processor cannot guess.
      if (code - clear <= endCode - clear) {
        if (code == endCode) return true;
        nextFree = clear + 2;
        codeSize = minSize + 1u;
        prev = -1;
        continue;
      }
      if (code - 256 < wideRoots) {
        result_ = Step::Failed;  // not a colour an 8-bit bitmap can hold
        return false;
      }
      // A full table is frozen (deferred clear): codes stay 12 bits and no
      // entry is written outside the table.
      const bool grows = prev >= 0 && nextFree < kTableSize;
      const std::uint8_t* start = out;
      if (code < nextFree) {
        out = Emit(code, out);
        if (grows) Add(nextFree, static_cast<unsigned>(prev), *start);
      } else if (code == nextFree && grows) {
        Add(nextFree, static_cast<unsigned>(prev), prevFirst);
        out = Emit(code, out);
      } else {
        result_ = Step::Failed;  // a code beyond the table, or no string of that code yet
        return false;
      }
      prevFirst = *start;
      if (grows) {
        ++nextFree;
        if (nextFree == (1u << codeSize) && codeSize < 12) ++codeSize;
      }
      prev = static_cast<int>(code);
      if (out >= rowEnd) {
        out = HandOutRows(out);
        if (out == nullptr) return true;
        rowEnd = rowEnd_;
      }
    }
  }

  void Add(unsigned at, unsigned prefix, std::uint8_t suffix) {
    // The prefix's last chunk with one more byte, or a new chunk after a full one.
    const unsigned used = length_[prefix] % kChunk;
    suffix_[at] = suffix_[prefix];
    suffix_[at][used] = suffix;
    prefix_[at] = static_cast<std::uint16_t>(used != 0 ? prefix_[prefix] : prefix);
    length_[at] = static_cast<std::uint16_t>(length_[prefix] + 1);
  }

  // Writes the code's string at out, last chunk first, and returns its end.
  // The first 8-byte copy may run past the end into the buffer's unwritten part.
  std::uint8_t* Emit(unsigned code, std::uint8_t* out) {
    const unsigned len = length_[code];
    std::uint8_t* at = out + len - ((len - 1) % kChunk + 1);
    std::memcpy(at, suffix_[code].data(), kChunk);
    while (at > out) {
      code = prefix_[code];
      at -= kChunk;
      std::memcpy(at, suffix_[code].data(), kChunk);
    }
    return out + len;
  }

  // Hands out the complete rows before out and returns where the next string
  // goes (the partial row may move to the front); nullptr when the image is done.
  // Once a row: kept out of the code loop.
  [[gnu::noinline]] std::uint8_t* HandOutRows(std::uint8_t* out) {
    while (out >= rowEnd_) {
      if (RowComplete(rowStart_)) return nullptr;
      rowStart_ = rowEnd_;
      rowEnd_ += width_;
    }
    // Keep room behind the partial row for a row's rest and the longest string.
    std::uint8_t* const base = stream_.data();
    if (static_cast<std::size_t>(rowStart_ - base) + width_ + kTableSize + kChunk > stream_.size()) {
      const std::size_t partial = static_cast<std::size_t>(out - rowStart_);
      std::memmove(base, rowStart_, partial);
      rowStart_ = base;
      rowEnd_ = base + width_;
      out = base + partial;
    }
    return out;
  }

  // One image row to the sink; true when the image's rows are complete.
  bool RowComplete(const std::uint8_t* row) {
    const unsigned screenRow = image_.top + row_;
    if (screenRow < screen_.height) {
      if (direct_) {
        sink_.OnRow(static_cast<std::uint16_t>(screenRow), std::span<const std::uint8_t>(row, width_));
      } else {
        // Pixels beyond the logical screen are dropped.
        const std::size_t visible =
            image_.left >= screen_.width ? 0 : std::min<std::size_t>(width_, screen_.width - image_.left);
        if (visible > 0) std::memcpy(screenRow_.data() + image_.left, row, visible);
        sink_.OnRow(static_cast<std::uint16_t>(screenRow), screenRow_);
      }
    }
    if (++rowsDone_ >= image_.height) return true;
    static constexpr unsigned kStart[4] = {0, 4, 2, 1};
    static constexpr unsigned kStep[4] = {8, 8, 4, 2};
    if (pass_ == kSinglePass) {
      ++row_;
      return false;
    }
    row_ += kStep[pass_];
    while (row_ >= image_.height && pass_ < 3) {
      ++pass_;
      row_ = kStart[pass_];
    }
    return false;
  }

  GifInput& in_;
  BlockStager blocks_;
  GifSink& sink_;
  const GifScreen& screen_;
  const ImageDescriptor& image_;
  std::size_t width_;
  std::vector<std::uint8_t> screenRow_;
  bool direct_ = true;  // the image covers the screen's width exactly: its rows are screen rows
  unsigned row_ = 0;
  int pass_ = 0;
  unsigned rowsDone_ = 0;
  Step result_ = Step::Ok;
  bool whole_ = false;

  std::vector<std::uint8_t> stream_;  // decoded pixels in stored order
  std::uint8_t* rowStart_ = nullptr;  // the first pixel not yet handed out
  std::uint8_t* rowEnd_ = nullptr;    // where that row ends

  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::array<std::uint8_t, kChunk>, kTableSize> suffix_{};
  std::array<std::uint16_t, kTableSize> length_{};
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
  bool firstImageWhole = false;  // its data came to their end
  bool firstImageShort = false;  // and that was before its last row
  // The input's end is harmless once the picture is whole.
  const auto ended = [&] {
    if (!firstImageWhole) return GifEnd::InputEnded;
    return firstImageShort ? GifEnd::ImageShort : GifEnd::NoTrailer;
  };
  for (;;) {
    std::uint8_t b = 0;
    if (!in.Byte(b)) return ended();
    if (b == 0x3B) return firstImageShort ? GifEnd::ImageShort : GifEnd::Trailer;
    if (b == 0x21) {
      std::uint8_t label = 0;
      if (!in.Byte(label)) return ended();
      if (SkipSubBlocks(in) == Step::InputEnded) return ended();
      continue;
    }
    if (b != 0x2C) continue;  // stray bytes between blocks

    std::array<std::uint8_t, 9> d{};
    if (!in.Bytes(d)) return ended();
    ImageDescriptor image;
    image.left = GetU16(d, 0);
    image.top = GetU16(d, 2);
    image.width = GetU16(d, 4);
    image.height = GetU16(d, 6);
    image.packed = d[8];

    if (firstImageSeen) {
      // Later images of an animation are read past; the picture is the first one.
      if (image.HasLocalTable() && !in.Skip((std::size_t{1} << image.TableBits()) * 3)) return ended();
      std::uint8_t minSize = 0;
      if (!in.Byte(minSize)) return ended();
      if (SkipSubBlocks(in) == Step::InputEnded) return ended();
      continue;
    }
    firstImageSeen = true;
    if (image.HasLocalTable()) {
      GifPalette local{};
      if (!ReadColorTable(in, image.TableBits(), local)) return ended();
      // The first image's pixels index its own table, so that is the picture's palette.
      sink.OnPalette(local);
    }
    auto decoder = std::make_unique<ImageDecoder>(in, sink, screen, image);
    const Step step = decoder->Run();
    firstImageWhole = decoder->Finished();
    firstImageShort = !decoder->RowsComplete();
    if (step == Step::InputEnded) return ended();
    if (step == Step::Failed) return GifEnd::DecodeFailed;
  }
}

}  // namespace quarnex::pictconv
