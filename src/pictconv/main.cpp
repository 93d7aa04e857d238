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

 private:
  bool terminal_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  StdoutConsole console;
  return quarnex::pictconv::RunPictconv(args, console);
}
