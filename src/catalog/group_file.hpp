#pragma once
// The lines of a group file (0CDDIR.GRP): the feature line, main category
// lines and sub category lines. The catalog reads a disc's group file,
// mkindex its input group file and the disc check its findings through this
// one tokenizer, so the three read every file alike.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

// At most this many characters of a line count; the rest is skipped.
inline constexpr std::size_t kMaxGroupLineLength = 255;

enum class GroupLineKind {
  Feature,      // "ATTRIB n": Text is the value's text
  MainCategory,  // a line that starts with no blank: Text is the name
  SubCategory,   // a line that starts with a blank: Number and Text (the name)
  Skipped,       // a "DISK " or "TESTFILE " line (in any case) or an empty line
};

struct GroupLine {
  GroupLineKind Kind = GroupLineKind::MainCategory;
  int LineNumber = 0;  // counted from 1
  std::string Number;  // of a sub category: the directory field as written
  std::string Text;
  std::size_t Length = 0;  // of the whole line, also beyond kMaxGroupLineLength
};

struct GroupFileLines {
  std::vector<GroupLine> Lines;  // every line, the skipped ones too, in file order
  bool LastLineEnded = true;     // false when the file stops inside its last line
};

// Every line of the file. Lines end with CR LF, LF or CR.
GroupFileLines ReadGroupFileLines(std::string_view bytes);

// The lines that mean something, in file order: the Skipped ones left out.
std::vector<GroupLine> TokenizeGroupFile(std::string_view bytes);

}  // namespace quarnex
