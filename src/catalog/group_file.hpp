#pragma once
// The lines of a group file (0CDDIR.GRP): the feature line, main category
// lines and sub category lines. The catalog reads a disc's group file and
// mkindex its input group file through this one tokenizer, so the two read
// every file alike.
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
};

struct GroupLine {
  GroupLineKind Kind = GroupLineKind::MainCategory;
  int LineNumber = 0;  // counted from 1
  std::string Number;  // of a sub category: the directory field as written
  std::string Text;
};

// The lines that mean something, in file order. Lines end with CR LF, LF or
// CR; "DISK " and "TESTFILE " lines (in any case) and empty lines are left out.
std::vector<GroupLine> TokenizeGroupFile(std::string_view bytes);

}  // namespace quarnex
