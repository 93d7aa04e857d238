// The file actions with their real windows (run under Xvfb when it is
// installed): a HyperSearch for cats or dogs, View on PUSS.GIF through our
// pictconv into the bitmap viewer with no BMP left behind, the contents of
// PETS.ZIP with its hits marked, a text member read in the text reader
// after a threaded UNZIP, and ARCINFO. Screenshots go to e2e-screens/.
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QPointer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "actions/action_doubles.hpp"
#include "actions/action_table.hpp"
#include "actions/archive_dialogs.hpp"
#include "actions/qt/desktop_actions.hpp"
#include "actions/qt/process_runner.hpp"
#include "support/no_sound.hpp"
#include "hypersearch/query_evaluation.hpp"
#include "pictconv/gif_builder.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "viewers/qt/bitmap_viewer_window.hpp"
#include "viewers/qt/text_reader_window.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
namespace {

namespace fs = std::filesystem;

// The folder comes from the build through QUARNEX_SCREENS_DIR. create_directories accepts one that
// is already there, so each caller may ask without checking first.
fs::path ScreensDir() {
  const fs::path dir = QUARNEX_SCREENS_DIR;
  fs::create_directories(dir);
  return dir;
}

// Five rounds of event handling let the show, layout and paint events that earlier rounds queued
// take effect before the grab. ASSERT_TRUE leaves only this helper, so a failed save fails the
// test but the caller runs on.
void SaveScreen(QWidget* w, const std::string& name) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QString::fromStdString((ScreensDir() / (name + ".png")).string())));
}

// The title must match exactly and the window must be visible, so one that is closed but not yet
// deleted is passed over. Gives nullptr when none fits.
qt::TemplateWindow* TemplateTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* t = dynamic_cast<qt::TemplateWindow*>(w);
    if (t != nullptr && t->isVisible() && t->windowTitle() == title) return t;
  }
  return nullptr;
}

// Keeps the last visible match in Qt's list of top-level widgets. The callers have one window of
// type T open at a time, so the list's order does not matter to them.
template <class T>
T* NewestWindow() {
  T* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = dynamic_cast<T*>(w); t != nullptr && t->isVisible()) found = t;
  }
  return found;
}

class ArchiveWindowsE2e : public RefTreeDisc {
 protected:
  // The objects are built in the order they need each other: the main window, then the host that
  // holds it, then the actions that use the host. A skip returns before any of them exists, which
  // TearDown must bear.
  void SetUp() override {
    RefTreeDisc::SetUp();
    if (!HaveZip()) GTEST_SKIP() << "Info-ZIP zip is not installed";
    settings.DriveIndex = 1;
    // E: is the host folder work.path(), so this DOS path and the COPY folder created below are
    // the same place.
    settings.CopyPath.Assign("E:\\COPY\\");
    settings.TextReaderFont = DefaultTextReaderFont();
    settings.BrowseFont = DefaultBrowseFont();
    fs::create_directory(work.path() / "COPY");
    main_ = std::make_unique<QWidget>();
    main_->setWindowTitle("QuarnScout");
    main_->resize(300, 70);
    main_->show();
    qtUi_.SetMainWindow(main_.get());
    host_.reset(new ViewerHost{qtUi_, run, temp_, runner_, main_.get(), PICTCONV_EXE, sound_, std::nullopt});
    desktop_ = std::make_unique<DesktopActions>(qtUi_, run.Dos, settings, store, *host_, programs_);
  }
  // Windows go first, while the actions behind them still exist, and desktop_ goes before the base
  // class takes down the disc. After a skip desktop_ is empty and reset does nothing.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    // No event loop runs here, so deletions put off with deleteLater would stay pending; this
    // carries them out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    desktop_.reset();
    RefTreeDisc::TearDown();
  }

  // Puts a picture and an archive on the disc. The tests rely on the order of the AddFile calls:
  // PUSS.GIF is record 0 and PETS.ZIP is record 1.
  void BuildPets() {
    std::vector<std::uint8_t> pixels(64 * 48);
    // A diagonal ramp whose two parts each run from 0 to 15. The last pixel, i = 3071, gives 63 /
    // 4 + 47 / 3 = 15 + 15 = 30, so every index stays inside the palette of 32.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i % 64) / 4 + (i / 64) / 3);
    const std::string gif = SimpleGif(64, 48, pixels, RampPalette(32));
    // The first name is in mixed case on purpose of the data: the disc's member list and the
    // contents window both have it as CATS.TXT.
    const std::string zip = MakeZip({{"Cats.Txt", "Cats purr.\r\nThey sleep all day.\r\n"},
                                     {"DOGS.TXT", "Dogs bark.\r\n"},
                                     {"BIRDS.TXT", "Birds sing.\r\n"}});
    ASSERT_FALSE(zip.empty());
    DiscDescription d;
    const auto pics = d.AddDirectory("\\PICS\\");
    const auto arc = d.AddDirectory("\\ARC\\");
    d.AddMainCategory("Pets");
    d.AddSubCategory(pics, "Pictures");
    d.AddSubCategory(arc, "Archives");
    FileSpec& puss = d.AddFile(pics, "PUSS.GIF", static_cast<std::int32_t>(gif.size()), Stamp(1994, 2, 3, 4, 5, 6),
                               "A picture of cats");
    puss.Content = gif;
    FileSpec& pets = d.AddFile(arc, "PETS.ZIP", static_cast<std::int32_t>(zip.size()), Stamp(1994, 5, 6, 7, 8, 10),
                               "Texts about pets");
    pets.Content = zip;
    // The sizes are the byte counts of the texts zipped above, with CR and LF counted: 12 + 21 =
    // 33 for the cats, then 12 and 13. Change a text and these must follow.
    pets.Members = {Member("CATS.TXT", 33), Member("DOGS.TXT", 12), Member("BIRDS.TXT", 13)};
    Build(d);
    Open();
  }

  // Entry 0 of the returned list is a filler, so n hits give n + 1 entries and the first hit is at
  // index 1.
  std::vector<std::int32_t> HyperSearch(std::string search) {
    HyperRefBuffer result{};
    const std::uint16_t n = RunHyperQuery(store, search, result).Count;
    std::vector<std::int32_t> hits{0};  // hit lists count from 1
    hits.insert(hits.end(), result.begin(), result.begin() + n);
    return hits;
  }

  FileRecord Rec(std::uint16_t n) {
    FileRecord r;
    store.ReadFileRecord(n, r);
    return r;
  }

  // Member order matters from here on: tempParent_ must exist before temp_ reads its path, and
  // qtUi_ and runner_ before programs_ takes them. Destruction runs backwards, so desktop_ goes
  // before host_, and host_ before main_.
  Settings& settings = run.Settings;
  qt::QtUi qtUi_;
  TempDir tempParent_;
  RunTempFolder temp_{tempParent_.path()};
  ProcessRunner runner_;
  ProgramRunner programs_{run.Dos, qtUi_, runner_, std::nullopt};
  std::unique_ptr<QWidget> main_;
  NoSound sound_;
  std::unique_ptr<ViewerHost> host_;
  std::unique_ptr<DesktopActions> desktop_;
};

TEST_F(ArchiveWindowsE2e, RoadOfOneRequest) {
  BuildPets();
  FileActions& actions = desktop_->actions;
  const std::vector<std::int32_t> hits = HyperSearch("cats or dogs");
  // Three entries mean the filler and at least two hits.
  ASSERT_GE(hits.size(), 3u);

  // View on PUSS.GIF: the picture through pictconv, no BMP left.
  EXPECT_EQ(ActionName(Rec(0).Name, true), "View");
  actions.PerformBrowseAction(BrowseOrigin{kMainWindow, hits}, 0, Rec(0));
  auto* viewer = NewestWindow<BitmapViewerWindow>();
  ASSERT_NE(viewer, nullptr);
  SaveScreen(viewer, "actions-puss-gif-viewer");
  EXPECT_TRUE(viewer->windowTitle().startsWith("BMP Viewer")) << viewer->windowTitle().toStdString();
  std::size_t leftovers = 0;
  // Counted while the viewer is still open, so the converted picture must be gone once it is
  // shown, not just when the window closes.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(*temp_.Folder())) ++leftovers;
  EXPECT_EQ(leftovers, 0u);
  viewer->close();

  // PETS.ZIP: the contents with the hits marked.
  actions.PerformBrowseAction(BrowseOrigin{kMainWindow, hits}, 1, Rec(1));
  auto* contents = TemplateTitled("Archive Contents: PETS.ZIP");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->windowTitle(), "Archive Contents: PETS.ZIP");
  auto* list = qobject_cast<QListWidget*>(contents->Control(kArchiveList));
  auto* act = qobject_cast<QPushButton*>(contents->Control(kArchiveAct));
  ASSERT_TRUE(list && act);
  // Row 0 is the heading line, which is no member, so the button offers nothing to do.
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(act->text(), "<None>");
  EXPECT_EQ(list->item(0)->text(), " H File Name     Orig  Size  Modification Date");
  // Members start at row 2, so the third one, BIRDS.TXT, is at row 4. The star marks a hit; the
  // query names cats and dogs, so the birds have none.
  EXPECT_EQ(list->item(2)->text(), " * CATS.TXT              33  01/15/93 12:05:30");
  EXPECT_EQ(list->item(4)->text(), "   BIRDS.TXT             13  01/15/93 12:05:30");
  EXPECT_EQ(list->font(), ListFont(settings.BrowseFont));
  // QFontInfo tells which font Qt really found, not the one asked for. The columns are lined up
  // with spaces and need a fixed pitch.
  EXPECT_TRUE(QFontInfo(list->font()).fixedPitch());
  list->setCurrentRow(2);
  EXPECT_EQ(act->text(), "Read");
  SaveScreen(contents, "actions-rwzipview-hits");

  // Reading CATS.TXT: UNZIP on its thread, then the text reader.
  QTest::mouseClick(act, Qt::LeftButton);
  // The reader must be open as soon as the click returns, so the wait for UNZIP takes place inside
  // the click.
  auto* reader = NewestWindow<TextReaderWindow>();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->windowTitle(), "CATS.TXT");
  auto* editor = reader->findChild<QPlainTextEdit*>();
  ASSERT_NE(editor, nullptr);
  // The member's CR LF pairs come back as single line feeds, as toPlainText separates lines.
  EXPECT_EQ(editor->toPlainText(), "Cats purr.\nThey sleep all day.\n");
  SaveScreen(reader, "actions-text-reader-member");
  EXPECT_FALSE(fs::exists(work.path() / "COPY" / "0ZIPTEMP"));

  // ARCINFO of the archive.
  actions.ShowArchiveInfo(kMainWindow, 1);
  auto* info = TemplateTitled("Archive Information");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->windowTitle(), "Archive Information");
  // Three members with 33 + 12 + 13 = 58 bytes.
  EXPECT_EQ(info->Text(kInfoMembers), "3/58");
  EXPECT_EQ(info->Text(kInfoName), "PETS.ZIP");
  SaveScreen(info, "actions-arcinfo");
  // The contents window still works and two infos may be open at once.
  actions.ShowArchiveInfo(kMainWindow, 0);
  EXPECT_EQ(actions.OpenInfos().size(), 2u);
  EXPECT_EQ(actions.OpenContents().size(), 1u);
}

TEST_F(ArchiveWindowsE2e, WindowsKeepWorkingWhileUnzipRuns) {
  BuildPets();
  ThreadedUnzip unzip;
  bool ticked = false;
  // A zero timer fires only when events are handled. Nothing else does so before the check, so
  // ticked shows that Run kept the event loop going while it waited.
  QTimer::singleShot(0, [&] { ticked = true; });
  // The member is asked for in lower case but lands as DOGS.TXT: the match ignores case and the
  // file keeps the archive's spelling.
  UnzipRequest r{disc.path() / "ARC" / "PETS.ZIP", {"dogs.txt"}, work.path() / "COPY", {}, nullptr};
  const UnzipResult result = unzip.Run(r);
  EXPECT_EQ(result.outcome, UnzipOutcome::Extracted);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(ReadHostFile(work.path() / "COPY" / "DOGS.TXT"), "Dogs bark.\r\n");
}

// An 8 x 2 picture of one bit per pixel: the smallest BMP the viewer shows.
std::string TinyBmp() {
  // File header 14, info header 40, two colours of 4 bytes and two rows, 70 bytes in all. A row of
  // 8 pixels needs one byte but is padded to 4.
  std::string b(14 + 40 + 8 + 8, '\0');
  // Writes the low n bytes of v, lowest first as BMP wants: 70 in four bytes becomes 46 00 00 00
  // in hex.
  auto put = [&b](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  // The pixels start at 62, after both headers and the colours.
  put(10, 14 + 40 + 8, 4);
  put(14, 40, 4);
  put(18, 8, 4);
  put(22, 2, 4);
  put(26, 1, 2);
  put(28, 1, 2);
  // Colour 0, at 54, stays zero and so is black.
  put(58, 0x00FFFFFF, 4);  // colour 1 white
  // Alternating bits, shifted by one in the other row at 66, make a checkerboard. BMP stores the
  // bottom row first.
  b[62] = static_cast<char>(0xAA);
  b[66] = 0x55;
  return b;
}

// The viewers' windows are the seam's: a message box they show finds them
// as its owner, and they go when the main window goes.
TEST_F(ArchiveWindowsE2e, ViewerWindowsAreKnownToTheSeamAndCloseWithTheMainWindow) {
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // the viewer opens it.
  std::ofstream(work.path() / "TINY.BMP", std::ios::binary) << TinyBmp();
  std::ofstream(work.path() / "NOTE.TXT", std::ios::binary) << "A note.\r\n";
  desktop_->viewers.ViewBmp("E:\\TINY.BMP");
  // QPointer turns null when its window is deleted, which the checks after closing depend on; a
  // plain pointer would dangle.
  QPointer<BitmapViewerWindow> viewer = NewestWindow<BitmapViewerWindow>();
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(viewer->Presenter()->Picture(), nullptr);
  desktop_->viewers.OpenTextReader("E:\\NOTE.TXT");
  QPointer<TextReaderWindow> reader = NewestWindow<TextReaderWindow>();
  ASSERT_NE(reader, nullptr);
  const WindowId viewerId = viewer->Id();
  EXPECT_EQ(viewer->Presenter()->Self(), viewerId);
  const WindowId readerId = reader->Id();
  EXPECT_EQ(reader->Presenter()->Self(), readerId);
  EXPECT_NE(viewerId, readerId);
  EXPECT_EQ(qtUi_.WidgetOf(viewerId), viewer.data());
  EXPECT_EQ(qtUi_.WidgetOf(readerId), reader.data());

  qtUi_.CloseAllWindows();
  // Carries out deletions the closing windows may have put off, before the pointers are tested.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(viewer.isNull());
  EXPECT_TRUE(reader.isNull());
  // An id whose window has gone leads to the main window, so a late message box still has an
  // owner.
  EXPECT_EQ(qtUi_.WidgetOf(viewerId), main_.get());
  EXPECT_TRUE(main_->isVisible());
}

}  // namespace
}  // namespace quarnex::test

// The tests need their own main because a QApplication must exist before the first widget is made.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
