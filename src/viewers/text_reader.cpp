/*
 * Loads a text file through the DOS layer, brings its line ends into the editor's form and runs
 * the reader's commands. Load reads and converts piece by piece, then EditorForm reduces the
 * result to the text that both the editor and the search use, so match positions can serve
 * directly as selection positions. Find stores the dialog's input in search_, and Find Next
 * repeats it from the end of the current selection. The presenter reaches the editor through
 * editor_, which is set only between OnOpen and OnClosed.
 */
#include "viewers/text_reader.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/drive_map.hpp"
#include "viewers/char_set.hpp"

namespace quarnex {

std::string ConvertPieceLineEnds(std::span<const std::uint8_t> piece) {
  std::string out;
  // No byte grows to more than two, so this capacity suffices.
  out.reserve(piece.size() * 2);
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const std::uint8_t b = piece[i];
    if (b == 0) break;  // the piece is handed over as a zero-terminated text
    if (b == '\n' && i > 0 && piece[i - 1] != '\r') {
      out += "\r\n";
    } else if (b == '\r' && (i + 1 >= piece.size() || piece[i + 1] != '\n')) {
      // A lone CR gets its LF here: "a\rb" becomes "a\r\nb". A CR LF pair inside the piece matches
      // neither test and is copied as it stands.
      out += "\r\n";
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

ReaderText LoadReaderText(DosSystem& dos, std::string_view dosPath, std::uint64_t limit) {
  ReaderText r;
  // Read through the DOS layer, so a file on a disc image needs no copy.
  auto file = DosFile::Open(dos, dosPath, DosFile::Mode::Read);
  if (!file) return r;
  r.opened = true;
  std::vector<std::uint8_t> piece(kReaderPiece);
  for (std::uint64_t at = 0;; at += kReaderPiece) {
    if (at >= limit) {
      // Reading one byte past the limit tells a file of exactly that size from a longer one. The
      // default limit is reached after 4096 full pieces of 4096 bytes.
      std::uint8_t probe = 0;
      r.cut = file->ReadSome(at, std::span<std::uint8_t>(&probe, 1)) > 0;
      break;
    }
    const std::int64_t got = file->ReadSome(at, piece);
    if (got <= 0) break;  // a read error ends the text like the end of the file
    r.crlf += ConvertPieceLineEnds(std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(got)));
    // A short piece is taken as the end of the file, which saves another read.
    if (static_cast<std::size_t>(got) < kReaderPiece) break;
  }
  return r;
}

// Drops the CR of each pair and keeps its LF, so "a\r\nb" becomes "a\nb". A CR without an LF after
// it stays.
std::string EditorForm(std::string_view crlf) {
  std::string out;
  out.reserve(crlf.size());
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') continue;
    out += crlf[i];
  }
  return out;
}

// "C:\DOCS\READ.ME" gives "READ.ME"; a path that ends in a backslash gives an empty caption.
std::string ReaderCaption(std::string_view path) {
  while (path.find_first_of(":\\") != std::string_view::npos) path.remove_prefix(1);
  return std::string(path);
}

// caption_ is built from fileName_, because dosPath has been moved from by then. This relies on
// fileName_ being declared before caption_ in the class.
TextReaderPresenter::TextReaderPresenter(UiSeam& ui, std::string dosPath, std::uint8_t charSet)
    : ui_(ui), fileName_(std::move(dosPath)), caption_(ReaderCaption(fileName_)), charSet_(charSet) {}

void TextReaderPresenter::Load(DosSystem& dos, std::uint64_t limit) {
  const ReaderText loaded = LoadReaderText(dos, fileName_, limit);
  text_ = EditorForm(loaded.crlf);
  if (loaded.cut) {
    // With the default limit, the caption reads "READ.ME (first 16 MB)".
    caption_.append(" (first ");
    caption_.append(std::to_string(limit / (1024 * 1024)));
    caption_.append(" MB)");
  }
}

void TextReaderPresenter::OnOpen(WindowView& view) {
  self_ = view.Id();
  // Null when the view has no editor; Copy and the search then do without one.
  editor_ = dynamic_cast<TextEditorView*>(&view);
  view.SetCaption(caption_);
}

void TextReaderPresenter::OnCommand(WindowView& view, int id) {
  switch (id) {
    case kCmdCopy:
      if (editor_) editor_->CopySelection();
      break;
    case kCmdFind: Find(); break;
    case kCmdFindNext: FindNext(); break;
    case kIdOk:
    case kIdCancel: view.Close(id); break;
    default: break;
  }
}

void TextReaderPresenter::OnClosed(int) {
  // Lets ViewerWindows drop this presenter when the next window opens.
  closed_ = true;
  editor_ = nullptr;
}

void TextReaderPresenter::Find() {
  DialogRequest request{kSearchDialog, self_, {}};
  request.fields[kSearchTextField] = search_.SearchText;
  request.fields[kCaseSensitiveField] = std::string(1, search_.CaseSensitive ? '1' : '0');
  const DialogResponse response = ui_.RunDialog(request);
  // Any answer but OK leaves the previous search untouched for Find Next.
  if (response.result != kIdOk) return;
  if (const auto it = response.fields.find(kSearchTextField); it != response.fields.end())
    search_.SearchText = it->second.substr(0, kSearchTextLength);
  if (const auto it = response.fields.find(kCaseSensitiveField); it != response.fields.end())
    search_.CaseSensitive = it->second == "1";
  // Moves the selection to the top, so a new search covers the whole text rather than starting at
  // the last match.
  if (editor_) editor_->SetSelection(0, 0);
  RunSearch();
}

void TextReaderPresenter::FindNext() { RunSearch(); }

// In "one two one", searching "one" selects 0 to 3, then starts at 3 and selects 8 to 11. The next
// call starts at 11, where nothing fits, and shows the message; the search does not wrap around.
// An empty search text also ends in the message.
void TextReaderPresenter::RunSearch() {
  // The minimum keeps from inside the text, so text_.size() - from below cannot wrap below zero.
  const std::size_t from = editor_ ? std::min(editor_->SelectionEnd(), text_.size()) : 0;
  const std::string& needle = search_.SearchText;
  std::optional<std::size_t> found;
  if (!needle.empty() && needle.size() <= text_.size() - from) {
    if (search_.CaseSensitive) {
      const auto at = text_.find(needle, from);
      if (at != std::string::npos) found = at;
    } else {
      // Folds single bytes by the font's character set, so a match has the same length as the
      // needle.
      auto lower = [this](char c) { return static_cast<char>(LowerCaseByte(static_cast<std::uint8_t>(c), charSet_)); };
      const auto it = std::search(text_.begin() + static_cast<std::ptrdiff_t>(from), text_.end(), needle.begin(),
                                  needle.end(), [&](char a, char b) { return lower(a) == lower(b); });
      if (it != text_.end()) found = static_cast<std::size_t>(it - text_.begin());
    }
  }
  if (found) {
    if (editor_) editor_->SetSelection(*found, *found + needle.size());
    return;
  }
  std::string message(1, '"');
  // Quotes at most 60 of the up to 80 characters searched for.
  message.append(needle, 0, kNotFoundShown);
  message.append("\" not found.");
  ShowMessage(ui_, std::move(message), std::string(kFindErrorCaption), MessageIcon::Exclamation, MessageButtons::Ok,
              self_);
}

}  // namespace quarnex
