// The bitmap viewer's presenter: window sizes, scroll ranges, captions, the
// three messages and their owners, the minimized picture.
#include <gtest/gtest.h>

#include "bmp_bytes.hpp"
#include "platform/drive_map.hpp"
#include "support/scripted_ui.hpp"
#include "support/temp_dir.hpp"
#include "viewer_fakes.hpp"
#include "viewers/bitmap_viewer.hpp"

namespace quarnex::test {
namespace {

// The tests find this id again in Self() and as the owner of the messages that belong to the
// viewer.
constexpr WindowId kViewer = 7;

// A viewer opened on a display of that size and colours, as the seam opens it.
struct Viewer {
  // The order of the members matters: the presenter is built on the ui and the view on the
  // presenter, and destruction runs the other way, so the view goes first.
  ScriptedUi ui;
  BitmapViewerPresenter presenter{ui, "BMP Viewer"};
  FakeBitmapView view{kViewer, presenter};
  explicit Viewer(PixelSize desktop = {800, 600}, std::int64_t colors = 1 << 24) {
    // The display is described before OnOpen, because the presenter may look at it from that call
    // on; a display of 2 colours, for example, ends with the inverted raster operation.
    view.desktop = desktop;
    view.colors = colors;
    presenter.OnOpen(view);
  }
};

class BitmapViewerTest : public ::testing::Test {
 protected:
  // The presenter takes DOS paths, so the host path of the new file is translated before it is
  // returned.
  std::string Write(const std::string& name, const std::string& bytes) { return dos.ToDosPath(dir.Write(name, bytes)); }
  // Reads the file as the viewer of a run with this DOS view and budget does.
  bool Load(Viewer& v, const std::string& path) { return v.presenter.LoadBitmapFile(dos, MemoryBudget{}, path); }
  DosSystem dos;
  TempDir dir;
};

TEST_F(BitmapViewerTest, ANewViewerIs128SquareAtTheCornerWithTheTitleAsCaption) {
  Viewer v;
  ASSERT_EQ(v.view.moves.size(), 1u);
  EXPECT_EQ(v.view.moves[0].x, 0);
  EXPECT_EQ(v.view.moves[0].width, 128);
  EXPECT_EQ(v.view.moves[0].height, 128);
  EXPECT_EQ(v.view.captions.back(), "BMP Viewer");
  EXPECT_EQ(v.view.ranges.back(), (ScrollRange{1, 200, 200}));
  EXPECT_EQ(v.presenter.Raster(), RasterOp::Copy);
  EXPECT_EQ(Viewer({800, 600}, 2).presenter.Raster(), RasterOp::InvertedCopy);
  EXPECT_EQ(v.presenter.Self(), kViewer);
  EXPECT_TRUE(v.view.open);
}

// A view that cannot show a picture closes as it opens; a viewer whose
// window has gone loads nothing and lets its picture go.
TEST_F(BitmapViewerTest, AWindowThatIsNoViewerClosesAndAClosedViewerLoadsNothing) {
  ScriptedUi ui;
  BitmapViewerPresenter plain(ui, "BMP Viewer");
  EXPECT_NE(ui.OpenWindow(WindowRequest{kBitmapViewerClass, kMainWindow, {}}, plain), kNoWindow);
  EXPECT_TRUE(plain.WindowClosed());
  EXPECT_FALSE(plain.LoadBitmapFile(dos, MemoryBudget{}, Write("PIC.BMP", MakeBmp(8, 8))));
  // The refusal is silent: the load returns false although the file is good, and the person sees
  // no message.
  EXPECT_TRUE(ui.messages.empty());

  Viewer v;
  ASSERT_TRUE(Load(v, Write("PIC.BMP", MakeBmp(8, 8))));
  ASSERT_NE(v.presenter.Picture(), nullptr);
  v.view.CloseFromOutside();
  EXPECT_TRUE(v.presenter.WindowClosed());
  EXPECT_EQ(v.presenter.Picture(), nullptr);
  // The presenter outlives its window here, so a late size event must find neither a view nor a
  // picture to draw.
  v.presenter.OnSize(true, {64, 64});
  EXPECT_EQ(v.view.iconImages, 0);
  EXPECT_FALSE(Load(v, Write("PIC.BMP", MakeBmp(8, 8))));
  // The one conversion is that of the load before the closing; the second load stopped before it
  // reached the view.
  EXPECT_EQ(v.view.converted, 1);
}

struct SizeCase {
  int width, height;
  int windowWidth, windowHeight;
};

TEST_F(BitmapViewerTest, TheWindowFitsThePictureUpToTheDesktop) {
  // The window is the picture plus 24 across and 40 down, each capped by the 800 x 600 desktop on
  // its own: 100 x 50 gives 124 x 90, while 790 x 20 would be 814 x 60 and becomes 800 x 60.
  const SizeCase cases[] = {{100, 50, 124, 90}, {1000, 700, 800, 600}, {790, 20, 800, 60}, {1, 1, 25, 41}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Viewer v;
    const std::string path = Write("PIC.BMP", MakeBmp(c.width, c.height));
    ASSERT_TRUE(Load(v, path));
    EXPECT_EQ(v.presenter.ImageWidth(), c.width);
    EXPECT_EQ(v.presenter.ImageHeight(), c.height);
    ASSERT_FALSE(v.view.moves.empty());
    EXPECT_EQ(v.view.moves.back().x, 0);
    EXPECT_EQ(v.view.moves.back().y, 0);
    EXPECT_EQ(v.view.moves.back().width, c.windowWidth);
    EXPECT_EQ(v.view.moves.back().height, c.windowHeight);
    EXPECT_EQ(v.view.captions.back(), "BMP Viewer: " + path);
    EXPECT_TRUE(v.ui.messages.empty());
    // The busy state has to end with the load; the refused files below check the same for the
    // failing ways out.
    EXPECT_FALSE(v.view.busy);
  }
}

TEST_F(BitmapViewerTest, ScrollRangesCountStepsOfFourOverWhatTheClientAreaLeavesOut) {
  Viewer v;
  // The fake's client area is set by hand, so the ranges follow from this size and not from the
  // window size the load asks for.
  v.view.client = {300, 200};
  ASSERT_TRUE(Load(v, Write("BIG.BMP", MakeBmp(1001, 700))));
  // 701 and 500 pixels hidden: 176 and 125 steps (the last step shows the last pixel).
  EXPECT_EQ(v.view.ranges.back(), (ScrollRange{4, 176, 125}));
  // The width now fits exactly and needs no steps; 700 - 100 = 600 hidden rows make 150 steps of
  // four.
  v.presenter.OnSize(false, {1001, 100});
  EXPECT_EQ(v.view.ranges.back(), (ScrollRange{4, 0, 150}));
  // An area larger than the picture must give 0, not a negative range.
  v.presenter.OnSize(false, {2000, 2000});
  EXPECT_EQ(v.view.ranges.back(), (ScrollRange{4, 0, 0}));
}

TEST_F(BitmapViewerTest, EachRefusedFileHasItsMessageOwnerAndWindow) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    std::string message;
    WindowId owner;
    // The two kinds of failure differ: a file that is no Windows 3.0 bitmap gets a message without
    // an owner and the window closes, while a file that cannot be opened or turned into a picture
    // is reported by the viewer, which stays open.
    bool closed;
  } cases[] = {
      {"missing", "", "Cannot open bitmap file", kViewer, false},
      {"os2", MakeBmp(10, 10, 12), "Not a Windows 3.0 bitmap file", kNoOwner, true},
      {"v4 header", MakeBmp(10, 10, 108), "Not a Windows 3.0 bitmap file", kNoOwner, true},
      {"24 bit", MakeBmp(10, 10, 40, 24), "Unable to create Windows 3.0 bitmap from file", kViewer, false},
      {"short", std::string("BM"), "Not a Windows 3.0 bitmap file", kNoOwner, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v;
    // For the case without bytes the path names a file that is never written, so opening it fails.
    const std::string path =
        c.bytes.empty() ? dos.ToDosPath(dir.path() / "NONE.BMP") : Write(std::string(c.name) + ".BMP", c.bytes);
    EXPECT_FALSE(Load(v, path));
    ASSERT_EQ(v.ui.messages.size(), 1u);
    EXPECT_EQ(v.ui.messages[0].text, c.message);
    EXPECT_EQ(v.ui.messages[0].caption, "BMP Viewer");
    EXPECT_EQ(v.ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(v.ui.messages[0].owner, c.owner);
    EXPECT_EQ(!v.view.open, c.closed);
    EXPECT_EQ(v.view.captions.back(), "BMP Viewer");  // the caption names no file
    EXPECT_EQ(v.presenter.Picture(), nullptr);
    EXPECT_FALSE(v.view.busy);
  }
}

TEST_F(BitmapViewerTest, ADisplayThatRefusesThePictureIsReportedAsUnableToCreate) {
  Viewer v;
  // The file itself is good; only the view's refusal makes this load fail, with the same text as
  // the 24-bit file above.
  v.view.refuseConversion = true;
  EXPECT_FALSE(Load(v, Write("PIC.BMP", MakeBmp(8, 8))));
  EXPECT_EQ(v.ui.MessageTexts(), std::vector<std::string>{"Unable to create Windows 3.0 bitmap from file"});
  EXPECT_EQ(v.presenter.Picture(), nullptr);
}

TEST_F(BitmapViewerTest, TheMinimizedPictureIsMadeOnceUntilTheNextLoad) {
  Viewer v;
  v.presenter.OnSize(true, {64, 64});
  EXPECT_EQ(v.view.iconImages, 0);  // nothing loaded yet
  ASSERT_TRUE(Load(v, Write("A.BMP", MakeBmp(40, 30))));
  EXPECT_FALSE(v.presenter.IconImageValid());
  v.presenter.OnSize(true, {64, 64});
  // Restoring the window must not discard the small picture, so the next minimizing reuses it and
  // the count stays at 1.
  v.presenter.OnSize(false, {100, 100});
  v.presenter.OnSize(true, {64, 64});
  EXPECT_EQ(v.view.iconImages, 1);
  EXPECT_TRUE(v.presenter.IconImageValid());
  ASSERT_TRUE(Load(v, Write("B.BMP", MakeBmp(20, 30))));
  // The load only marks the small picture as out of date; the new one is made at the next
  // minimizing, which brings the count to 2.
  EXPECT_FALSE(v.presenter.IconImageValid());
  v.presenter.OnSize(true, {64, 64});
  EXPECT_EQ(v.view.iconImages, 2);
}

}  // namespace
}  // namespace quarnex::test
