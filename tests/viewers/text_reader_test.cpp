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

// Checks the text reader in two stages: how a file's bytes become CR LF text, and how the
// presenter searches that text. Load writes the bytes into a temporary folder, reads them back
// through a DOS path and returns only the converted text. The Find tests open a
// TextReaderPresenter on a written file, give it a FakeEditor as its window, queue a dialog answer
// and press a menu command, then look at the selection and the messages. The answer must be queued
// before the command that shows the dialog.
std::string Load(const std::string& bytes, std::uint64_t limit = kReaderFileLimit) {
  TempDir dir;
  DosSystem dos;
  return LoadReaderText(dos, dos.ToDosPath(dir.Write("T.TXT", bytes)), limit).crlf;
}

TEST(TextReaderLoad, LineEndsOfEveryConventionBecomeCrLf) {
  // One byte short of a 4096-byte piece, so the next byte is the last of its piece. In piece +
  // "\r\nz" the CR closes the first piece and becomes CR LF; the LF then opens the second piece,
  // where it stays bare, which gives "\r\n\nz". A zero byte drops only the rest of its own piece:
  // 10 + 1 + 4085 bytes fill the first one, so "next" survives.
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
  // The file is three pieces and one byte long against a limit of two pieces, so the text stops at
  // the limit and cut is set. The second file is exactly as long as the limit and must not count
  // as cut.
  const auto cut = LoadReaderText(dos, dos.ToDosPath(dir.Write("BIG.TXT", big + "y")), 2 * kReaderPiece);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.crlf.size(), 2 * kReaderPiece);
  const auto whole = LoadReaderText(dos, dos.ToDosPath(dir.Write("TWO.TXT", big.substr(0, 2 * kReaderPiece))),
                                    2 * kReaderPiece);
  EXPECT_FALSE(whole.cut);
}

TEST(TextReaderCaption, TheBareFileName) {
  EXPECT_EQ(ReaderCaption("D:\\DOCS\\README.TXT"), "README.TXT");
  // A path relative to the drive has no backslash, so the colon has to end the folder part.
  EXPECT_EQ(ReaderCaption("C:FILE.TXT"), "FILE.TXT");
  EXPECT_EQ(ReaderCaption("NAME"), "NAME");
}

// The reader's window: a scripted window with the editor's selection.
class FakeEditor : public ScriptedWindow, public TextEditorView {
 public:
  FakeEditor(WindowId id, WindowPresenter& presenter)
      : ScriptedWindow(id, WindowRequest{kTextReaderClass, kMainWindow, {}}, presenter, false) {}
  std::size_t start = 0, end = 0;
  int copies = 0;
  std::size_t SelectionStart() const override { return start; }
  std::size_t SelectionEnd() const override { return end; }
  // Overriding this would hide ScriptedWindow's own SetSelection, so the using-declaration below
  // brings that back into scope.
  void SetSelection(std::size_t s, std::size_t e) override {
    start = s;
    end = e;
  }
  void CopySelection() override { ++copies; }
  using ScriptedWindow::SetSelection;
};

class TextReaderFind : public ::testing::Test {
 protected:
  // Loads the text before the window is attached. The window id 12 is what the tests expect as the
  // owner of dialogs and messages. A second call in one test overwrites the file and replaces both
  // reader and window.
  void Open(const std::string& bytes, std::uint8_t charSet = kAnsiCharSet) {
    reader = std::make_unique<TextReaderPresenter>(ui, dos.ToDosPath(dir.Write("READ.ME", bytes)), charSet);
    reader->Load(dos);
    window = std::make_unique<FakeEditor>(12, *reader);
    reader->OnOpen(*window);
  }
  // A command of the reader's menu.
  void Command(int id) { window->Press(id); }
  // Queues one response for the search dialog: field 100 carries the text, field 101 the case
  // choice as "1" or "0".
  void Answer(const std::string& text, bool caseSensitive, int result = kIdOk) {
    ui.dialogAnswers[ResourceId::TextSearch].push_back(DialogResponse{result, {{100, text}, {101, caseSensitive ? "1" : "0"}}});
  }
  DosSystem dos;
  TempDir dir;
  ScriptedUi ui;
  // Declared before the window, so the window is destroyed first and never outlives the presenter
  // it refers to.
  std::unique_ptr<TextReaderPresenter> reader;
  std::unique_ptr<FakeEditor> window;
};

TEST_F(TextReaderFind, FindStartsAtTheTopAndFindNextGoesOnAcrossLines) {
  Open("Say Hello\r\nhello again\nand HELLO\rend");
  // Offsets below count in this form, with one character per line break: the three matches start
  // at 4, 10 and 26.
  ASSERT_EQ(reader->Text(), "Say Hello\nhello again\nand HELLO\nend");
  window->SetSelection(std::size_t{20}, std::size_t{25});  // somewhere below: Find still starts at the top
  Answer("hello", false);
  Command(kCmdFind);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].resource, "32528");
  EXPECT_EQ(ui.dialogs[0].owner, 12);
  EXPECT_EQ(window->start, 4u);
  EXPECT_EQ(window->end, 9u);
  Command(kCmdFindNext);
  EXPECT_EQ(window->start, 10u);
  Command(kCmdFindNext);
  EXPECT_EQ(window->start, 26u);
  EXPECT_TRUE(ui.messages.empty());
  Command(kCmdFindNext);  // no wrap-around
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "\"hello\" not found.");
  EXPECT_EQ(ui.messages[0].caption, "Find error");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(ui.messages[0].owner, 12);
  EXPECT_EQ(window->start, 26u);  // the selection stays

  // The next Find offers what was searched for.
  Answer("hello", true);
  Command(kCmdFind);
  // The fields are those the dialog was offered, so the case choice is still "0" from the first
  // search although this answer sets "1".
  EXPECT_EQ(ui.dialogs[1].fields.at(100), "hello");
  EXPECT_EQ(ui.dialogs[1].fields.at(101), "0");
  EXPECT_EQ(window->start, 10u);  // only the lower-case one matches
  Command(kCmdFindNext);
  // From the match at 10 only "HELLO" lies ahead, which a search with case passes over, so a
  // second message comes.
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(TextReaderFind, CancelSearchesNothingAndAnEmptyTextFindsNothing) {
  Open("abc");
  Answer("b", false, kIdCancel);
  Command(kCmdFind);
  EXPECT_EQ(reader->Search().SearchText, "");
  EXPECT_TRUE(ui.messages.empty());
  // With nothing searched for yet, Find Next reports an empty text as not found instead of
  // matching at the selection.
  Command(kCmdFindNext);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"\"\" not found."});
  Command(kCmdCopy);
  EXPECT_EQ(window->copies, 1);
}

TEST_F(TextReaderFind, TheMessageQuotesTheFirstSixtyCharactersAndTheTextKeepsEighty) {
  Open("short text");
  const std::string longText(100, 'z');
  Answer(longText, true);
  Command(kCmdFind);
  EXPECT_EQ(reader->Search().SearchText, std::string(80, 'z'));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"\"" + std::string(60, 'z') + "\" not found."});
}

TEST_F(TextReaderFind, CaseIsFoldedInTheReadersCharacterSet) {
  Open("x \xC4pfel", kAnsiCharSet);  // "Äpfel" in Windows-1252
  // Every letter is typed in the opposite case, so the accented byte must fold too: 0xC4 and 0xE4
  // are a pair in Windows-1252, 0x8E and 0x84 in code page 437. Folding in the wrong set would
  // miss the match at 2.
  Answer("\xE4PFEL", false);
  Command(kCmdFind);
  EXPECT_EQ(window->start, 2u);
  Open("x \x8E" "pfel", kOemCharSet);  // "Äpfel" in code page 437
  Answer("\x84PFEL", false);
  Command(kCmdFind);
  EXPECT_EQ(window->start, 2u);
  EXPECT_TRUE(ui.messages.empty());
}

// The window's caption is the bare file name; its close box ends it, and a
// command after that reaches no editor.
TEST_F(TextReaderFind, TheWindowShowsTheNameAndItsCloseBoxEndsIt) {
  Open("text");
  EXPECT_EQ(window->caption, "READ.ME");
  EXPECT_EQ(reader->Self(), 12);
  EXPECT_FALSE(reader->WindowClosed());
  Command(kIdCancel);
  EXPECT_FALSE(window->open);
  EXPECT_TRUE(reader->WindowClosed());
  // Calls the presenter directly, so the check doesn't depend on what a closed window does with a
  // key press.
  reader->OnCommand(*window, kCmdCopy);
  EXPECT_EQ(window->copies, 0);
}

TEST(CharSet, DecodingKeepsOneUnitPerByte) {
  EXPECT_EQ(DecodeCodePage("a\x8E\x80", CharSetCodePage(kOemCharSet)), u"a\u00C4\u00C7");
  EXPECT_EQ(DecodeCodePage("a\x80\xC4", CharSetCodePage(kAnsiCharSet)), u"a\u20AC\u00C4");
  // It sits among capitals whose small letters are 0x20 higher; adding that here would give 0xF7,
  // the division sign.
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
  // A missing file is reported through opened.
  EXPECT_FALSE(LoadReaderText(dos, "D:\\DOCS\\NONE.TXT", kReaderFileLimit).opened);
  EXPECT_EQ(image.CopiesLeft(), 0u);
}

}  // namespace
}  // namespace quarnex::test
