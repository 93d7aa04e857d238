/*
 * Splits the group file's bytes into lines and sorts each into a kind by how it starts.
 * ReadGroupFileLines keeps every line with its number and length, while TokenizeGroupFile drops
 * the skipped ones for callers that want content only.
 */
#include "catalog/group_file.hpp"

#include "common/text.hpp"

namespace quarnex {
namespace {

bool StartsWithKeyword(std::string_view upperLine, std::string_view keyword) {
  return upperLine.substr(0, keyword.size()) == keyword;
}

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

}  // namespace

GroupFileLines ReadGroupFileLines(std::string_view bytes) {
  GroupFileLines file;
  std::size_t pos = 0;
  int lineNumber = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    // Only the text is cut; end still marks the real line end, so the excess is not taken for a
    // new line.
    const std::string_view line = bytes.substr(pos, std::min(end - pos, kMaxGroupLineLength));
    ++lineNumber;
    // Overwritten for each line, so the last one decides.
    file.LastLineEnded = end < bytes.size();
    // A line ends with CR LF; a lone CR or LF ends one too.
    pos = end;
    // Taking one CR and then one LF makes CR LF a single ending, while two CRs in a row give an
    // empty line between them.
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;

    const std::string upper = UpperCase(line);
    GroupLine out;
    out.LineNumber = lineNumber;
    out.Length = end - start;
    // Keywords are tested before the first character, or these lines would count as main
    // categories.
    if (StartsWithKeyword(upper, "ATTRIB ")) {
      out.Kind = GroupLineKind::Feature;
      out.Text = std::string(SkipBlanks(line.substr(6)));
    } else if (StartsWithKeyword(upper, "DISK ") || StartsWithKeyword(upper, "TESTFILE ") || line.empty()) {
      out.Kind = GroupLineKind::Skipped;
    } else if (line.front() != ' ') {
      out.Kind = GroupLineKind::MainCategory;
      out.Text = std::string(line);
    } else {
      out.Kind = GroupLineKind::SubCategory;
      const std::string_view rest = SkipBlanks(line);
      const std::size_t numberEnd = rest.find(' ');
      // "  12 Games" gives Number "12" and Text "Games"; without a second blank the whole rest is
      // the number and Text stays empty.
      out.Number = std::string(rest.substr(0, numberEnd));
      if (numberEnd != std::string_view::npos) out.Text = std::string(SkipBlanks(rest.substr(numberEnd)));
    }
    file.Lines.push_back(std::move(out));
  }
  return file;
}

std::vector<GroupLine> TokenizeGroupFile(std::string_view bytes) {
  std::vector<GroupLine> lines = ReadGroupFileLines(bytes).Lines;
  std::erase_if(lines, [](const GroupLine& line) { return line.Kind == GroupLineKind::Skipped; });
  return lines;
}

}  // namespace quarnex
