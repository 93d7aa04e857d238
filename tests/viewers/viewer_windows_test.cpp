// The run's viewer windows: each presenter is kept while its window is open,
// a window that cannot show its kind closes at once, and what is open when
// the run ends is closed first.
#include <gtest/gtest.h>

#include <memory>

#include "settings/settings_font.hpp"
#include "support/scripted_ui.hpp"
#include "viewers/viewer_windows.hpp"

namespace quarnex::test {
namespace {

std::unique_ptr<TextReaderPresenter> Reader(UiSeam& ui, const std::string& path) {
  return std::make_unique<TextReaderPresenter>(ui, path, kOemCharSet);
}

TEST(ViewerWindows, PresentersLiveWhileTheirWindowsAreOpenAndCloseWithTheRun) {
  ScriptedUi ui;
  auto windows = std::make_unique<ViewerWindows>(ui);
  TextReaderPresenter* first = windows->OpenTextReader(Reader(ui, "C:\\A.TXT"));
  TextReaderPresenter* second = windows->OpenTextReader(Reader(ui, "C:\\B.TXT"), 3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(windows->OpenCount(), 2u);
  const auto readers = ui.OpenWindows(ResourceId::TextViewer);
  ASSERT_EQ(readers.size(), 2u);
  EXPECT_EQ(readers[0]->caption, "A.TXT");
  EXPECT_EQ(readers[1]->request.owner, 3);
  EXPECT_EQ(second->Self(), readers[1]->Id());

  // The person closes one; the presenter goes when the next window opens.
  readers[0]->Press(kIdCancel);
  EXPECT_EQ(windows->OpenCount(), 1u);
  ASSERT_NE(windows->OpenTextReader(Reader(ui, "C:\\C.TXT")), nullptr);
  EXPECT_EQ(windows->OpenCount(), 2u);

  // A seam whose window cannot show a picture: the viewer closes as it opens.
  EXPECT_EQ(windows->OpenBitmapViewer("BMP Viewer"), nullptr);
  EXPECT_EQ(windows->OpenCount(), 2u);

  windows.reset();
  EXPECT_TRUE(ui.OpenWindows(ResourceId::TextViewer).empty());
}

}  // namespace
}  // namespace quarnex::test
