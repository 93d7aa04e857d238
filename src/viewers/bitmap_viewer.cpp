/*
 * Keeps the state of a window showing one bitmap and tells its view what to size, scroll and
 * convert. OnOpen has to run first, because LoadBitmapFile returns false while there is no view; a
 * successful load sets the picture, scroll range, size limits and caption, and OnSize refreshes
 * the range. OnClosed drops the view pointers and the picture.
 */
#include "viewers/bitmap_viewer.hpp"

#include <algorithm>

namespace quarnex {

BitmapViewerPresenter::BitmapViewerPresenter(UiSeam& ui, std::string title)
    : ui_(ui), title_(std::move(title)), caption_(title_) {}

void BitmapViewerPresenter::OnOpen(WindowView& view) {
  view_ = dynamic_cast<BitmapViewerView*>(&view);
  if (view_ == nullptr) {
    // A window that cannot show a picture is no viewer.
    view.Close(kIdCancel);
    return;
  }
  window_ = &view;
  self_ = view.Id();
  desktop_ = view_->DesktopSize();
  maxWidth_ = desktop_.width;
  maxHeight_ = desktop_.height;
  // Set before a picture loads because the view's conversion reads it: 2 colours give
  // InvertedCopy, 16 give Copy.
  rasterOp_ = view_->DisplayColors() < 3 ? RasterOp::InvertedCopy : RasterOp::Copy;
  window_->SetCaption(caption_);
  view_->MoveAndResize(0, 0, kStartSize, kStartSize);
  view_->SetScrollRange(range_);
}

void BitmapViewerPresenter::OnClosed(int) {
  closed_ = true;
  window_ = nullptr;
  view_ = nullptr;
  // The picture's memory goes with the window.
  picture_.reset();
}

ScrollRange BitmapViewerPresenter::RangeFor(PixelSize client) const {
  // Steps of 4 pixels, rounded up so the last pixels of the picture can be reached.
  auto steps = [](int image, int shown) { return image > shown ? (image - shown + kScrollStep - 1) / kScrollStep : 0; };
  // An image 301 wide in a client of 200 gives (101 + 3) / 4 = 26 steps, 104 pixels; 25 would stop
  // a pixel short. No picture counts as size 0 and gives no steps.
  return ScrollRange{kScrollStep, steps(ImageWidth(), client.width), steps(ImageHeight(), client.height)};
}

bool BitmapViewerPresenter::LoadBitmapFile(const DosSystem& dos, const MemoryBudget& budget, std::string_view dosPath,
                                           std::string_view shownName) {
  if (view_ == nullptr) return false;
  // Start from the desktop again, or an earlier small picture would limit this one.
  maxWidth_ = desktop_.width;
  maxHeight_ = desktop_.height;
  fileName_ = std::string(dosPath);

  view_->SetBusyPointer(true);
  DibLoadResult read = ReadDibFile(dos, budget, dosPath);
  BmpLoadError error = read.error;
  WindowId owner = self_;
  if (error == BmpLoadError::NotWindows30) {
    // The window goes before the message, so nobody owns the message.
    view_->SetBusyPointer(false);
    // Close can lead to OnClosed, which clears view_ and window_, so nothing after it may use them
    // on this path.
    window_->Close(kIdCancel);
    closed_ = true;
    owner = kNoOwner;
  } else if (error == BmpLoadError::None) {
    if (!view_->ConvertPicture(read.picture)) {
      error = BmpLoadError::UnableToCreate;
    } else {
      picture_ = std::move(read.picture);
      iconImageValid_ = false;
      range_ = RangeFor(view_->ClientSize());
      view_->SetScrollRange(range_);
      // On a desktop 1920 wide, a picture of 640 gives 664.
      maxWidth_ = std::min(maxWidth_, ImageWidth() + kFrameWidth);
      maxHeight_ = std::min(maxHeight_, ImageHeight() + kFrameHeight);
      view_->MoveAndResize(0, 0, maxWidth_, maxHeight_);
    }
  }
  if (!closed_) view_->SetBusyPointer(false);

  if (error != BmpLoadError::None) {
    ShowMessage(ui_, std::string(BmpErrorText(error)), title_, MessageIcon::None, MessageButtons::Ok, owner);
    return false;
  }
  caption_ = title_ + ": " + (shownName.empty() ? fileName_ : std::string(shownName));
  window_->SetCaption(caption_);
  return true;
}

void BitmapViewerPresenter::OnSize(bool minimized, PixelSize client) {
  if (closed_ || view_ == nullptr) return;
  if (!minimized) {
    range_ = RangeFor(client);
    view_->SetScrollRange(range_);
    return;
  }
  // The icon is made on the first minimize after a load and kept until another load clears the
  // flag.
  if (!iconImageValid_ && picture_) {
    view_->SetBusyPointer(true);
    view_->MakeIconImage();
    view_->SetBusyPointer(false);
    iconImageValid_ = true;
  }
}

}  // namespace quarnex
