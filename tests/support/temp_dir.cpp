#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quarnex::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quarnex-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view bytes) const {
  return WriteHostFile(path_ / std::filesystem::path(std::string(relative)), bytes);
}

std::filesystem::path WriteHostFile(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return target;
}

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  std::error_code ec;
  auto it = std::filesystem::recursive_directory_iterator(folder, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().lexically_relative(folder).string();
    if (it->is_symlink(ec)) {
      contents[name] = "link:" + std::filesystem::read_symlink(it->path(), ec).string();
    } else if (it->is_directory(ec)) {
      contents[name] = "folder";
    } else {
      contents[name] = "file:" + ReadHostFile(it->path());
    }
    if (ec) break;
  }
  // A listing cut short would compare equal to another one cut short.
  if (ec) ADD_FAILURE() << "cannot list " << folder << ": " << ec.message();
  return contents;
}

std::filesystem::path SharedTestData() {
  const char* dir = std::getenv("QUARNEX_SHARED_TESTDATA");
  if (dir == nullptr || !std::filesystem::is_directory(dir)) return {};
  return dir;
}

}  // namespace quarnex::test
