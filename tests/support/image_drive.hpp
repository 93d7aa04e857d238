#pragma once
// A folder's files as a disc image on a drive letter, for tests of what
// reads the disc or hands its files on: TMPDIR points at a scratch folder
// while it lives, so a test sees every host copy made from the image.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/drive_map.hpp"
#include "support/iso_discs.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {

class ImageDrive {
 public:
  ImageDrive() {
    if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
    ::setenv("TMPDIR", copies_.path().c_str(), 1);
  }
  ~ImageDrive() {
    if (oldTmp_) ::setenv("TMPDIR", oldTmp_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  ImageDrive(const ImageDrive&) = delete;
  ImageDrive& operator=(const ImageDrive&) = delete;

  // Makes an image (Joliet and Rock Ridge) of `folder` and maps `letter` to
  // it; "" or what went wrong.
  std::string Map(DosSystem& dos, char letter, const std::filesystem::path& folder) {
    if (!HaveXorriso()) return "xorriso is not installed";
    const std::filesystem::path iso = images_.path() / "disc.iso";
    if (std::string made = MakeIso(folder, iso, IsoKind::JolietRockRidge); !made.empty()) return made;
    if (const DosStatus mapped = dos.MapDrive(letter, iso); !mapped) return "the image was refused: " + mapped.Message();
    return "";
  }

  // Entries in the temporary folder: host copies (and their folders) still there.
  std::size_t CopiesLeft() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(copies_.path())) ++n;
    return n;
  }

 private:
  TempDir copies_, images_;
  std::optional<std::string> oldTmp_;
};

}  // namespace quarnex::test
