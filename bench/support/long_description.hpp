#pragma once
// The long descriptions of the browse benchmarks' discs: about 600
// characters from a small vocabulary, different for every file and the same
// on every run.
#include <string>

namespace quarnex::bench {

inline std::string LongDescription(int file) {
  static const char* const kWords[] = {"shareware", "game",  "utility", "arcade", "classic", "version", "disk",
                                       "graphics",  "sound", "player",  "levels", "editor",  "registered",
                                       "windows",   "dos",   "fast",    "small",  "archive", "picture", "music"};
  std::string text;
  unsigned seed = static_cast<unsigned>(file) * 2654435761U + 1U;
  while (text.size() < 600) {
    seed = seed * 1103515245U + 12345U;
    if (!text.empty()) text += ' ';
    text += kWords[(seed >> 16) % 20];
  }
  return text;
}

}  // namespace quarnex::bench
