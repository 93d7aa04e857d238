#include "catalog/category_tree.hpp"

#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/dos_machine.hpp"

namespace quarnex {
namespace {

constexpr std::size_t kMaxLine = 255;

bool StartsWithKeyword(std::string_view upperLine, std::string_view keyword) {
  return upperLine.substr(0, keyword.size()) == keyword;
}

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

void ReadLine(std::string_view line, GroupFileContents& out) {
  const std::string upper = UpperCase(line);
  if (StartsWithKeyword(upper, "ATTRIB ")) {
    out.FeatureValue = ParseDosInteger(SkipBlanks(line.substr(6)));
    return;
  }
  if (StartsWithKeyword(upper, "DISK ") || StartsWithKeyword(upper, "TESTFILE ")) return;
  if (line.empty()) return;
  if (line.front() != ' ') {
    out.Tree.Mains.push_back(MainCategory{std::string(line), {}});
    return;
  }
  // A sub category before any main category has nothing to belong to: skipped.
  if (out.Tree.Mains.empty()) return;
  std::string_view rest = SkipBlanks(line);
  const std::size_t numberEnd = rest.find(' ');
  const std::string_view number = rest.substr(0, numberEnd);
  const std::string_view name = numberEnd == std::string_view::npos ? std::string_view() : SkipBlanks(rest.substr(numberEnd));
  SubCategory sub;
  sub.Name = std::string(name);
  sub.DirNo = static_cast<std::uint8_t>(static_cast<std::uint32_t>(ParseDosInteger(number)) & 0xFFu);
  out.Tree.Mains.back().Subs.push_back(std::move(sub));
}

}  // namespace

std::string CategoryTree::CategoryLabel(int dirNo) const {
  std::string label = "Unknown";
  for (const MainCategory& main : Mains) {
    for (const SubCategory& sub : main.Subs) {
      if (sub.DirNo == dirNo) label = "[" + main.Name + ": " + sub.Name + "]";
    }
  }
  return label;
}

bool CategoryTree::HasCategory(int dirNo) const {
  for (const MainCategory& main : Mains) {
    for (const SubCategory& sub : main.Subs) {
      if (sub.DirNo == dirNo) return true;
    }
  }
  return false;
}

std::optional<int> CategoryTree::FirstCategoryDir() const {
  if (Mains.empty() || Mains.front().Subs.empty()) return std::nullopt;
  return Mains.front().Subs.front().DirNo;
}

GroupFileContents ParseGroupFile(std::string_view bytes) {
  GroupFileContents out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    const std::string_view line = bytes.substr(pos, std::min(end - pos, kMaxLine));
    ReadLine(line, out);
    // A line ends with CR LF; a lone CR or LF ends one too.
    pos = end;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return out;
}

GroupFileContents ReadGroupFile(const DosMachine& machine, std::string_view dosPath) {
  int error = 0;
  auto file = DosFile::Open(machine.Dos, dosPath, DosFile::Mode::Read, &error);
  if (!file) machine.RaiseFatalIo(error, std::string(dosPath));
  const std::int64_t size = file->Size();
  if (size < 0) machine.RaiseFatalIo(kIoDiskRead, file->Path());
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const std::int64_t got =
      file->ReadSome(0, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  if (got < 0) machine.RaiseFatalIo(kIoDiskRead, file->Path());
  bytes.resize(static_cast<std::size_t>(got));
  return ParseGroupFile(bytes);
}

}  // namespace quarnex
