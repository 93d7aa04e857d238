// The settings record in memory: drive letters, fixed text buffers, fonts,
// the reset and the defaults, and the change sum.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "settings/settings.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_font.hpp"

namespace quarnex {
namespace {

TEST(SettingsDriveLetter, IndexesTheTwentyFourLettersAndNothingBeyond) {
  struct Case {
    std::uint16_t index;
    char letter;
  };
  for (const Case& c : std::vector<Case>{{0, 'C'}, {1, 'D'}, {2, 'E'}, {22, 'Y'}, {23, 'Z'},
                                          {24, 'D'}, {25, 'D'}, {0xFFFF, 'D'}}) {
    EXPECT_EQ(DriveLetterOf(c.index), c.letter) << "index " << c.index;
  }
}

TEST(SettingsFixedText, ShorterTextLeavesTheBytesBehindIt) {
  FixedText<8> text;
  text.Assign("ABCDEFG");
  text.Assign("XY");
  EXPECT_EQ(text.Text(), "XY");
  const std::array<std::uint8_t, 9> expected = {2, 'X', 'Y', 'C', 'D', 'E', 'F', 'G', 0};
  EXPECT_EQ(text.Bytes, expected);

  text.Assign("ABCDEFGHIJ");  // cut to the field
  EXPECT_EQ(text.Text(), "ABCDEFGH");
  EXPECT_EQ(text.Bytes[0], 8);

  text.Bytes[0] = 200;  // a damaged length byte never reads past the field
  EXPECT_EQ(text.Text(), "ABCDEFGH");
}

TEST(SettingsFont, FiftyBytesDecodeAndEncodeUnchanged) {
  std::array<std::uint8_t, kLogFontSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i * 7);
  bytes[18 + 5] = 0;  // face name ends early; the bytes behind its end are kept too

  const LogFont font = DecodeLogFont(bytes, 0);
  EXPECT_EQ(font.Height, static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)));
  EXPECT_EQ(font.Weight, static_cast<std::int16_t>(bytes[8] | (bytes[9] << 8)));
  EXPECT_EQ(font.CharSet, bytes[13]);
  EXPECT_EQ(font.PitchAndFamily, bytes[17]);
  EXPECT_EQ(font.FaceNameText().size(), 5u);

  std::array<std::uint8_t, kLogFontSize> back{};
  EncodeLogFont(font, back, 0);
  EXPECT_EQ(back, bytes);
}

TEST(SettingsFont, FaceNameKeepsItsTerminator) {
  LogFont font;
  font.SetFaceName(std::string(40, 'F'));
  EXPECT_EQ(font.FaceNameText(), std::string(31, 'F'));
  EXPECT_EQ(font.FaceName[31], 0);

  font.FaceName.fill('G');  // no terminator at all, as a file may hold it
  EXPECT_EQ(font.FaceNameText(), std::string(32, 'G'));
}

TEST(SettingsFont, DefaultsAreTheStoredBytes) {
  std::array<std::uint8_t, kLogFontSize> browse{};
  browse[13] = 255;
  browse[17] = 0x11;
  std::array<std::uint8_t, kLogFontSize> reader{};
  reader[13] = 0;
  reader[17] = 0x02;
  const std::string face = "Tms Rmn";
  std::copy(face.begin(), face.end(), reader.begin() + 18);

  std::array<std::uint8_t, kLogFontSize> got{};
  EncodeLogFont(DefaultBrowseFont(), got, 0);
  EXPECT_EQ(got, browse);
  EncodeLogFont(DefaultTextReaderFont(), got, 0);
  EXPECT_EQ(got, reader);
}

class SettingsRecord : public ::testing::Test {
 protected:
  Settings record;  // a fresh record for every test
};

TEST_F(SettingsRecord, ResetZeroesTheTrackedPartOnly) {
  Settings& s = record;
  s.CopyPath.Assign("C:\\COPIES\\");
  s.DriveIndex = 5;
  s.WavPlayer.External = 1;
  s.WavPlayer.Command.Assign("C:\\PLAY.EXE");
  s.DlViewer.Command.Assign("C:\\DL.EXE");
  s.SavedChangeSum = 1234;
  s.DefaultSort = 3;
  s.BrowseFont.Height = -12;

  ResetSettings(record);
  EXPECT_EQ(s.CopyPath.Bytes, FixedText<kCopyPathLength>{}.Bytes);  // every byte, not just the length
  EXPECT_EQ(s.DriveIndex, 0);
  for (auto member : kViewerEntriesInFileOrder) EXPECT_EQ(s.*member, ViewerEntry{});
  EXPECT_EQ(s.SavedChangeSum, 0u);
  EXPECT_EQ(ComputeChangeSum(record), 0u);
  EXPECT_EQ(s.DefaultSort, 3);
  EXPECT_EQ(s.BrowseFont.Height, -12);
}

TEST_F(SettingsRecord, DefaultsLeaveDriveAndCopyPath) {
  Settings& s = record;
  s.CopyPath.Assign("E:\\QUARNEX\\");
  s.DriveIndex = 7;
  s.GifViewer.External = 1;
  s.GifViewer.Command.Assign("C:\\VIEW.EXE");

  ApplyDefaults(record);
  EXPECT_EQ(s.DefaultSort, 1);
  EXPECT_EQ(s.StartDirectory, 0);
  EXPECT_EQ(s.SortAscending, 1);
  EXPECT_EQ(s.SkipPickDirectory, 0);
  EXPECT_EQ(s.BrowseColumns, 3);
  EXPECT_EQ(s.ReservedOption, 1);
  EXPECT_EQ(s.BrowseFont, DefaultBrowseFont());
  EXPECT_EQ(s.TextReaderFont, DefaultTextReaderFont());
  for (auto member : kViewerEntriesInFileOrder) {
    EXPECT_EQ((s.*member).External, 0);
    EXPECT_EQ((s.*member).Command.Text(), "");
  }
  EXPECT_EQ(s.CopyPath.Text(), "E:\\QUARNEX\\");
  EXPECT_EQ(s.DriveIndex, 7);
}

TEST_F(SettingsRecord, ChangeSumAddsEveryTrackedByte) {
  Settings& s = record;
  s.CopyPath.Assign("AB");                 // 2 + 'A' + 'B'
  s.DriveIndex = 0x0102;                   // 2 + 1
  s.BmpViewer.External = 1;                // 1
  s.BmpViewer.Command.Assign("Z");         // 1 + 'Z'
  s.DefaultSort = 3;                       // not tracked
  s.BrowseFont.Height = 99;                // not tracked
  s.SavedChangeSum = 77;                   // not tracked either
  EXPECT_EQ(ComputeChangeSum(record), 2u + 'A' + 'B' + 3u + 1u + 1u + 'Z');

  // Bytes behind the text count as well: every byte of every buffer, all 255.
  for (auto& b : s.CopyPath.Bytes) b = 0xFF;
  for (auto member : kViewerEntriesInFileOrder) {
    (s.*member).External = 0xFF;
    for (auto& b : (s.*member).Command.Bytes) b = 0xFF;
  }
  s.DriveIndex = 0xFFFF;
  EXPECT_EQ(ComputeChangeSum(record), 255u * (10 * 130 + 2 + 129));
}

}  // namespace
}  // namespace quarnex
