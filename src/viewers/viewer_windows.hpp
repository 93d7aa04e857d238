#pragma once
// The viewers' and text readers' windows of a run: each presenter is opened
// through the seam and kept while its window is open, so that it outlives
// its view; closed ones go when the next one opens. Whatever is still open
// when the run ends is closed first.
#include <memory>
#include <string>
#include <vector>

#include "common/ui_seam.hpp"
#include "viewers/bitmap_viewer.hpp"
#include "viewers/text_reader.hpp"

namespace quarnex {

class ViewerWindows {
 public:
  explicit ViewerWindows(UiSeam& ui) : ui_(ui) {}
  ViewerWindows(const ViewerWindows&) = delete;
  ViewerWindows& operator=(const ViewerWindows&) = delete;
  ~ViewerWindows();

  // A bitmap viewer window owned by `owner`, shown with `title` as its
  // caption; nullptr when the front end has no view for it.
  BitmapViewerPresenter* OpenBitmapViewer(const std::string& title, WindowId owner = kMainWindow);
  // A text reader window for the presenter, which has loaded its text;
  // nullptr when no window opened.
  TextReaderPresenter* OpenTextReader(std::unique_ptr<TextReaderPresenter> reader, WindowId owner = kMainWindow);

  // Presenters whose windows are open.
  std::size_t OpenCount() const;

 private:
  void Prune();

  UiSeam& ui_;
  std::vector<std::unique_ptr<BitmapViewerPresenter>> viewers_;
  std::vector<std::unique_ptr<TextReaderPresenter>> readers_;
};

}  // namespace quarnex
