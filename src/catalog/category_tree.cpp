/*
 * Turns a group file's bytes into the category tree and the feature value, and looks directories
 * up in that tree by number. ReadGroupFile loads the whole file and passes it to ParseGroupFile,
 * which depends on line order: a sub category joins the main category pushed last. The lookups
 * walk the finished tree and change nothing.
 */
#include "catalog/category_tree.hpp"

#include "catalog/group_file.hpp"
#include "common/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/dos_machine.hpp"

namespace quarnex {

std::string CategoryTree::CategoryLabel(int dirNo) const {
  std::string label = "Unknown";
  for (const MainCategory& main : Mains) {
    for (const SubCategory& sub : main.Subs) {
      // The loops go on after a match, so a later duplicate of the directory number replaces the
      // label.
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
  // Both tests come first because front() on an empty vector is undefined.
  if (Mains.empty() || Mains.front().Subs.empty()) return std::nullopt;
  return Mains.front().Subs.front().DirNo;
}

GroupFileContents ParseGroupFile(std::string_view bytes) {
  GroupFileContents out;
  for (const GroupLine& line : TokenizeGroupFile(bytes)) {
    switch (line.Kind) {
      // A second feature line replaces the value of the first.
      case GroupLineKind::Feature: out.FeatureValue = ParseDosInteger(line.Text); break;
      case GroupLineKind::MainCategory: out.Tree.Mains.push_back(MainCategory{line.Text, {}}); break;
      case GroupLineKind::SubCategory:
        // A sub category before any main category has nothing to belong to: skipped.
        if (out.Tree.Mains.empty()) break;
        // Only the low 8 bits are kept: a parsed 258 becomes directory 2, and -1 becomes 255.
        out.Tree.Mains.back().Subs.push_back(SubCategory{
            line.Text, static_cast<std::uint8_t>(static_cast<std::uint32_t>(ParseDosInteger(line.Number)) & 0xFFu)});
        break;
      case GroupLineKind::Skipped: break;  // TokenizeGroupFile leaves these out
    }
  }
  return out;
}

GroupFileContents ReadGroupFile(const DosMachine& machine, std::string_view dosPath) {
  auto file = DosFile::Open(machine.Dos, dosPath, DosFile::Mode::Read);
  if (!file) machine.RaiseFatalIo(file.Code(), std::string(dosPath));
  const std::int64_t size = file->Size();
  // Tested before the cast, which would turn a negative size into a huge one.
  if (size < 0) machine.RaiseFatalIo(kIoDiskRead, file->Path());
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const std::int64_t got =
      file->ReadSome(0, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  if (got < 0) machine.RaiseFatalIo(kIoDiskRead, file->Path());
  // A read may deliver less than the size asked for; without the cut the leftover zero bytes would
  // be parsed as text.
  bytes.resize(static_cast<std::size_t>(got));
  return ParseGroupFile(bytes);
}

}  // namespace quarnex
