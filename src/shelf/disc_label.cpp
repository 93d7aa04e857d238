/*
 * Finds a display name for a disc given as a folder or an image file. An image's volume
 * descriptors are read one after the other, and the file name steps in when they yield nothing.
 */
#include "shelf/disc_label.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <system_error>
#include <vector>

#include "common/cp437.hpp"
#include "platform/image_sectors.hpp"
#include "platform/iso_directory_record.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSector = 2048;
// Sixteen sectors of 2048 bytes come first, so reading starts at byte 32768.
constexpr std::uint64_t kFirstDescriptor = 16 * kSector;
// Bounds the loop for an image whose descriptor list has no end mark.
constexpr int kMostDescriptors = 64;
constexpr std::size_t kVolumeIdAt = 40;
constexpr std::size_t kVolumeIdSize = 32;

// Type 2 alone is not enough: the escape sequence at bytes 88 to 90 is what marks a supplementary
// descriptor as Joliet.
bool IsJolietDescriptor(std::span<const std::uint8_t> vd) {
  return vd[0] == 2 && vd[88] == '%' && vd[89] == '/' && (vd[90] == '@' || vd[90] == 'C' || vd[90] == 'E');
}

// Blanks at the end go; a control character (a damaged image) shows as a space.
std::string Tidy(std::string text) {
  for (char& c : text) {
    // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and would
    // be blanked as a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

std::string VolumeName(const fs::path& image) {
  const auto opened = ImageSectors::Open(image);
  if (!opened) return {};
  const ImageSectors* sectors = opened->get();
  std::string primary, joliet;
  std::vector<std::uint8_t> vd(kSector);
  for (int i = 0; i < kMostDescriptors; ++i) {
    if (!sectors->ReadExactly(kFirstDescriptor + static_cast<std::uint64_t>(i) * kSector, vd)) break;
    // Type 255 ends the descriptor list; a missing "CD001" means this is no descriptor at all.
    // Names found before that still count.
    if (std::memcmp(vd.data() + 1, "CD001", 5) != 0 || vd[0] == 255) break;
    const std::span<const std::uint8_t> id(vd.data() + kVolumeIdAt, kVolumeIdSize);
    if (vd[0] == 1 && primary.empty()) {
      // d-characters by the standard; whatever else a mastering tool put there shows as code page 437.
      primary = Tidy(Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(id.data()), id.size())));
    }
    if (IsJolietDescriptor(vd) && joliet.empty()) joliet = Tidy(JolietName(id));
  }
  return joliet.empty() ? primary : joliet;
}

}  // namespace

std::string DiscLabel(const fs::path& disc) {
  fs::path path = disc.lexically_normal();
  // A path ending in a slash has no file name, so "/discs/PAC/" becomes "/discs/PAC".
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  std::error_code ec;
  // A folder keeps its full name, dots included; an error while asking counts as not a folder.
  if (fs::is_directory(path, ec)) return Tidy(path.filename().string());
  const std::string volume = VolumeName(path);
  return volume.empty() ? Tidy(path.stem().string()) : volume;
}

}  // namespace quarnex
