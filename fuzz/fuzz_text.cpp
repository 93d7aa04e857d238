// The text reader's line splitting on arbitrary bytes: the file read in its
// 4096-byte pieces and put into the editor's form. Every line end comes out
// as CR LF and then as one line break; nothing else is lost but zero bytes
// and what follows them in a piece.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_folder.hpp"
#include "platform/drive_map.hpp"
#include "viewers/text_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex;
  const std::filesystem::path folder = fuzz::FreshFolder("text");
  fuzz::WriteFile(folder / "READ.ME", fuzz::AsText(data, size));
  DosSystem dos;
  dos.MapDrive('E', folder);
  // A limit below the file's size now and then, so that the cut is taken too
  // (the reader reads whole pieces, so limits are whole pieces too).
  const std::uint64_t limit = size > 0 && data[0] % 4 == 0 ? kReaderPiece * (1 + data[0] % 3) : kReaderFileLimit;
  const ReaderText text = LoadReaderText(dos, "E:\\READ.ME", limit);
  if (!text.opened) std::abort();
  if (text.cut != (size > limit)) std::abort();

  std::string expected;
  const std::uint64_t read = std::min<std::uint64_t>(size, limit);
  for (std::uint64_t at = 0; at < read; at += kReaderPiece) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kReaderPiece, read - at));
    const std::string piece = ConvertPieceLineEnds(std::span<const std::uint8_t>(data + at, n));
    // A piece never grows by more than one byte per line end, and keeps no zero.
    if (piece.size() > 2 * n || piece.find('\0') != std::string::npos) std::abort();
    expected += piece;
  }
  if (text.crlf != expected) std::abort();

  const std::string editor = EditorForm(text.crlf);
  if (editor.find("\r\n") != std::string::npos) std::abort();
  if (editor.size() > text.crlf.size()) std::abort();
  (void)ReaderCaption(fuzz::AsText(data, std::min<std::size_t>(size, 300)));
  return 0;
}
