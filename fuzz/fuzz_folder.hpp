#pragma once
// A scratch folder of the fuzz process, made once and removed at its exit;
// targets that read files write each input into it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex::fuzz {

inline const std::filesystem::path& ScratchFolder() {
  // Never destroyed: the clean-up at exit still needs the path.
  static const std::filesystem::path* const folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarnex_fuzz.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* path = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return path;
  }();
  return *folder;
}

// An empty folder of that name in the scratch folder (emptied for each input).
inline std::filesystem::path FreshFolder(std::string_view name) {
  const std::filesystem::path folder = ScratchFolder() / name;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut into parts at each occurrence of a separator byte sequence,
// so that one input can carry several files.
inline std::vector<std::string_view> SplitParts(std::string_view input, std::string_view separator,
                                                std::size_t maxParts) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < maxParts) {
    const std::size_t at = input.find(separator);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + separator.size());
  }
  parts.push_back(input);
  return parts;
}

}  // namespace quarnex::fuzz

namespace quarnex::fuzz {

// fuzz_X --make-corpus=DIR: the target writes its seeds into DIR and the
// process ends (libFuzzer leaves flags that start with "--" alone).
template <class WriteSeeds>
void MakeCorpusIfAsked(int* argc, char*** argv, WriteSeeds&& write) {
  const std::string flag = "--make-corpus=";
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    if (arg.rfind(flag, 0) != 0) continue;
    const std::filesystem::path dir = arg.substr(flag.size());
    std::filesystem::create_directories(dir);
    write(dir);
    std::exit(0);
  }
}

}  // namespace quarnex::fuzz
