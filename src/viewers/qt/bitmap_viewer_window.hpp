#pragma once
// The Qt view of the bitmap viewer: a scroll area owned by the main window,
// the picture as an indexed QImage with the file's colour table. The
// presenter outlives it.
#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

#include "viewers/bitmap_viewer.hpp"

namespace quarnex::qt {

class QtUi;

// The picture as the display shows it: 8-bit indices and the file's colours.
QImage DibToImage(const DibPicture& picture);

class BitmapViewerWindow : public QAbstractScrollArea, public ControlFreeView, public BitmapViewerView {
  Q_OBJECT
 public:
  BitmapViewerWindow(QWidget* owner, WindowId id, BitmapViewerPresenter& presenter);
  ~BitmapViewerWindow() override;

  // The presenter's set-up; the window shows at its end.
  void Open();

  // The presenter while the window is open; nullptr once it has closed.
  BitmapViewerPresenter* Presenter() const { return presenter_; }
  const QImage& Image() const { return image_; }
  const QImage& IconImage() const { return iconImage_; }
  QPoint ScrollOffset() const;

  // WindowView
  WindowId Id() const override { return id_; }
  void SetCaption(const std::string& caption) override;
  void Repaint() override { viewport()->update(); }
  void Close(int result) override;

  // BitmapViewerView
  PixelSize DesktopSize() const override;
  std::int64_t DisplayColors() const override;
  void MoveAndResize(int x, int y, int width, int height) override;
  PixelSize ClientSize() const override;
  void SetScrollRange(const ScrollRange& range) override;
  bool ConvertPicture(const DibPicture& picture) override;
  void MakeIconImage() override;
  void SetBusyPointer(bool busy) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void KeepFrameOnScreen();
  void Closed(int result);

  WindowId id_;
  BitmapViewerPresenter* presenter_;
  RasterOp raster_ = RasterOp::Copy;
  QImage image_;
  QImage iconImage_;
  int step_ = 1;
  bool busy_ = false;
  int depth_ = 0;  // nested size changes while the scroll bars settle
  // Waits for the window manager's frame, then keeps it on the screen.
  QTimer frameTimer_;
  int frameWaits_ = 0;
};

// The view of BMPWIN256.
void InstallBitmapViewerView(QtUi& ui);

}  // namespace quarnex::qt
