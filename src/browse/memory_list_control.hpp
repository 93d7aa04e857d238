#pragma once
// A list control that only keeps its lines: what quarnex-cli prints and what
// the tests and benchmarks look at.
#include <string>
#include <vector>

#include "browse/list_control.hpp"

namespace quarnex {

class MemoryListControl : public ListControl {
 public:
  // A control as wide as `chars` characters after the two the list keeps
  // free (ExpandLines then computes chars).
  explicit MemoryListControl(int chars = 80) { SetChars(chars); }

  void SetChars(int chars) {
    width_ = chars + 2;
    average_ = 1;
  }
  void SetPixelWidth(int width, int averageCharWidth) {
    width_ = width;
    average_ = averageCharWidth;
  }

  int ClientWidth() const override { return width_; }
  int AverageCharWidth() const override { return average_; }
  void SetRedraw(bool on) override {
    redraw_ = on;
    ++redrawChanges_;
  }
  void Clear() override;
  void AddLine(const std::string& text) override;
  void DeleteLine(int index0) override;
  void InsertLine(int index0, const std::string& text) override;
  int LineCount() const override { return static_cast<int>(lines_.size()); }
  int Selection() const override { return selection_; }
  void SetSelection(int index0) override;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool RedrawOn() const { return redraw_; }
  int RedrawChanges() const { return redrawChanges_; }

 private:
  std::vector<std::string> lines_;
  int selection_ = -1;
  int width_ = 82;
  int average_ = 1;
  bool redraw_ = true;
  int redrawChanges_ = 0;
};

}  // namespace quarnex
