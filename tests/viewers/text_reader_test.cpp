// The text reader: the piece-wise line-end rule, the zero byte, the caption,
// Find and Find Next with and without case, and the "not found." message.
#include <gtest/gtest.h>

#include "platform/drive_map.hpp"
#include "settings/settings_font.hpp"
#include "support/image_drive.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "viewers/char_set.hpp"
#include "viewers/text_reader.hpp"

namespace quarnex::test {
namespace {

std::string Load(const std::string& bytes, std::uint64_t limit = kReaderFileLimit) {
  TempDir dir;
  DosSystem dos;
  return LoadReaderText(dos, dos.ToDosPath(dir.Write("T.TXT", bytes)), limit).crlf;
}

TEST(TextReaderLoad, LineEndsOfEveryConventionBecomeCrLf) {
  const std::string piece(4095, 'a');
  struct Case {
    const char* name;
    std::string file;
    std::string shown;
  } cases[] = {
      {"lone LF", "one\ntwo\n", "one\r\ntwo\r\n"},
      {"lone CR", "one\rtwo\r", "one\r\ntwo\r\n"},
      {"CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"LF CR", "a\n\rb", "a\r\n\r\nb"},
      {"LF first in the file", "\nx", "\nx"},
      {"zero byte ends its piece", std::string("ab\0cd\nef", 8), "ab"},
      {"CR before a zero byte", std::string("ab\r\0cd", 6), "ab\r\n"},
      {"CR LF split at 4096", piece + "\r\nz", piece + "\r\n\nz"},
      {"LF at 4096 after a plain byte", piece + "b\nz", piece + "b\nz"},
      {"CR at the end of a piece", piece + "\rz", piece + "\r\nz"},
      {"zero byte in the first piece only", std::string(10, 'a') + std::string(1, '\0') + std::string(4085, 'b') + "next",
       std::string(10, 'a') + "next"},
      {"exactly 4096 bytes", std::string(4096, 'q'), std::string(4096, 'q')},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.file), c.shown);
  }
}

TEST(TextReaderLoad, TheEditorShowsEachCrLfAsOneLineBreakAndALoneLfAsAnother) {
  EXPECT_EQ(EditorForm("a\r\nb\r\n\nc"), "a\nb\n\nc");
  TempDir dir;
  DosSystem dos;
  const std::string big(3 * kReaderPiece, 'x');
  const auto cut = LoadReaderText(dos, dos.ToDosPath(dir.Write("BIG.TXT", big + "y")), 2 * kReaderPiece);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.crlf.size(), 2 * kReaderPiece);
  const auto whole = LoadReaderText(dos, dos.ToDosPath(dir.Write("TWO.TXT", big.substr(0, 2 * kReaderPiece))),
                                    2 * kReaderPiece);
  EXPECT_FALSE(whole.cut);
}

TEST(TextReaderCaption, TheBareFileName) {
  EXPECT_EQ(ReaderCaption("D:\\DOCS\\README.TXT"), "README.TXT");
  EXPECT_EQ(ReaderCaption("C:FILE.TXT"), "FILE.TXT");
  EXPECT_EQ(ReaderCaption("NAME"), "NAME");
}

class FakeEditor : public TextEditorView {
 public:
  std::size_t start = 0, end = 0;
  int copies = 0;
  std::size_t SelectionStart() const override { return start; }
  std::size_t SelectionEnd() const override { return end; }
  void SetSelection(std::size_t s, std::size_t e) override {
    start = s;
    end = e;
  }
  void CopySelection() override { ++copies; }
};

class TextReaderFind : public ::testing::Test {
 protected:
  void Open(const std::string& bytes, std::uint8_t charSet = kAnsiCharSet) {
    reader = std::make_unique<TextReaderPresenter>(ui, 12, dos.ToDosPath(dir.Write("READ.ME", bytes)), charSet);
    reader->Load(dos);
    reader->Attach(editor);
  }
  void Answer(const std::string& text, bool caseSensitive, int result = kIdOk) {
    ui.dialogAnswers[ResourceId::TextSearch].push_back(DialogResponse{result, {{100, text}, {101, caseSensitive ? "1" : "0"}}});
  }
  DosSystem dos;
  TempDir dir;
  ScriptedUi ui;
  FakeEditor editor;
  std::unique_ptr<TextReaderPresenter> reader;
};

TEST_F(TextReaderFind, FindStartsAtTheTopAndFindNextGoesOnAcrossLines) {
  Open("Say Hello\r\nhello again\nand HELLO\rend");
  ASSERT_EQ(reader->Text(), "Say Hello\nhello again\nand HELLO\nend");
  editor.SetSelection(20, 25);  // somewhere below: Find still starts at the top
  Answer("hello", false);
  reader->OnCommand(kCmdFind);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].resource, "32528");
  EXPECT_EQ(ui.dialogs[0].owner, 12);
  EXPECT_EQ(editor.start, 4u);
  EXPECT_EQ(editor.end, 9u);
  reader->OnCommand(kCmdFindNext);
  EXPECT_EQ(editor.start, 10u);
  reader->OnCommand(kCmdFindNext);
  EXPECT_EQ(editor.start, 26u);
  EXPECT_TRUE(ui.messages.empty());
  reader->OnCommand(kCmdFindNext);  // no wrap-around
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "\"hello\" not found.");
  EXPECT_EQ(ui.messages[0].caption, "Find error");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(ui.messages[0].owner, 12);
  EXPECT_EQ(editor.start, 26u);  // the selection stays

  // The next Find offers what was searched for.
  Answer("hello", true);
  reader->OnCommand(kCmdFind);
  EXPECT_EQ(ui.dialogs[1].fields.at(100), "hello");
  EXPECT_EQ(ui.dialogs[1].fields.at(101), "0");
  EXPECT_EQ(editor.start, 10u);  // only the lower-case one matches
  reader->OnCommand(kCmdFindNext);
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(TextReaderFind, CancelSearchesNothingAndAnEmptyTextFindsNothing) {
  Open("abc");
  Answer("b", false, kIdCancel);
  reader->OnCommand(kCmdFind);
  EXPECT_EQ(reader->Search().SearchText, "");
  EXPECT_TRUE(ui.messages.empty());
  reader->OnCommand(kCmdFindNext);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"\"\" not found."});
  reader->OnCommand(kCmdCopy);
  EXPECT_EQ(editor.copies, 1);
}

TEST_F(TextReaderFind, TheMessageQuotesTheFirstSixtyCharactersAndTheTextKeepsEighty) {
  Open("short text");
  const std::string longText(100, 'z');
  Answer(longText, true);
  reader->OnCommand(kCmdFind);
  EXPECT_EQ(reader->Search().SearchText, std::string(80, 'z'));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"\"" + std::string(60, 'z') + "\" not found."});
}

TEST_F(TextReaderFind, CaseIsFoldedInTheReadersCharacterSet) {
  Open("x \xC4pfel", kAnsiCharSet);  // "Äpfel" in Windows-1252
  Answer("\xE4PFEL", false);
  reader->OnCommand(kCmdFind);
  EXPECT_EQ(editor.start, 2u);
  Open("x \x8E" "pfel", kOemCharSet);  // "Äpfel" in code page 437
  Answer("\x84PFEL", false);
  reader->OnCommand(kCmdFind);
  EXPECT_EQ(editor.start, 2u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(CharSet, DecodingKeepsOneUnitPerByte) {
  EXPECT_EQ(DecodeCodePage("a\x8E\x80", CharSetCodePage(kOemCharSet)), u"a\u00C4\u00C7");
  EXPECT_EQ(DecodeCodePage("a\x80\xC4", CharSetCodePage(kAnsiCharSet)), u"a\u20AC\u00C4");
  EXPECT_EQ(LowerCaseByte(0xD7, kAnsiCharSet), 0xD7);  // the multiplication sign has no case
  EXPECT_EQ(LowerCaseByte(0x9A, kOemCharSet), 0x81);
}

TEST(TextReaderLoad, AFileOnADiscImageIsReadInPlaceWithoutACopy) {
  TempDir folder;
  folder.Write("DOCS/README.TXT", "one\ntwo\r\n");
  ImageDrive image;
  DosSystem dos;
  if (const std::string why = image.Map(dos, 'D', folder.path()); !why.empty()) GTEST_SKIP() << why;
  // Any case of the name finds it, as on the disc.
  const ReaderText text = LoadReaderText(dos, "D:\\docs\\readme.txt", kReaderFileLimit);
  EXPECT_TRUE(text.opened);
  EXPECT_EQ(text.crlf, "one\r\ntwo\r\n");
  EXPECT_FALSE(LoadReaderText(dos, "D:\\DOCS\\NONE.TXT", kReaderFileLimit).opened);
  EXPECT_EQ(image.CopiesLeft(), 0u);
}

}  // namespace
}  // namespace quarnex::test
