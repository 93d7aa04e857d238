#pragma once
// The Qt view of the bitmap viewer: a scroll area owned by the main window,
// the picture as an indexed QImage with the file's colour table.
#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>
#include <memory>

#include "viewers/bitmap_viewer.hpp"

namespace quarnex::qt {

// The picture as the display shows it: 8-bit indices and the file's colours.
QImage DibToImage(const DibPicture& picture);

class BitmapViewerWindow : public QAbstractScrollArea, public BitmapViewerView {
  Q_OBJECT
 public:
  BitmapViewerWindow(UiSeam& ui, WindowId id, const std::string& title, QWidget* owner);
  ~BitmapViewerWindow() override;

  BitmapViewerPresenter& Presenter() { return *presenter_; }
  const QImage& Image() const { return image_; }
  const QImage& IconImage() const { return iconImage_; }
  QPoint ScrollOffset() const;

  // BitmapViewerView
  void SetCaption(const std::string& caption) override;
  void MoveAndResize(int x, int y, int width, int height) override;
  PixelSize ClientSize() const override;
  void SetScrollRange(const ScrollRange& range) override;
  bool ConvertPicture(const DibPicture& picture) override;
  void MakeIconImage() override;
  void SetBusyPointer(bool busy) override;
  void CloseWindow() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void KeepFrameOnScreen();

  std::unique_ptr<BitmapViewerPresenter> presenter_;
  QImage image_;
  QImage iconImage_;
  int step_ = 1;
  bool busy_ = false;
  int depth_ = 0;  // nested size changes while the scroll bars settle
  // Waits for the window manager's frame, then keeps it on the screen.
  QTimer frameTimer_;
  int frameWaits_ = 0;
};

}  // namespace quarnex::qt
