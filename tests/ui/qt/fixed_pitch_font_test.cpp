// A fixed-pitch LOGFONT without a face on a machine whose fonts are mostly
// proportional and whose fontconfig has no aliases: "monospace" then
// resolves to some proportional font, and the listings must still get a
// fixed-pitch one. The program runs on a font set of its own (a private
// fontconfig file over links to a few of the system's font files), made
// before the application starts.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "ui/qt/logfont_qfont.hpp"
#include "settings/settings_font.hpp"

namespace fs = std::filesystem;

namespace {

// Font files of the system by name: proportional ones and one fixed-pitch one.
const char* const kProportionalFiles[] = {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSans-Bold.ttf",
                                          "DejaVuSerif-Bold.ttf", "NimbusSans-Regular.otf", "NimbusRoman-Regular.otf",
                                          "C059-Roman.otf", "URWGothic-Book.otf"};
constexpr const char* kMonoFile = "DejaVuSansMono.ttf";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";

struct FontSet {
  fs::path folder;
  int proportional = 0;
  bool mono = false;
  std::string skipReason;
};

FontSet& TheFontSet() {
  static FontSet set;
  return set;
}

// Links the chosen system fonts into a new folder and points fontconfig at
// it alone (no system configuration, so no aliases).
void MakeFontSet(FontSet& set) {
  std::map<std::string, fs::path> wanted;
  for (const char* name : kProportionalFiles) wanted[name];
  wanted[kMonoFile];
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (auto w = wanted.find(name); w != wanted.end() && w->second.empty()) w->second = it->path();
  }
  char pattern[] = "/tmp/quarnex-fonts.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    set.skipReason = "no temporary folder";
    return;
  }
  set.folder = pattern;
  fs::create_directory(set.folder / "fonts");
  for (const auto& [name, path] : wanted) {
    if (path.empty()) continue;
    fs::create_symlink(path, set.folder / "fonts" / name, ec);
    if (ec) continue;
    if (name == kMonoFile) {
      set.mono = true;
    } else {
      ++set.proportional;
    }
  }
  if (!set.mono || set.proportional < 2) {
    set.skipReason = "the system lacks the font files of the test (fonts-dejavu-core: " + std::string(kMonoFile) +
                     " and at least two proportional fonts)";
  }
  std::ofstream(set.folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                           << "<fontconfig><dir>" << (set.folder / "fonts").string() << "</dir><cachedir>"
                                           << (set.folder / "cache").string() << "</cachedir></fontconfig>\n";
  ::setenv("FONTCONFIG_FILE", (set.folder / "fonts.conf").c_str(), 1);
}

class FixedPitchFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TheFontSet().skipReason.empty()) GTEST_SKIP() << TheFontSet().skipReason;
  }
};

quarnex::LogFont Font(std::int16_t height, std::int16_t weight, std::uint8_t pitchAndFamily, const char* face) {
  quarnex::LogFont f = quarnex::DefaultBrowseFont();
  f.Height = height;
  f.Weight = weight;
  f.PitchAndFamily = pitchAndFamily;
  f.SetFaceName(face);
  return f;
}

TEST_F(FixedPitchFontTest, TheFontSetHasOnlyItsOwnFontsAndMonospaceIsNotFixed) {
  // What makes the case: several proportional families, one fixed, and a
  // "monospace" that fontconfig resolves to a proportional font.
  std::set<QString> fixedFamilies;
  int proportional = 0;
  for (const QString& family : QFontDatabase::families()) {
    if (!QFontInfo(QFont(family)).fixedPitch()) {
      ++proportional;
    } else {
      fixedFamilies.insert(QFontInfo(QFont(family)).family());
    }
  }
  EXPECT_GE(proportional, 2);
  EXPECT_EQ(fixedFamilies, std::set<QString>{QString::fromLatin1(kMonoFamily)});
  EXPECT_FALSE(QFontInfo(QFont(QStringLiteral("monospace"))).fixedPitch())
      << "fontconfig found a fixed font for monospace: the set does not show the fault";
}

TEST_F(FixedPitchFontTest, AFixedPitchLogFontWithoutAFaceIsAFixedPitchFont) {
  struct Case {
    const char* name;
    quarnex::LogFont font;
  };
  quarnex::LogFont italic = Font(-15, 400, quarnex::kFixedPitch, "");
  italic.Italic = 1;
  const Case cases[] = {
      {"the browse lists' default", quarnex::DefaultBrowseFont()},
      {"modern family, 13 pixels", Font(-13, 400, quarnex::kFixedPitch | 0x30, "")},
      {"roman family, bold cell height", Font(20, 700, quarnex::kFixedPitch | quarnex::kFamilyRoman, "")},
      {"swiss family", Font(-12, 400, quarnex::kFixedPitch | 0x20, "")},
      {"italic", italic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QFont font = quarnex::qt::LogFontToQFont(c.font);
    const QFontInfo info(font);
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
    EXPECT_EQ(info.family().toStdString(), kMonoFamily);
  }
}

TEST_F(FixedPitchFontTest, VariablePitchAndNamedFacesKeepTheirFonts) {
  const QFontInfo variable(quarnex::qt::LogFontToQFont(Font(-14, 400, quarnex::kVariablePitch | 0x20, "")));
  EXPECT_FALSE(variable.fixedPitch()) << variable.family().toStdString();
  const QFontInfo serif(quarnex::qt::LogFontToQFont(Font(-14, 400, quarnex::kVariablePitch, "DejaVu Serif")));
  EXPECT_EQ(serif.family().toStdString(), "DejaVu Serif");
}

}  // namespace

int main(int argc, char** argv) {
  MakeFontSet(TheFontSet());
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int code = 0;
  {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    code = RUN_ALL_TESTS();
  }
  std::error_code ec;
  if (!TheFontSet().folder.empty()) fs::remove_all(TheFontSet().folder, ec);
  return code;
}
