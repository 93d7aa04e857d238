#include "shell/qt/artwork/artwork.hpp"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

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

}  // namespace

QString ArtworkPath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

QIcon ArtworkIcon(const QString& name) {
  const QString path = ArtworkPath(name);
  if (!QFile::exists(path)) return {};
  QSvgRenderer svg(path);
  if (!svg.isValid()) return {};
  // Rendered here rather than through the SVG icon plugin, which a
  // stripped-down install may lack.
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addPixmap(Render(svg, size));
  return icon;
}

QCursor HelpModeCursor() {
  QSvgRenderer svg(ArtworkPath(QStringLiteral("HELPCURSOR")));
  if (!svg.isValid()) return QCursor(Qt::WhatsThisCursor);
  return QCursor(Render(svg, kHelpCursorSize), kHelpCursorHotspot.x(), kHelpCursorHotspot.y());
}

}  // namespace quarnex::qt
