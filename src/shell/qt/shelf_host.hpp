#pragma once
// The shelf window of the desktop program, built when first asked for: its
// discs open in the main window's disc (its browse windows as for any
// disc), a result of a search over the shelf opens a browse window on that
// disc at its file, and discs dropped on the main window go on the shelf.
#include <memory>
#include <string>
#include <vector>

#include "shelf/qt/shelf_window.hpp"
#include "shell/main_frame.hpp"
#include "shell/open_discs.hpp"
#include "shell/shell_context.hpp"

namespace quarnex::qt {

class ShelfHost {
 public:
  ShelfHost(ShellContext& ctx, MainFrame& frame, OpenDiscs& discs, QWidget* mainWindow);
  ~ShelfHost();

  void Show();
  // Puts the discs (folders or images) on the shelf and shows it.
  void AddDroppedDiscs(const std::vector<std::string>& paths);
  ShelfWindow* Window() const { return window_.get(); }

 private:
  void OpenResult(const ShelfDisc& disc, int recNo);

  ShellContext& ctx_;
  MainFrame& frame_;
  OpenDiscs& discs_;
  QWidget* mainWindow_;
  std::unique_ptr<ShelfWindow> window_;
};

}  // namespace quarnex::qt
