#include "pictconv/pictconv.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "pictconv/bmp_output.hpp"
#include "pictconv/gif_decoder.hpp"
#include "platform/file_replacement.hpp"
#include "platform/host_resources.hpp"

namespace quarnex::pictconv {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Rows of the GIF into the BMP, with the self-overwriting progress line.
class Converter : public GifSink {
 public:
  Converter(BmpOutput& out, Console& console) : out_(out), console_(console) {}

  void OnScreen(const GifScreen& screen) override {
    screenSeen_ = true;
    height_ = screen.height;
    out_.SetSize(screen.width, screen.height);
    console_.Write("Image is " + std::to_string(screen.width) + "x" + std::to_string(screen.height) + " " +
                   std::to_string(screen.colorCount) + " colors\n");
  }
  void OnPalette(const GifPalette& rgb) override { out_.SetPalette(rgb); }
  void OnRow(std::uint16_t screenRow, std::span<const std::uint8_t> pixels) override {
    const unsigned n = height_ - screenRow;  // the top row is n = height, the bottom one n = 1
    if (n % 16 == 0) console_.Write("Current line: " + std::to_string(n) + "   \r");
    out_.PutLine(n - 1, pixels);
  }

  // A GIF's screen was read: the picture is converted, as far as its data go.
  bool Converted() const { return screenSeen_; }

 private:
  BmpOutput& out_;
  Console& console_;
  unsigned height_ = 0;
  bool screenSeen_ = false;
};

void ReadInput(const std::string& path, Converter& converter, const MemoryBudget& budget) {
  if (budget.freeMemory < static_cast<std::int64_t>(GifInput::kBlockSize)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  GifInput in([fd](std::span<std::uint8_t> buf) -> std::ptrdiff_t {
    for (;;) {
      const ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  });
  // Any way the reading ends, the output is finished the same way.
  (void)ReadGif(in, converter);
  ::close(fd);
}

}  // namespace

int RunPictconv(const std::vector<std::string>& args, Console& console, const MemoryBudget& budget) {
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
  Converter converter(*out, console);
  ReadInput(args[0], converter, budget);
  const bool written = out->Finish();
  console.ClearToEndOfLine();
  console.Write("\n");
  if (!written) return kExitFailure;  // a full disk: the output stays as it was
  if (converter.Converted()) return replacement->Commit() ? 0 : kExitFailure;
  // No picture: the file of headers only is left where no file was, and an
  // existing file keeps what it holds.
  if (!std::filesystem::exists(std::filesystem::symlink_status(replacement->Target(), ec))) replacement->Commit();
  return kExitFailure;
}

}  // namespace quarnex::pictconv
