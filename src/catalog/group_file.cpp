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

std::vector<GroupLine> TokenizeGroupFile(std::string_view bytes) {
  std::vector<GroupLine> lines;
  std::size_t pos = 0;
  int lineNumber = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    const std::string_view line = bytes.substr(pos, std::min(end - pos, kMaxGroupLineLength));
    ++lineNumber;
    // A line ends with CR LF; a lone CR or LF ends one too.
    pos = end;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;

    const std::string upper = UpperCase(line);
    GroupLine out;
    out.LineNumber = lineNumber;
    if (StartsWithKeyword(upper, "ATTRIB ")) {
      out.Kind = GroupLineKind::Feature;
      out.Text = std::string(SkipBlanks(line.substr(6)));
    } else if (StartsWithKeyword(upper, "DISK ") || StartsWithKeyword(upper, "TESTFILE ") || line.empty()) {
      continue;
    } else if (line.front() != ' ') {
      out.Kind = GroupLineKind::MainCategory;
      out.Text = std::string(line);
    } else {
      out.Kind = GroupLineKind::SubCategory;
      const std::string_view rest = SkipBlanks(line);
      const std::size_t numberEnd = rest.find(' ');
      out.Number = std::string(rest.substr(0, numberEnd));
      if (numberEnd != std::string_view::npos) out.Text = std::string(SkipBlanks(rest.substr(numberEnd)));
    }
    lines.push_back(std::move(out));
  }
  return lines;
}

}  // namespace quarnex
