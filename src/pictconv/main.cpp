// pictconv IN OUT: converts a GIF picture into an 8-bit BMP file.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pictconv/pictconv.hpp"

namespace {

class StdoutConsole : public quarnex::pictconv::Console {
 public:
  StdoutConsole() : terminal_(::isatty(STDOUT_FILENO) == 1) {}
  void Write(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  void ClearToEndOfLine() override {
    if (terminal_) Write("\x1b[K");
  }
  void Problem(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }

 private:
  bool terminal_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Asked on its own, these answer and convert nothing.
  if (args.size() == 1 && args[0] == "--version") {
    std::fputs("pictconv (Quarnex) " QUARNEX_VERSION "\n", stdout);
    return 0;
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs("Usage: pictconv IN OUT\nConverts the GIF picture IN into the 8-bit BMP file OUT.\n"
               "Exit code 0 when a picture was converted.\n\n  --help      show this text\n"
               "  --version   show the version\n", stdout);
    return 0;
  }
  StdoutConsole console;
  return quarnex::pictconv::RunPictconv(args, console);
}
