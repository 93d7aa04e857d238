#include "viewers/qt/bitmap_viewer_window.hpp"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include "ui/qt/qt_ui.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {
namespace {

// What windows may cover: the screen without its panels.
QRect AvailableArea(const QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, 640, 480};
  return screen->availableGeometry();
}

// The window manager's frame around the widget, once it has drawn one.
QMargins FrameMargins(const QWidget* w) {
  const QWindow* window = w->windowHandle();
  return window != nullptr ? window->frameMargins() : QMargins();
}

// How long a new viewer waits for the window manager's frame.
constexpr int kFrameWaitMs = 40;
constexpr int kFrameWaits = 50;

}  // namespace

QImage DibToImage(const DibPicture& p) {
  QImage image(p.imageWidth, p.imageHeight, QImage::Format_Indexed8);
  if (image.isNull()) return image;
  QList<QRgb> colors;
  colors.reserve(static_cast<qsizetype>(p.ColorCount()));
  for (std::size_t i = 0; i < p.ColorCount(); ++i) {
    const auto c = p.Color(i);
    colors.push_back(qRgb(c[0], c[1], c[2]));
  }
  image.setColorTable(colors);
  for (std::uint32_t y = 0; y < p.imageHeight; ++y) {
    uchar* line = image.scanLine(static_cast<int>(y));
    if (p.bitsPerPixel == 8) {
      const std::uint8_t* row = p.pixels.data() + std::size_t{p.imageHeight - 1u - y} * p.rowSize;
      std::copy(row, row + p.imageWidth, line);
    } else {
      for (std::uint32_t x = 0; x < p.imageWidth; ++x) line[x] = p.IndexAt(x, y);
    }
  }
  return image;
}

BitmapViewerWindow::BitmapViewerWindow(QWidget* owner, WindowId id, BitmapViewerPresenter& presenter)
    : QAbstractScrollArea(owner), id_(id), presenter_(&presenter) {
  setWindowFlags(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("BMPWIN256"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);  // the picture starts at the window's corner
  frameTimer_.setSingleShot(false);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { KeepFrameOnScreen(); });
}

BitmapViewerWindow::~BitmapViewerWindow() {
  Closed(kIdCancel);
  if (busy_) QApplication::restoreOverrideCursor();
}

void BitmapViewerWindow::Open() {
  QPointer<BitmapViewerWindow> alive(this);
  if (presenter_ != nullptr) presenter_->OnOpen(*this);
  if (!alive || presenter_ == nullptr) return;
  raster_ = presenter_->Raster();
  show();
}

void BitmapViewerWindow::Close(int result) {
  if (presenter_ == nullptr) return;
  Closed(result);
  close();
}

void BitmapViewerWindow::Closed(int result) {
  // The presenter hears of the end once, whoever closed the window.
  BitmapViewerPresenter* presenter = presenter_;
  presenter_ = nullptr;
  frameTimer_.stop();
  if (presenter != nullptr) presenter->OnClosed(result);
}

void BitmapViewerWindow::closeEvent(QCloseEvent* event) {
  Closed(kIdCancel);
  QAbstractScrollArea::closeEvent(event);
}

PixelSize BitmapViewerWindow::DesktopSize() const {
  const QRect area = AvailableArea(this);
  return {area.width(), area.height()};
}

std::int64_t BitmapViewerWindow::DisplayColors() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int depth = screen ? screen->depth() : 24;
  return depth >= 31 ? (std::int64_t{1} << 31) : (std::int64_t{1} << depth);
}

QPoint BitmapViewerWindow::ScrollOffset() const {
  return {horizontalScrollBar()->value() * step_, verticalScrollBar()->value() * step_};
}

void BitmapViewerWindow::SetCaption(const std::string& caption) { setWindowTitle(CaptionText(caption)); }

void BitmapViewerWindow::MoveAndResize(int x, int y, int width, int height) {
  // The presenter sizes the whole window, its caption and frame included;
  // here the window manager draws those, so the widget gets what is inside
  // them and a picture that fits shows without a margin. Its corner is the
  // corner of the screen's free area, and the frame stays inside that area:
  // a larger picture scrolls.
  const QRect area = AvailableArea(this);
  const QMargins frame = FrameMargins(this);
  QSize inside(std::max(1, width - BitmapViewerPresenter::kFrameWidth),
               std::max(1, height - BitmapViewerPresenter::kFrameHeight));
  inside = inside.boundedTo(QSize(std::max(1, area.width() - x - frame.left() - frame.right()),
                                  std::max(1, area.height() - y - frame.top() - frame.bottom())));
  resize(inside);
  // The frame's corner, not the client's: once shown, a move of the widget
  // would place its client there while the window manager's frame is still
  // unknown, and the caption would go off the screen.
  const QPoint corner = area.topLeft() + QPoint(x, y);
  if (QWindow* window = windowHandle(); window != nullptr && isVisible()) {
    window->setFramePosition(corner);
    // The window manager may frame the window only after this: once it has,
    // the frame is moved back onto the screen if it went off.
    frameWaits_ = 0;
    frameTimer_.start(kFrameWaitMs);
  } else {
    move(corner);
  }
}

void BitmapViewerWindow::KeepFrameOnScreen() {
  const QMargins frame = FrameMargins(this);
  if (frame.isNull()) {
    if (++frameWaits_ >= kFrameWaits) frameTimer_.stop();
    return;
  }
  frameTimer_.stop();
  const QRect area = AvailableArea(this);
  const QRect outer = geometry().marginsAdded(frame);
  if (area.contains(outer)) return;
  const QSize inside = size().boundedTo(QSize(std::max(1, area.width() - frame.left() - frame.right()),
                                              std::max(1, area.height() - frame.top() - frame.bottom())));
  const int outerWidth = inside.width() + frame.left() + frame.right();
  const int outerHeight = inside.height() + frame.top() + frame.bottom();
  const QPoint corner(std::clamp(outer.left(), area.left(), area.left() + area.width() - outerWidth),
                      std::clamp(outer.top(), area.top(), area.top() + area.height() - outerHeight));
  setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), inside));
}

PixelSize BitmapViewerWindow::ClientSize() const {
  // A picture that fits the whole inside needs no scroll bars, even while
  // bars left from an earlier size still take room from the viewport.
  const QSize full = contentsRect().size();
  if (!image_.isNull() && image_.width() <= full.width() && image_.height() <= full.height()) {
    return {full.width(), full.height()};
  }
  return {viewport()->width(), viewport()->height()};
}

void BitmapViewerWindow::SetScrollRange(const ScrollRange& range) {
  step_ = range.step;
  horizontalScrollBar()->setRange(0, range.horizontal);
  verticalScrollBar()->setRange(0, range.vertical);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() / std::max(1, step_)));
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / std::max(1, step_)));
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

bool BitmapViewerWindow::ConvertPicture(const DibPicture& picture) {
  QImage image = DibToImage(picture);
  if (image.isNull()) return false;
  if (presenter_ != nullptr) raster_ = presenter_->Raster();
  if (raster_ == RasterOp::InvertedCopy) image.invertPixels();
  image_ = std::move(image);
  viewport()->update();
  return true;
}

void BitmapViewerWindow::MakeIconImage() {
  const int size = BitmapViewerPresenter::kIconImageSize;
  iconImage_ = image_.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  setWindowIcon(QIcon(QPixmap::fromImage(iconImage_)));
}

void BitmapViewerWindow::SetBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void BitmapViewerWindow::keyPressEvent(QKeyEvent* event) {
  // The window has no menu: Esc and Ctrl+W close it, as its frame's close box does.
  if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) || event->matches(QKeySequence::Close)) {
    close();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void BitmapViewerWindow::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(viewport());
  const QPoint offset = isMinimized() ? QPoint() : ScrollOffset();
  painter.drawImage(-offset, image_);
}

bool BitmapViewerWindow::viewportEvent(QEvent* event) {
  // The scroll bars come and go with the range, which changes the client
  // area again; the range follows until it settles.
  if (event->type() == QEvent::Resize && depth_ < 3 && !isMinimized() && presenter_ != nullptr) {
    ++depth_;
    presenter_->OnSize(false, ClientSize());
    --depth_;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void BitmapViewerWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && presenter_ != nullptr) {
    if (isMinimized()) {
      presenter_->OnSize(true, {BitmapViewerPresenter::kIconImageSize, BitmapViewerPresenter::kIconImageSize});
    } else {
      presenter_->OnSize(false, ClientSize());
    }
  }
  QAbstractScrollArea::changeEvent(event);
}

void BitmapViewerWindow::scrollContentsBy(int, int) { viewport()->update(); }

void InstallBitmapViewerView(QtUi& ui) {
  ui.RegisterView(kBitmapViewerClass, [](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                                      const WindowRequest&) -> QWidget* {
    auto* viewer = dynamic_cast<BitmapViewerPresenter*>(&presenter);
    if (viewer == nullptr) {
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    auto* window = new BitmapViewerWindow(owner, id, *viewer);
    QPointer<BitmapViewerWindow> alive(window);
    window->Open();
    return alive && window->Presenter() != nullptr ? window : nullptr;
  });
}

}  // namespace quarnex::qt
