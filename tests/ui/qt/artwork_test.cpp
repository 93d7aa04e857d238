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
