#pragma once
// The shelf in the desktop program: its window opens through the seam; its
// discs open in the main window's disc (its browse windows as for any
// disc), a result of a search over the shelf opens a browse window on that
// disc at its file, and discs dropped on the main window go on the shelf.
#include <string>
#include <vector>

#include "shelf/qt/shelf_search_runner.hpp"
#include "shelf/shelf_window_presenter.hpp"
#include "shell/main_frame.hpp"
#include "shell/open_discs.hpp"
#include "shell/shell_context.hpp"

namespace quarnex::qt {

class ShelfHost {
 public:
  ShelfHost(ShellContext& ctx, MainFrame& frame, OpenDiscs& discs);

  void Show() { presenter_.Show(); }
  // Puts the discs (folders or images) on the shelf and shows it.
  void AddDroppedDiscs(const std::vector<std::string>& paths) { presenter_.AddDroppedDiscs(paths); }
  void Close() { presenter_.Close(); }
  ShelfWindowPresenter& Presenter() { return presenter_; }

 private:
  void OpenResult(const ShelfDisc& disc, int recNo);

  ShellContext& ctx_;
  MainFrame& frame_;
  OpenDiscs& discs_;
  // The work outlives the presenter that listens to it.
  ShelfSearchRunner work_;
  ShelfWindowPresenter presenter_;
};

}  // namespace quarnex::qt
