// The settings file on arbitrary bytes: QRNSCOUT.CFG read as the program
// reads it at start-up, and its two LOGFONTs. Whatever the file holds, the
// settings it gives are sane and come back the same through a save.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/silent_ui.hpp"
#include "fuzz_folder.hpp"
#include "platform/drive_map.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_font.hpp"

namespace {

using namespace quarnex;

void CheckFont(const LogFont& font) {
  // The face name never runs past its field, and a font survives its own bytes.
  if (font.FaceNameText().size() > kFaceNameSize) std::abort();
  std::array<std::uint8_t, 64> bytes{};
  EncodeLogFont(font, bytes, 3);
  if (!(DecodeLogFont(bytes, 3) == font)) std::abort();
  (void)CharSetCodePage(font.CharSet);
  LogFont named = font;
  named.SetFaceName(font.FaceNameText());
  if (named.FaceNameText().size() >= kFaceNameSize) std::abort();
}

}  // namespace

// Seeds: the settings a first start saves, and ones with viewers and fonts set.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quarnex::fuzz::MakeCorpusIfAsked(argc, argv, [](const std::filesystem::path& dir) {
    using namespace quarnex;
    Settings s;
    ResetSettings(s);
    ApplyDefaults(s);
    s.CopyPath.Assign("C:\\QUARNEX\\");
    const auto write = [&dir](const char* name, const Settings& settings) {
      const SettingsFileImage image = EncodeSettings(settings);
      fuzz::WriteFile(dir / name, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    };
    write("defaults.cfg", s);
    s.GifViewer.External = 1;
    s.GifViewer.Command.Assign("C:\\USR\\BIN\\EOG.EXE");
    s.BrowseFont.SetFaceName("Courier New");
    s.BrowseFont.CharSet = 255;
    s.TextReaderFont.SetFaceName("DejaVu Sans Mono");
    s.DriveIndex = 5;
    write("viewers.cfg", s);
    fuzz::WriteFile(dir / "short.cfg", "QRNSCOUT");
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file as the program finds it in its directory, of any size.
  const std::filesystem::path home = fuzz::FreshFolder("home");
  fuzz::WriteFile(home / std::string(kSettingsFileName), fuzz::AsText(data, size));
  DosSystem dos;
  dos.MapDrive('E', home);
  SilentUi ui;
  Settings loaded;
  const LoadOutcome outcome = LoadSettings(loaded, dos, "E:\\", ui);
  if ((outcome == LoadOutcome::Loaded) != (size == kSettingsFileSize)) std::abort();
  if (outcome != LoadOutcome::Loaded && !(loaded == Settings{})) std::abort();  // untouched on failure

  SettingsFileImage image{};
  std::copy_n(data, std::min(size, image.size()), image.begin());
  Settings decoded = DecodeSettings(image, Settings{});
  if (outcome == LoadOutcome::Loaded) {
    decoded.SavedChangeSum = loaded.SavedChangeSum;  // the load sets it from the file
    if (!(decoded == loaded)) std::abort();
  }
  if (decoded.DriveIndex > 23 || decoded.DefaultSort < 1 || decoded.DefaultSort > 3) std::abort();
  // What is saved reads back as it was.
  Settings before;
  before.SavedChangeSum = decoded.SavedChangeSum;
  const Settings again = DecodeSettings(EncodeSettings(decoded), before);
  if (!(again == decoded)) std::abort();
  CheckFont(decoded.BrowseFont);
  CheckFont(decoded.TextReaderFont);
  for (std::size_t at = 0; at + kLogFontSize <= size && at < 4 * kLogFontSize; at += kLogFontSize) {
    CheckFont(DecodeLogFont(std::span<const std::uint8_t>(data, size), at));
  }
  return 0;
}
