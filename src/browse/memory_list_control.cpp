/*
 * Keeps the lines in a vector and the selection as an index that follows its line through inserts
 * and deletes, or becomes -1.
 */
#include "browse/memory_list_control.hpp"

namespace quarnex {

void MemoryListControl::Clear() {
  lines_.clear();
  selection_ = -1;
}

void MemoryListControl::AddLine(const std::string& text) { lines_.push_back(text); }

void MemoryListControl::DeleteLine(int index0) {
  if (index0 < 0 || index0 >= LineCount()) return;
  lines_.erase(lines_.begin() + index0);
  if (selection_ == index0) {
    selection_ = -1;
  } else if (selection_ > index0) {
    --selection_;
  }
}

void MemoryListControl::InsertLine(int index0, const std::string& text) {
  if (index0 < 0 || index0 > LineCount()) index0 = LineCount();
  lines_.insert(lines_.begin() + index0, text);
  if (selection_ >= index0) ++selection_;
}

void MemoryListControl::SetSelection(int index0) {
  selection_ = (index0 >= 0 && index0 < LineCount()) ? index0 : -1;
}

}  // namespace quarnex
