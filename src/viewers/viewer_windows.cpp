/*
 * Owns the presenters of bitmap and text windows, so that they outlive the views using them.
 * Closing a window only marks its presenter; Prune deletes the marked ones when the next window
 * opens. A pointer handed out therefore stays valid after its window closes, but only until then.
 */
#include "viewers/viewer_windows.hpp"

#include <algorithm>

namespace quarnex {
namespace {

template <typename Presenter>
void RemoveClosed(std::vector<std::unique_ptr<Presenter>>& presenters) {
  std::erase_if(presenters, [](const std::unique_ptr<Presenter>& p) { return p->WindowClosed(); });
}

template <typename Presenter>
void CloseOpen(UiSeam& ui, const std::vector<std::unique_ptr<Presenter>>& presenters) {
  for (const auto& p : presenters)
    if (!p->WindowClosed()) ui.CloseWindow(p->Self());
}

}  // namespace

// Runs before the vectors are destroyed, so the presenters still exist while their windows close.
ViewerWindows::~ViewerWindows() {
  CloseOpen(ui_, viewers_);
  CloseOpen(ui_, readers_);
}

void ViewerWindows::Prune() {
  RemoveClosed(viewers_);
  RemoveClosed(readers_);
}

BitmapViewerPresenter* ViewerWindows::OpenBitmapViewer(const std::string& title, WindowId owner) {
  Prune();
  auto viewer = std::make_unique<BitmapViewerPresenter>(ui_, title);
  BitmapViewerPresenter* shown = viewer.get();
  // Stored before opening, since the view works with the presenter from then on. Growth of the
  // vector moves the unique_ptr, not the presenter, so shown stays valid.
  viewers_.push_back(std::move(viewer));
  if (ui_.OpenWindow(WindowRequest{kBitmapViewerClass, owner, {}}, *shown) == kNoWindow) return nullptr;
  return shown->WindowClosed() ? nullptr : shown;
}

TextReaderPresenter* ViewerWindows::OpenTextReader(std::unique_ptr<TextReaderPresenter> reader, WindowId owner) {
  Prune();
  // reader must not be null, as it is dereferenced below.
  TextReaderPresenter* shown = reader.get();
  readers_.push_back(std::move(reader));
  if (ui_.OpenWindow(WindowRequest{kTextReaderClass, owner, {}}, *shown) == kNoWindow) return nullptr;
  return shown->WindowClosed() ? nullptr : shown;
}

// Tests each presenter, because closed ones remain in the vectors until the next Prune.
std::size_t ViewerWindows::OpenCount() const {
  const auto open = [](const auto& p) { return !p->WindowClosed(); };
  return static_cast<std::size_t>(std::count_if(viewers_.begin(), viewers_.end(), open) +
                                  std::count_if(readers_.begin(), readers_.end(), open));
}

}  // namespace quarnex
