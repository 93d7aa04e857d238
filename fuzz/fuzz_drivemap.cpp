// The drive-map file (QRNDRIVE.MAP) on arbitrary text: read from the file as
// from memory alike, only letters C to Z with absolute folders, and a map
// saved over it reads back with the same folders.
#include <cstdint>
#include <cstdlib>

#include "fuzz_folder.hpp"
#include "platform/drive_map_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex;
  const std::string_view text = fuzz::AsText(data, size);
  const DriveMapFile parsed = ParseDriveMap(text);
  for (const auto& [letter, folder] : parsed.folders) {
    if (letter < 'C' || letter > 'Z' || !folder.is_absolute()) std::abort();
  }
  (void)DriveMapReport(parsed, "QRNDRIVE.MAP");

  const std::filesystem::path home = fuzz::FreshFolder("home");
  const std::filesystem::path file = home / std::string(kDriveMapFileName);
  fuzz::WriteFile(file, text);
  const DriveMapFile loaded = LoadDriveMap(file);
  if (loaded.folders != parsed.folders || loaded.skippedLines != parsed.skippedLines || loaded.unreadable) std::abort();
  // Saving keeps the lines it does not understand and gives each letter its folder.
  if (SaveDriveMap(file, parsed.folders)) {
    const DriveMapFile saved = LoadDriveMap(file);
    if (saved.folders != parsed.folders) std::abort();
  }
  return 0;
}
