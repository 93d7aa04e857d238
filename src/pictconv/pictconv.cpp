#include "pictconv/pictconv.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "pictconv/bmp_output.hpp"
#include "pictconv/gif_decoder.hpp"
#include "common/text.hpp"
#include "platform/file_replacement.hpp"
#include "platform/host_resources.hpp"

namespace quarnex::pictconv {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Rows of the GIF into the BMP, with the self-overwriting progress line.
class Converter : public GifSink {
 public:
  // room: bytes free where the bitmap goes, -1 when unknown.
  Converter(BmpOutput& out, Console& console, std::int64_t room) : out_(out), console_(console), room_(room) {}

  void OnScreen(const GifScreen& screen) override {
    screenSeen_ = true;
    height_ = screen.height;
    console_.Write("Image is " + std::to_string(screen.width) + "x" + std::to_string(screen.height) + " " +
                   std::to_string(screen.colorCount) + " colors\n");
    // A GIF of a few bytes may claim a 65535 x 65535 screen: gigabytes that
    // are not written when they do not fit.
    needed_ = kPixelOffset + std::uint64_t{BmpStride(screen.width)} * screen.height;
    if (room_ >= 0 && needed_ > static_cast<std::uint64_t>(room_)) {
      tooLarge_ = true;
      return;
    }
    out_.SetSize(screen.width, screen.height);
  }
  void OnPalette(const GifPalette& rgb) override { out_.SetPalette(rgb); }
  void OnRow(std::uint16_t screenRow, std::span<const std::uint8_t> pixels) override {
    if (tooLarge_) return;
    const unsigned n = height_ - screenRow;  // the top row is n = height, the bottom one n = 1
    if (n % 16 == 0) console_.Write("Current line: " + std::to_string(n) + "   \r");
    out_.PutLine(n - 1, pixels);
  }

  // A GIF's screen was read: the picture is converted, as far as its data go.
  bool Converted() const { return screenSeen_ && !tooLarge_; }
  // The bitmap would not fit: the reading stops and nothing is kept.
  bool TooLarge() const { return tooLarge_; }
  std::uint64_t Needed() const { return needed_; }

 private:
  BmpOutput& out_;
  Console& console_;
  std::int64_t room_;
  unsigned height_ = 0;
  bool screenSeen_ = false;
  bool tooLarge_ = false;
  std::uint64_t needed_ = 0;
};

// How the reading ended; NotGif also when the input could not be read at all.
GifEnd ReadInput(const std::string& path, Converter& converter, const MemoryBudget& budget) {
  if (budget.freeMemory < static_cast<std::int64_t>(GifInput::kBlockSize)) return GifEnd::NotGif;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return GifEnd::NotGif;
  GifInput in([fd, &converter](std::span<std::uint8_t> buf) -> std::ptrdiff_t {
    if (converter.TooLarge()) return 0;  // nothing more to read for
    for (;;) {
      const ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  });
  // Any way the reading ends, the output is finished the same way.
  const GifEnd end = ReadGif(in, converter);
  ::close(fd);
  return end;
}

std::string NameOf(const std::string& path) { return Printable(std::filesystem::path(path).filename().string(), NonAsciiBytes::Keep); }

std::string ErrorText(int error) {
  if (error == ENOSPC) return "no space left on the disk";
  return error != 0 ? std::strerror(error) : "the disk took no more";
}

}  // namespace

int RunPictconv(const std::vector<std::string>& args, Console& console, const MemoryBudget& budget,
                const FolderFreeSpace& freeSpace) {
  console.Write(std::string(kBanner) + "\n\n");
  if (args.size() != 2) {
    console.Write(std::string(kUsage) + "\n");
    return kExitUsage;
  }
  // Any directory entry of that name counts as found.
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(args[0], ec);
  if (ec || !std::filesystem::exists(status)) {
    console.Write(std::string(kCannotFindInput) + "\n");
    return kExitFailure;
  }
  // The picture goes to a fresh file that takes the output's name at the end;
  // an output that is the input itself (by any name or link) is never written.
  auto replacement = IsSameHostFile(args[0], args[1]) ? std::nullopt : FileReplacement::Begin(args[1]);
  std::unique_ptr<BmpOutput> out;
  if (replacement) out = BmpOutput::Create(replacement->TempPath().string(), budget);
  if (!out) {
    console.Write(std::string(kCannotCreateOutput) + "\n");
    return kExitFailure;
  }
  const std::int64_t room = (freeSpace ? freeSpace : FolderFreeSpace(HostFolderFreeSpace))(replacement->TempPath().parent_path());
  Converter converter(*out, console, room);
  const GifEnd end = ReadInput(args[0], converter, budget);
  const bool written = out->Finish();
  console.ClearToEndOfLine();
  console.Write("\n");
  if (converter.TooLarge()) {
    console.Problem("pictconv: " + NameOf(args[1]) + " would take " + std::to_string(converter.Needed()) +
                    " bytes, but only " + std::to_string(room) + " are free there; nothing was written");
    return kExitFailure;
  }
  if (!written) {
    // A full disk: the output stays as it was.
    console.Problem("pictconv: cannot write " + NameOf(args[1]));
    console.Problem("pictconv: " + ErrorText(out->WriteError()));
    return kExitFailure;
  }
  if (converter.Converted()) {
    if (end == GifEnd::InputEnded) {
      console.Problem("pictconv: " + NameOf(args[0]) + " ends before its picture does; converted only in part");
    } else if (end == GifEnd::ImageShort) {
      console.Problem("pictconv: " + NameOf(args[0]) + " holds fewer rows than its picture; converted only in part");
    } else if (end == GifEnd::DecodeFailed) {
      console.Problem("pictconv: " + NameOf(args[0]) + " is damaged (its picture data cannot be decoded); converted only in part");
    }
    errno = 0;
    if (replacement->Commit()) return 0;
    console.Problem("pictconv: cannot write " + NameOf(args[1]));
    console.Problem("pictconv: " + ErrorText(errno));
    return kExitFailure;
  }
  // No picture: the file of headers only is left where no file was, and an
  // existing file keeps what it holds.
  if (!std::filesystem::exists(std::filesystem::symlink_status(replacement->Target(), ec))) replacement->Commit();
  return kExitFailure;
}

}  // namespace quarnex::pictconv
