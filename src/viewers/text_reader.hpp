#pragma once
// The text reader (TEXTVIEWER): one text file in an editor with the reader
// font, line ends of any convention shown as line breaks, Copy, Find and
// Find Next. The file is read once, so it may be deleted right afterwards.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/ui_seam.hpp"

namespace quarnex {

class DosSystem;

inline constexpr ResourceId kTextReaderClass = ResourceId::TextViewer;
inline constexpr std::string_view kTextReaderMenu = "FVIEWER";
inline constexpr std::string_view kTextReaderIcon = "TEXTVIEW";
inline constexpr int kTextEditorId = 200;
inline constexpr int kCmdCopy = 24321;
inline constexpr int kCmdFind = 24326;
inline constexpr int kCmdFindNext = 24328;
inline constexpr ResourceId kSearchDialog = ResourceId::TextSearch;
inline constexpr int kSearchTextField = 100;
inline constexpr int kCaseSensitiveField = 101;
inline constexpr std::size_t kSearchTextLength = 80;
inline constexpr std::size_t kNotFoundShown = 60;
inline constexpr std::string_view kFindErrorCaption = "Find error";
inline constexpr std::size_t kReaderPiece = 4096;
// Text beyond this many bytes of the file is not loaded; the caption says so.
inline constexpr std::uint64_t kReaderFileLimit = 16ull * 1024 * 1024;

struct ReaderMenuItem {
  std::string_view menu;
  std::string_view item;
  int command;
};
inline constexpr std::array<ReaderMenuItem, 3> kReaderMenu = {{
    {"&Edit", "C&opy", kCmdCopy},
    {"&Search", "&Find", kCmdFind},
    {"&Search", "Find &Next", kCmdFindNext},
}};

// One piece's line ends: an LF not preceded by CR (and not the piece's first
// byte) and a CR not followed by LF within the piece become CR LF. The piece
// is taken as a zero-terminated text, so a zero byte ends it.
std::string ConvertPieceLineEnds(std::span<const std::uint8_t> piece);

struct ReaderText {
  std::string crlf;      // as the pieces were appended, CR LF line ends
  bool cut = false;      // the file is longer than the limit
  bool opened = false;
};
// Reads the file in pieces of 4096 bytes, up to `limit` bytes.
ReaderText LoadReaderText(DosSystem& dos, std::string_view dosPath, std::uint64_t limit = kReaderFileLimit);

// The editor's form: each CR LF one line break ("\n"); a lone LF stays one.
std::string EditorForm(std::string_view crlf);

// The bare file name: characters removed from the front while the text
// still holds a colon or a backslash.
std::string ReaderCaption(std::string_view path);

struct SearchRecord {
  std::string SearchText;  // at most 80 characters
  bool CaseSensitive = false;
};

// What the reader's window adds to a WindowView: the editor, its positions
// counting characters of the editor's form of the text.
class TextEditorView {
 public:
  virtual ~TextEditorView() = default;
  virtual std::size_t SelectionStart() const = 0;
  virtual std::size_t SelectionEnd() const = 0;
  // Selects and scrolls the selection into view.
  virtual void SetSelection(std::size_t start, std::size_t end) = 0;
  virtual void CopySelection() = 0;
};

// The reader's window (resource TEXTVIEWER): its view shows Text() in the
// reader font and implements TextEditorView; menu commands reach OnCommand.
class TextReaderPresenter : public WindowPresenter {
 public:
  // charSet: the character set byte of TextReaderFont.
  TextReaderPresenter(UiSeam& ui, std::string dosPath, std::uint8_t charSet);

  // Reads the file into Text(); before the window is opened.
  void Load(DosSystem& dos, std::uint64_t limit = kReaderFileLimit);

  // WindowPresenter: the caption; Copy, Find and Find Next; the close box.
  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnClosed(int result) override;

  void Find();
  void FindNext();

  const std::string& Caption() const { return caption_; }
  const std::string& FileName() const { return fileName_; }
  const std::string& Text() const { return text_; }  // the editor's form, bytes of charSet
  std::uint8_t CharSet() const { return charSet_; }
  const SearchRecord& Search() const { return search_; }
  // The window's id while it is open.
  WindowId Self() const { return self_; }
  bool WindowClosed() const { return closed_; }

 private:
  void RunSearch();

  UiSeam& ui_;
  WindowId self_ = kNoWindow;
  bool closed_ = false;
  std::string fileName_;
  std::string caption_;
  std::uint8_t charSet_;
  std::string text_;
  SearchRecord search_;
  TextEditorView* editor_ = nullptr;
};

}  // namespace quarnex
