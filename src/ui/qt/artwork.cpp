#include "ui/qt/artwork.hpp"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace quarnex::qt {
namespace {

QPixmap Render(QSvgRenderer& svg, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter);
  painter.end();
  return QPixmap::fromImage(image);
}

// Draws each size when it is first asked for and keeps it: rendering every
// usual size up front cost more than the rest of the program's start.
// Drawn here rather than through the SVG icon plugin, which a stripped-down
// install may lack.
// The SVG is read at the first draw too: a window's icon is often never drawn.
class ArtworkIconEngine : public QIconEngine {
 public:
  explicit ArtworkIconEngine(QString path) : svg_(std::make_shared<LazySvg>(std::move(path))) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int side = std::max(1, std::min(size.width(), size.height()));
    const auto key = std::make_pair(side, mode == QIcon::Disabled);
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    QImage image = svg_->Valid() ? Render(svg_->Renderer(), side).toImage() : QImage();
    if (image.isNull()) return {};
    if (key.second) {
      // Disabled: grey, half as strong.
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          const int grey = qGray(line[x]);
          const int alpha = qAlpha(line[x]) / 2;
          line[x] = qPremultiply(qRgba(grey, grey, grey, alpha));
        }
      }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    cache_.emplace(key, pixmap);
    return pixmap;
  }

  // The sizes a window icon is handed to the window manager in: X takes
  // every size offered, drawn when the window is made. The desktop's larger
  // pictures come from the installed scalable icon; any other size is drawn
  // when asked for.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int size : kArtworkIconSizes) sizes.append(QSize(size, size));
    return sizes;
  }

  // Setting an icon on a window asks whether it is null: the file is known
  // to be there, so the SVG is not read for that.
  bool isNull() override { return svg_->Read() && !svg_->Valid(); }
  QIconEngine* clone() const override { return new ArtworkIconEngine(svg_); }
  QString key() const override { return QStringLiteral("QuarnexArtwork"); }

 private:
  // One picture shared by the copies of the icon.
  class LazySvg {
   public:
    explicit LazySvg(QString path) : path_(std::move(path)) {}
    bool Valid() { return Renderer().isValid(); }
    bool Read() const { return svg_ != nullptr; }
    QSvgRenderer& Renderer() {
      if (!svg_) svg_ = std::make_unique<QSvgRenderer>(path_);
      return *svg_;
    }

   private:
    QString path_;
    std::unique_ptr<QSvgRenderer> svg_;
  };

  explicit ArtworkIconEngine(std::shared_ptr<LazySvg> svg) : svg_(std::move(svg)) {}

  std::shared_ptr<LazySvg> svg_;
  std::map<std::pair<int, bool>, QPixmap> cache_;
};

}  // namespace

QString ArtworkPath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

QIcon ArtworkIcon(const QString& name) { return ArtworkIconOfFile(ArtworkPath(name)); }

QIcon ArtworkIconOfFile(const QString& path) {
  if (!QFile::exists(path)) return {};
  return QIcon(new ArtworkIconEngine(path));
}

QCursor HelpModeCursor() {
  QSvgRenderer svg(ArtworkPath(QStringLiteral("HELPCURSOR")));
  if (!svg.isValid()) return QCursor(Qt::WhatsThisCursor);
  return QCursor(Render(svg, kHelpCursorSize), kHelpCursorHotspot.x(), kHelpCursorHotspot.y());
}

}  // namespace quarnex::qt
