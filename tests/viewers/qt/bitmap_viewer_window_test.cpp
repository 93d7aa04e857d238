// The bitmap viewer on screen: the bmpsuite and the GIF suites (through a
// real pictconv child), sizes, captions, scroll ranges, messages, the pixels
// the window shows, the minimized picture, and no temporary file left.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QTest>
#include <QScrollBar>
#include <QScreen>
#include <QGuiApplication>
#include <QPointer>

#include "formats/bmp_reader.hpp"
#include "qt_fixture.hpp"
#include "viewers/qt/bitmap_viewer_window.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
namespace {
namespace fs = std::filesystem;

// The error_code overload turns a missing directory into an empty list instead of an exception, so
// a caller has to check its own counts to notice one. The extension is compared exactly, so ".BMP"
// does not match ".bmp". Sorting matters because directory_iterator promises no order, and a
// stable order keeps failure traces comparable between runs.
std::vector<fs::path> Files(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// A few pixels of the window against the reader's picture (top-left view).
void ExpectPixelsMatch(BitmapViewerWindow& w, const DibPicture& p, QPoint offset = {}) {
  // Grabbing the viewport rather than the window leaves frame and scroll bars out, so (0, 0) here
  // is the picture pixel at offset.
  const QImage shown = w.viewport()->grab().toImage();
  // The comparison covers the overlap of the viewport and what is left of the picture after
  // scrolling. With a width of 1500 and an offset of 160, at most 1340 columns remain, and a
  // narrower viewport lowers that further.
  const int cw = std::min(shown.width(), p.imageWidth - offset.x());
  const int ch = std::min(shown.height(), p.imageHeight - offset.y());
  // An empty overlap would put the corner points below at -1. ASSERT returns from this helper
  // alone; the calling test goes on.
  ASSERT_GT(cw, 0);
  ASSERT_GT(ch, 0);
  // The four corners expose a flipped or shifted picture, and the point at a third and a fifth
  // lies off the axes of symmetry. In a tiny picture several points may coincide, which is
  // harmless.
  const QPoint points[] = {{0, 0}, {cw - 1, 0}, {0, ch - 1}, {cw - 1, ch - 1}, {cw / 2, ch / 2}, {cw / 3, ch / 5}};
  for (const QPoint& at : points) {
    const auto c = p.Color(p.IndexAt(static_cast<std::uint32_t>(at.x() + offset.x()),
                                     static_cast<std::uint32_t>(at.y() + offset.y())));
    const QRgb got = shown.pixel(at);
    EXPECT_EQ(qRed(got), c[0]) << "at " << at.x() << "," << at.y();
    EXPECT_EQ(qGreen(got), c[1]) << "at " << at.x() << "," << at.y();
    EXPECT_EQ(qBlue(got), c[2]) << "at " << at.x() << "," << at.y();
  }
}

QSize Desktop() { return QGuiApplication::primaryScreen()->geometry().size(); }

TEST_F(QtViewerTest, TheBmpSuiteShowsOrIsRefusedWithTheRightMessage) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared samples (../shared/testdata) are not in this clone";
  // Files whose outcome is fixed; every other file is checked against the reader.
  const std::map<std::string, std::string> fixed = {
      {"g/pal8.bmp", ""},
      {"g/pal1.bmp", ""},
      {"g/pal4rle.bmp", ""},
      {"g/pal8topdown.bmp", ""},
      {"g/pal8os2.bmp", "Not a Windows 3.0 bitmap file"},
      {"g/pal8v5.bmp", "Not a Windows 3.0 bitmap file"},
      {"g/rgb24.bmp", "Unable to create Windows 3.0 bitmap from file"},
      {"g/rgb16-565.bmp", "Unable to create Windows 3.0 bitmap from file"},
  };
  // Both counters are checked at the end, so that empty directories or a suite that is refused
  // throughout cannot pass unnoticed.
  int shown = 0, refused = 0;
  for (const char* sub : {"g", "q", "b"}) {
    for (const fs::path& file : Files(root / "bmpsuite" / sub, ".bmp")) {
      const std::string key = std::string(sub) + "/" + file.filename().string();
      SCOPED_TRACE(key);
      ui.messages.clear();
      const std::string dos = run.Dos.ToDosPath(file);
      // The same reader runs here on its own to say what the viewer should do with the file: show
      // this picture or report this error.
      const DibLoadResult expected = ReadDibFile(run, dos);
      // The fixed table pins the reader itself. Without it, a reader that wrongly refused a file
      // would agree with the viewer and the test would still pass.
      if (const auto it = fixed.find(key); it != fixed.end()) {
        EXPECT_EQ(std::string(BmpErrorText(expected.error)), it->second);
      }
      // QPointer turns null when the window is deleted, so the checks below can tell a closed
      // viewer from one left open.
      QPointer<BitmapViewerWindow> w = ViewOf<BitmapViewerWindow>(ShowBitmapFile(host, dos));
      QCoreApplication::processEvents();
      if (expected.error == BmpLoadError::None) {
        ++shown;
        ASSERT_TRUE(w);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(w->windowTitle().toStdString(), "BMP Viewer: " + dos);
        // Worked size: a picture 100 wide on a screen 800 wide gives min(800, 124) - 24 = 100,
        // while one 1500 wide gives min(800, 1524) - 24 = 776.
        const auto& p = expected.picture;
        // The window with its frame (24 x 40 of it) fits the picture or the
        // screen; inside the frame a picture that fits fills it exactly.
        EXPECT_EQ(w->size(), QSize(std::min(Desktop().width(), p.imageWidth + 24) - 24,
                                   std::min(Desktop().height(), p.imageHeight + 40) - 40));
        ExpectPixelsMatch(*w, p);
      } else {
        ++refused;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, BmpErrorText(expected.error));
        EXPECT_EQ(ui.messages[0].caption, "BMP Viewer");
        // "Not a Windows 3.0 bitmap file" closes the window before its message.
        EXPECT_EQ(w == nullptr, expected.error == BmpLoadError::NotWindows30);
        // A viewer that stays open after a failed load keeps the plain caption without the path.
        if (w) {
          EXPECT_EQ(w->windowTitle().toStdString(), "BMP Viewer");
        }
      }
      if (w) w->close();
      // No event loop runs between files, so deferred deletions are delivered by hand; otherwise
      // closed windows would pile up over the suite.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  EXPECT_GT(shown, 10);
  EXPECT_GT(refused, 10);
}

TEST_F(QtViewerTest, TheGifSuitesShowThroughPictconvAndLeaveNoFile) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared samples (../shared/testdata) are not in this clone";
  std::vector<fs::path> gifs;
  for (const char* sub : {"gif-generated", "pygif-gif-test-suite", "peterdn-gif-test-suite/gifs"})
    for (const fs::path& f : Files(root / sub, ".gif")) gifs.push_back(f);
  ASSERT_GT(gifs.size(), 50u);
  int compared = 0;
  for (const fs::path& gif : gifs) {
    SCOPED_TRACE(gif.string());
    ui.messages.clear();
    const GifViewResult r = ViewGifInternally(host, run.Dos.ToDosPath(gif));
    // Checked while the viewer may still be open: the picture must not depend on the temporary
    // file once the call has returned.
    EXPECT_EQ(TempFiles(), 0u);
    EXPECT_TRUE(r == GifViewResult::Shown || r == GifViewResult::ViewerFailed || r == GifViewResult::TooLarge)
        << static_cast<int>(r);
    // max-size.gif declares 65535 x 65535: refused before pictconv writes 4 GB.
    if (gif.filename() == "max-size.gif") {
      EXPECT_EQ(r, GifViewResult::TooLarge);
    }
    EXPECT_EQ(ui.messages.size(), r == GifViewResult::Shown ? 0u : 1u);
    // replace_extension swaps just the last extension, so "a.gif" is compared with "a.ref.bmp"
    // beside it.
    fs::path ref = gif;
    ref.replace_extension(".ref.bmp");
    QCoreApplication::processEvents();
    if (r == GifViewResult::Shown && fs::exists(ref)) {
      // The newest viewer window holds this picture; the reference BMP is what pictconv must write.
      BitmapViewerWindow* w = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<BitmapViewerWindow*>(top); v && v->isVisible()) w = v;
      ASSERT_NE(w, nullptr);
      const auto expected = ReadDibFile(run, run.Dos.ToDosPath(ref));
      ASSERT_EQ(expected.error, BmpLoadError::None);
      ExpectPixelsMatch(*w, expected.picture);
      ++compared;
    }
    // Closing everything before the next GIF is what lets the search above find the right window,
    // since topLevelWidgets promises no order.
    for (QWidget* top : QApplication::topLevelWidgets()) top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_GE(compared, 5);
}

// An 8-bit picture of colour bands: pixel (x, y) is (x / 8 + y / 6) mod 256.
std::string BandsBmp(int w, int h) {
  // Writes the low n bytes of v in little-endian order: 1500 (0x05DC) with n = 4 becomes DC 05 00
  // 00.
  auto put = [](std::string& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // 14 bytes of file header plus 40 of info header; fields not set below stay zero, among them the
  // compression, which means uncompressed rows.
  std::string b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  put(b, 14, 40, 4);
  put(b, 18, static_cast<std::uint32_t>(w), 4);
  // A positive height declares the rows bottom-up, which the row loop below has to match.
  put(b, 22, static_cast<std::uint32_t>(h), 4);
  put(b, 26, 1, 2);
  put(b, 28, 8, 2);
  // Palette entries are stored blue, green, red, reserved. Entry 1 is the bytes 5, 63, 254, 0, so
  // red 254, green 63, blue 5.
  for (int i = 0; i < 256; ++i) {
    b += static_cast<char>((i * 5) & 0xFF);
    b += static_cast<char>((i * 3 + 60) & 0xFF);
    b += static_cast<char>((255 - i) & 0xFF);
    b += '\0';
  }
  // The pixel offset can be taken from the size only at this point, after the palette and before
  // the first row: 54 + 256 * 4 = 1078.
  put(b, 10, static_cast<std::uint32_t>(b.size()), 4);
  // BMP rows are padded to a multiple of four bytes: a width of 101 gives a stride of 104, while
  // 100 and 1500 stay as they are.
  const int stride = (w + 3) & ~3;
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < stride; ++x) b += static_cast<char>(x < w ? ((x / 8 + y / 6) & 0xFF) : 0);
  return b;
}

TEST_F(QtViewerTest, ALargePictureScrollsInStepsOfFourAndASmallOneDoesNot) {
  TempDir dir;
  const std::string big = run.Dos.ToDosPath(dir.Write("BIG.BMP", BandsBmp(1500, 1100)));
  BitmapViewerWindow* w = ViewOf<BitmapViewerWindow>(ShowBitmapFile(host, big));
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  // Holds only while the picture with its frame is at least as large as the screen, so the test
  // needs a screen of at most 1524 x 1140.
  EXPECT_EQ(w->size(), Desktop() - QSize(24, 40));
  const QSize client = w->viewport()->size();
  // The division rounds up so that the last columns can be reached: with a client width of 761,
  // 739 pixels are hidden and the maximum is 185 steps, or 740 pixels.
  EXPECT_EQ(w->horizontalScrollBar()->maximum(), (1500 - client.width() + 3) / 4);
  EXPECT_EQ(w->verticalScrollBar()->maximum(), (1100 - client.height() + 3) / 4);
  ASSERT_TRUE(w->horizontalScrollBar()->isVisible());
  // One step is four pixels, so 40 and 25 become the offset (160, 100). setValue clamps to the
  // maximum, so the client area must leave at least that much hidden.
  w->horizontalScrollBar()->setValue(40);
  w->verticalScrollBar()->setValue(25);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->ScrollOffset(), QPoint(160, 100));
  ExpectPixelsMatch(*w, *w->Presenter()->Picture(), QPoint(160, 100));
  SaveScreen(w, "bmp-viewer-large-scrolled");

  // The minimized picture: the whole picture stretched into 64 x 64, made once.
  w->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->Presenter()->IconImageValid());
  EXPECT_EQ(w->IconImage().size(), QSize(64, 64));
  EXPECT_FALSE(w->windowIcon().isNull());

  const std::string small = run.Dos.ToDosPath(dir.Write("SMALL.BMP", BandsBmp(100, 50)));
  BitmapViewerWindow* s = ViewOf<BitmapViewerWindow>(ShowBitmapFile(host, small));
  ASSERT_NE(s, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(s->size(), QSize(100, 50));  // no margin around a picture that fits
  // A viewport as large as the window shows that no scroll bar takes space from the picture.
  EXPECT_EQ(s->viewport()->size(), QSize(100, 50));
  EXPECT_EQ(s->pos(), QPoint(0, 0));
  EXPECT_EQ(s->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(s->verticalScrollBar()->maximum(), 0);
  ExpectPixelsMatch(*s, *s->Presenter()->Picture());
}

// The viewer has no menu: Esc and Ctrl+W close it as its close box does.
TEST_F(QtViewerTest, EscAndCtrlWCloseTheViewer) {
  TempDir dir;
  const std::string path = run.Dos.ToDosPath(dir.Write("SMALL.BMP", BandsBmp(100, 50)));
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                           {Qt::Key_W, Qt::ControlModifier}};
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
    QPointer<BitmapViewerWindow> w = ViewOf<BitmapViewerWindow>(ShowBitmapFile(host, path));
    ASSERT_NE(w, nullptr);
    // The frame's corner is the corner of the screen's free area.
    EXPECT_EQ(w->frameGeometry().topLeft(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    QTest::keyClick(w.data(), Qt::Key_Right);  // other keys leave it open
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w.data(), key, modifiers);
    // Closing only posts the deletion. Delivering it here lets the next check prove that the
    // window is destroyed, not merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
  }
}

TEST_F(QtViewerTest, ThePalettePictureOnScreen) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared samples (../shared/testdata) are not in this clone";
  BitmapViewerWindow* w = ViewOf<BitmapViewerWindow>(ShowBitmapFile(host, run.Dos.ToDosPath(root / "bmpsuite" / "g" / "pal8.bmp")));
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  // The image must keep its palette; a conversion to true colour would still pass the pixel
  // comparisons of the suite test.
  EXPECT_EQ(w->Image().format(), QImage::Format_Indexed8);
  EXPECT_EQ(w->Image().colorCount(), 256);
  SaveScreen(w, "bmp-viewer-palette");
}

TEST_F(QtViewerTest, TheGifIsGoneAlsoWhenTheProgramQuitsWhilePictconvRuns) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared samples (../shared/testdata) are not in this clone";
  runner.quit = true;
  bool sawFile = false;
  runner.whileRunning = [&](QProcess& p) {
    // Waiting for the child to end ensures that its output has been written before the files are
    // counted.
    p.waitForFinished();
    sawFile = TempFiles() == 1;
  };
  EXPECT_EQ(ViewGifInternally(host, run.Dos.ToDosPath(root / "gif-generated" / "interlaced_101x37.gif")),
            GifViewResult::Quit);
  // Without this check, the count of zero below would also hold if no temporary file had ever
  // existed.
  EXPECT_TRUE(sawFile);
  EXPECT_EQ(TempFiles(), 0u);
}

}  // namespace
}  // namespace quarnex::test
