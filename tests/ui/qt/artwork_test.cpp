// The icons and the help cursor: each one loads, draws something at the
// small sizes a desktop uses, and the cursor's hotspot sits on the arrow's tip.
#include "ui/qt/artwork.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>

namespace quarnex::test {
namespace {

using qt::ArtworkIcon;
using qt::ArtworkPath;

const char* const kIcons[] = {"0CDROM", "BROWSER", "TEXTVIEW", "quarnex"};

// Share of pixels that are not transparent.
double Coverage(const QImage& image) {
  int opaque = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
  }
  return static_cast<double>(opaque) / (image.width() * image.height());
}

TEST(Artwork, EveryPictureIsAValidSvgInTheResources) {
  for (const char* name : {"0CDROM", "BROWSER", "TEXTVIEW", "quarnex", "HELPCURSOR"}) {
    SCOPED_TRACE(name);
    const QString path = ArtworkPath(QString::fromLatin1(name));
    EXPECT_EQ(path, QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name)));
    ASSERT_TRUE(QFile::exists(path));
    QSvgRenderer svg(path);
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize(), QString::fromLatin1(name) == QStringLiteral("HELPCURSOR") ? QSize(32, 32) : QSize(48, 48));
  }
}

TEST(Artwork, IconsDrawAtEverySizeAndAreSavedForALook) {
  QDir().mkpath(QStringLiteral(QUARNEX_RENDER_DIR));
  for (const char* name : kIcons) {
    SCOPED_TRACE(name);
    const QIcon icon = ArtworkIcon(QString::fromLatin1(name));
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48}) {
      const QImage image = icon.pixmap(size, size).toImage();
      ASSERT_EQ(image.size(), QSize(size, size));
      // Something solid, but not a filled square: the shapes leave room.
      const double coverage = Coverage(image);
      EXPECT_GT(coverage, 0.3) << size;
      EXPECT_LT(coverage, 0.95) << size;
      image.save(QStringLiteral(QUARNEX_RENDER_DIR "/%1-%2.png").arg(QString::fromLatin1(name)).arg(size));
    }
  }
  EXPECT_TRUE(ArtworkIcon(QStringLiteral("NOSUCHICON")).isNull());
}

// Sizes are drawn when asked for: a size asked for twice is the same
// picture, and a disabled icon is a fainter grey one of the same shape.
TEST(Artwork, IconsDrawEachSizeOnceAndGreyWhenDisabled) {
  const QIcon icon = ArtworkIcon(QStringLiteral("0CDROM"));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(24, 24).cacheKey(), icon.pixmap(24, 24).cacheKey());
  // It offers a few small sizes (a window made under X draws every size
  // offered) and draws a larger one when asked.
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
  EXPECT_EQ(icon.pixmap(256, 256).size(), QSize(256, 256));
  const QImage normal = icon.pixmap(32, 32).toImage();
  const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
  ASSERT_EQ(disabled.size(), normal.size());
  long normalInk = 0;
  long disabledInk = 0;
  for (int y = 0; y < disabled.height(); ++y)
    for (int x = 0; x < disabled.width(); ++x) {
      const QColor c = disabled.pixelColor(x, y);
      ASSERT_TRUE(c.alpha() == 0 || (c.red() == c.green() && c.green() == c.blue())) << x << "," << y;
      disabledInk += c.alpha();
      normalInk += normal.pixelColor(x, y).alpha();
    }
  EXPECT_GT(disabledInk, 0);
  EXPECT_LT(disabledInk, normalInk);
}

// A window's icon is read when it is first drawn: setting it on a window
// reads nothing (under X and offscreen it is often never drawn at all).
TEST(Artwork, AnIconSetOnAWindowIsReadAtItsFirstDraw) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("square.svg"));
  const auto writeSquare = [&path](const char* colour) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                          "<rect width='16' height='16' fill='") + colour + "'/></svg>");
  };
  writeSquare("#ff0000");
  const QIcon icon = qt::ArtworkIconOfFile(path);
  QWidget window;
  window.setWindowIcon(icon);
  EXPECT_FALSE(icon.isNull());
  EXPECT_FALSE(window.windowIcon().isNull());
  // What the file holds at the first draw is what is drawn.
  writeSquare("#0000ff");
  EXPECT_EQ(QColor(icon.pixmap(16, 16).toImage().pixel(8, 8)).name(), QStringLiteral("#0000ff"));

  // A file that turns out to be no SVG draws nothing, and the icon is null from then on.
  const QString broken = dir.filePath(QStringLiteral("broken.svg"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  const QIcon bad = qt::ArtworkIconOfFile(broken);
  EXPECT_FALSE(bad.isNull());
  EXPECT_TRUE(bad.pixmap(16, 16).isNull());
  EXPECT_TRUE(bad.isNull());
  EXPECT_TRUE(qt::ArtworkIconOfFile(dir.filePath(QStringLiteral("none.svg"))).isNull());
}

TEST(Artwork, TheHelpCursorPointsWithTheTipOfItsArrow) {
  const QCursor cursor = qt::HelpModeCursor();
  EXPECT_EQ(cursor.hotSpot(), qt::kHelpCursorHotspot);
  const QImage image = cursor.pixmap().toImage();
  ASSERT_EQ(image.size(), QSize(qt::kHelpCursorSize, qt::kHelpCursorSize));
  image.save(QStringLiteral(QUARNEX_RENDER_DIR "/HELPCURSOR-32.png"));
  // The tip is drawn at the hotspot; above and left of it there is nothing.
  const QPoint tip = qt::kHelpCursorHotspot;
  EXPECT_GT(qAlpha(image.pixel(tip)), 128);
  EXPECT_EQ(qAlpha(image.pixel(tip.x() + 4, 0)), 0);
  // The question mark: ink in the right half, black on white.
  int dark = 0;
  for (int y = 0; y < 26; ++y) {
    for (int x = 18; x < 32; ++x) {
      const QRgb p = image.pixel(x, y);
      dark += qAlpha(p) > 200 && qGray(p) < 60 ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 20);
}

}  // namespace
}  // namespace quarnex::test
