#pragma once
// The list control of a browse window as its presenter drives it: the text
// lines, the single selection and the width the lines are wrapped to. The Qt
// view puts a list widget behind it; the command line and the tests keep the
// lines in memory (MemoryListControl).
#include <string>

namespace quarnex {

class ListControl {
 public:
  virtual ~ListControl() = default;

  // Client width in pixels and the average character width of the list's
  // font; the presenter turns them into characters.
  virtual int ClientWidth() const = 0;
  virtual int AverageCharWidth() const = 0;

  // Painting is suspended while the lines are refilled.
  virtual void SetRedraw(bool on) = 0;
  virtual void Clear() = 0;
  virtual void AddLine(const std::string& text) = 0;
  // Positions are 0-based, as the control counts.
  virtual void DeleteLine(int index0) = 0;
  virtual void InsertLine(int index0, const std::string& text) = 0;
  virtual int LineCount() const = 0;

  // -1 when no line is selected. Setting a position outside the lines
  // leaves no line selected.
  virtual int Selection() const = 0;
  virtual void SetSelection(int index0) = 0;
};

}  // namespace quarnex
