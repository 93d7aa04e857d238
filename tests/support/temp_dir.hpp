#pragma once
// A fresh host folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <map>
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

// Writes a host file, creating its parent folders.
std::filesystem::path WriteHostFile(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole host file ("" when it cannot be read).
std::string ReadHostFile(const std::filesystem::path& path);

// Every entry below a folder (relative path) with what it holds: "file:" and
// its bytes, "link:" and its target, or "folder". Links are not followed. For
// tests that check that a run changed nothing it should not have.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

// The folder of the shared format samples, or "" when this clone has none.
std::filesystem::path SharedTestData();

}  // namespace quarnex::test
