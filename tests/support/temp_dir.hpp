#pragma once
// A fresh host folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <string>
#include <string_view>

namespace quarnex::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder, creating its parent folders.
  std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Reads a whole host file ("" when it cannot be read).
std::string ReadHostFile(const std::filesystem::path& path);

// The folder of the shared format samples, or "" when this clone has none.
std::filesystem::path SharedTestData();

}  // namespace quarnex::test
