#pragma once
// The bitmap viewer window (BMPWIN256): one Windows 3.0 bitmap in a window of
// its own, sized to the picture up to the desktop, scrolled in steps of 4
// pixels, with the picture reduced into the window's icon when minimized.
// The presenter holds the window's fields and rules; the view draws.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "formats/bmp_reader.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

inline constexpr ResourceId kBitmapViewerClass = ResourceId::BmpWin256;
// A message box without an owner (the window that would own it is gone).
inline constexpr WindowId kNoOwner = -1;

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// How far the view scrolls: `horizontal` and `vertical` steps of `step` pixels.
struct ScrollRange {
  int step = 1;
  int horizontal = 0;
  int vertical = 0;
  bool operator==(const ScrollRange&) const = default;
};

enum class RasterOp { Copy, InvertedCopy };

// What a viewer's window adds to a WindowView (whose SetCaption, Close and
// Id it uses too): the display it shows on, its geometry and the picture.
class BitmapViewerView {
 public:
  virtual ~BitmapViewerView() = default;
  // The desktop's size and the number of colours the display shows (2 on a
  // monochrome one), as a new window finds them.
  virtual PixelSize DesktopSize() const = 0;
  virtual std::int64_t DisplayColors() const = 0;
  virtual void MoveAndResize(int x, int y, int width, int height) = 0;
  virtual PixelSize ClientSize() const = 0;
  // Sets the scroll bars, returns the view to the top-left corner and repaints.
  virtual void SetScrollRange(const ScrollRange& range) = 0;
  // Converts the picture for the display; false when the display refuses it.
  virtual bool ConvertPicture(const DibPicture& picture) = 0;
  // Stretches the whole picture into the 64 x 64 icon image and shows it as
  // the minimized window's picture.
  virtual void MakeIconImage() = 0;
  virtual void SetBusyPointer(bool busy) = 0;
};

// The viewer's window (resource BMPWIN256), opened through the seam with a
// view that implements BitmapViewerView; the presenter outlives it.
class BitmapViewerPresenter : public WindowPresenter {
 public:
  static constexpr int kStartSize = 128;
  static constexpr int kScrollStep = 4;
  static constexpr int kFrameWidth = 24;   // frame and vertical scroll bar
  static constexpr int kFrameHeight = 40;  // caption, frame and horizontal scroll bar
  static constexpr int kIconImageSize = 64;

  BitmapViewerPresenter(UiSeam& ui, std::string title);

  // CreateBitmapViewer: the fields as a new window has them, from the
  // display its view shows on; the window at the corner, 128 square.
  void OnOpen(WindowView& view) override;
  void OnClosed(int result) override;

  // LoadBitmapFile: reads the file into the open viewer; on failure shows the
  // message (caption Title) and returns false. The caption names shownName
  // when given (a GIF's own path rather than the temporary BMP made from it).
  bool LoadBitmapFile(const DosSystem& dos, const MemoryBudget& budget, std::string_view dosPath,
                      std::string_view shownName = {});

  // The window changed size (or was minimized).
  void OnSize(bool minimized, PixelSize client);

  const std::string& Title() const { return title_; }
  const std::string& FileName() const { return fileName_; }
  const std::string& Caption() const { return caption_; }
  WindowId Self() const { return self_; }
  int MaxWidth() const { return maxWidth_; }
  int MaxHeight() const { return maxHeight_; }
  std::uint16_t ImageWidth() const { return picture_ ? picture_->imageWidth : 0; }
  std::uint16_t ImageHeight() const { return picture_ ? picture_->imageHeight : 0; }
  const DibPicture* Picture() const { return picture_ ? &*picture_ : nullptr; }
  bool IconImageValid() const { return iconImageValid_; }
  RasterOp Raster() const { return rasterOp_; }
  const ScrollRange& Range() const { return range_; }
  bool WindowClosed() const { return closed_; }

  // The range for a client area of this size with the current picture.
  ScrollRange RangeFor(PixelSize client) const;

 private:
  UiSeam& ui_;
  WindowId self_ = kNoWindow;
  WindowView* window_ = nullptr;
  BitmapViewerView* view_ = nullptr;
  std::string title_;
  std::string fileName_;
  std::string caption_;
  PixelSize desktop_;
  int maxWidth_ = 0;
  int maxHeight_ = 0;
  std::optional<DibPicture> picture_;
  bool iconImageValid_ = false;
  RasterOp rasterOp_ = RasterOp::Copy;
  ScrollRange range_{1, 200, 200};
  bool closed_ = false;
};

}  // namespace quarnex
