// End to end under a real X server (Xvfb): the program's objects as quarnex
// builds them, on the demo disc and on a generated disc of 2100 files,
// driven by the person's clicks and keys in process. Every window and
// dialog is saved as a picture in $QUARNEX_E2E_SCREENS.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <set>
#include <sstream>

#include "browse/copy_files.hpp"
#include "browse/export_copy.hpp"
#include "browse/sort_and_mark.hpp"
#include "browse_run.hpp"
#include "browse/hyper_search_flow.hpp"
#include "shell/main_menu.hpp"
#include "common/dos_datetime.hpp"
#include "common/text.hpp"
#include "ui/qt/template_window.hpp"
#include "support/status_assert.hpp"
#include "support/temp_dir.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs that the export check looks for. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Tells a progress window from an input dialog of the same caption: "File Find" and "Hyper Search"
// each name both.
bool NoEditField(QWidget* w) { return w->findChild<QLineEdit*>() == nullptr; }

// Fixture for a walk through one disc. The helpers queue answers on script, a command then brings
// up the windows, and Shot records the pictures by name so that the end of Walk can check that
// none of the required ones is missing.
class BrowseEndToEnd : public ::testing::Test {
 protected:
  // A skip here also skips the test's body, so a run without the variable opens no window.
  void SetUp() override {
    const QByteArray dir = qgetenv("QUARNEX_E2E_SCREENS");
    if (dir.isEmpty()) GTEST_SKIP() << "runs under Xvfb from its own test (QUARNEX_E2E_SCREENS unset)";
    screens = fs::path(dir.toStdString());
    fs::create_directories(screens);
  }

  // Events are processed first so that pending layout and painting reach the picture. The set
  // keeps the name without the prefix; the prefix only keeps the files of the two discs apart.
  void Shot(QWidget* w, const std::string& name) {
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString((screens / (prefix + name + ".png")).string()))) << name;
    shots.insert(name);
  }
  // Spins the loop until cond holds (at most 20 s).
  static bool WaitFor(const std::function<bool()>& cond) {
    // 2000 rounds of 10 ms make the 20 s. qTest's wait runs the event loop, so the program goes on
    // working meanwhile, and the last call of cond decides the result.
    for (int i = 0; i < 2000 && !cond(); ++i) QTest::qWait(10);
    return cond();
  }
  // The ASSERTs leave only this helper, not the test that called it, so a missing control is
  // reported and the walk goes on.
  static void Click(QWidget* dialog, int control) {
    auto* t = dynamic_cast<qt::TemplateWindow*>(dialog);
    ASSERT_NE(t, nullptr);
    auto* b = qobject_cast<QAbstractButton*>(t->Control(control));
    ASSERT_NE(b, nullptr) << control;
    b->click();
  }
  // Gives an empty text when the window is no template window or the control is neither label nor
  // button, which then fails the caller's comparison.
  static QString TextOf(QWidget* dialog, int control) {
    auto* t = dynamic_cast<qt::TemplateWindow*>(dialog);
    if (t == nullptr) return {};
    if (auto* l = qobject_cast<QLabel*>(t->Control(control))) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(t->Control(control))) return b->text();
    return {};
  }
  // Runs a menu command of a browse window while the script answers its dialogs.
  void Command(qt::BrowseWindowView* view, int command) {
    // The answers must already be queued on script, because the dialogs they are for come up as a
    // result of this trigger.
    view->ActionOf(command)->trigger();
    // Waits for both: an empty script alone could leave a dialog still closing, and no modal
    // window alone could mean that the next one has not come up yet.
    EXPECT_TRUE(WaitFor([this] { return script->Done() && QApplication::activeModalWidget() == nullptr; }))
        << "command " << command << " left steps for " << (script->Done() ? "" : "a window");
    QTest::qWait(50);
  }
  // Queues the answer to a plain input dialog. The last argument takes only windows with an edit
  // field that are not template windows, so neither a progress window nor a template dialog of
  // that caption is answered here. The lambda copies text and shot because it runs after this
  // function has returned.
  void AnswerInput(const QString& caption, const QString& text, const std::string& shot) {
    script->Then(caption, [this, text, shot](QWidget* w) {
      w->findChild<QLineEdit*>()->setText(text);
      Shot(w, shot);
      Later([w] { qobject_cast<QDialog*>(w)->accept(); });
    }, false, [](QWidget* w) { return w->findChild<QLineEdit*>() != nullptr && dynamic_cast<qt::TemplateWindow*>(w) == nullptr; });
  }
  // Photographs a progress window without answering it. NoEditField keeps this step from being
  // used up by the input dialog that has the same caption.
  void ShotProgress(const QString& caption, const std::string& shot) {
    script->Then(caption, [this, shot](QWidget* w) { Shot(w, shot); }, true, NoEditField);
  }
  // index0 counts from 0 like the model's rows, while the presenter's list counts its lines from
  // 1. The events are processed so that the selection has taken effect before the caller goes on.
  void SelectLine(qt::BrowseWindowView* view, int index0) {
    view->ListView()->setCurrentIndex(view->Model()->index(index0));
    QApplication::processEvents();
  }
  // Record numbers in the order of the listing, which the sort check depends on. Lines that are
  // not file lines are left out.
  std::vector<std::uint16_t> Files(BrowseWindow& w) {
    std::vector<std::uint16_t> files;
    for (int i = 1; i <= w.List().LineCount(); ++i) {
      if (w.List().IsFileLine(i)) files.push_back(w.List().RecNo(i));
    }
    return files;
  }
  int FileLineOf(BrowseWindow& w, int nth) {
    int seen = 0;
    for (int i = 1; i <= w.List().LineCount(); ++i) {
      if (w.List().IsFileLine(i) && seen++ == nth) return i - 1;
    }
    return -1;
  }

  // The whole walk through one disc.
  void Walk(const fs::path& disc, const std::string& hyperWord, const std::string& descText, bool overflow) {
    TempDir home;
    TempDir out;
    BrowseRun r(home.path() / "home", disc);
    script = std::make_unique<WindowScript>();
    // Queued before Start, since the loading window appears and goes while Start brings up the
    // first browse window.
    ShotProgress("StandBy", "standby-loading");
    r.frame->Start();
    ASSERT_TRUE(WaitFor([&] { return r.Views().size() == 1; })) << "no browse window";
    qt::BrowseWindowView* view = r.Views()[0];
    BrowseWindow& w = view->Presenter();
    QTest::qWait(200);
    CatalogStore& store = r.run.Store();
    ASSERT_EQ(r.picks.size(), 1U);
    // Nothing has been put in pickAnswers yet, and the window then opens on the largest directory.
    EXPECT_EQ(w.State().CurrentDir, r.LargestDirectory());
    EXPECT_EQ(view->windowTitle().toStdString(), "Browse: " + store.Categories().CategoryLabel(w.State().CurrentDir));
    ASSERT_GT(w.List().LineCount(), 0);
    // The wrap width follows the viewport and the font's average character width.
    const int chars = w.List().Control().ClientWidth() / w.List().Control().AverageCharWidth() - 2;
    // With a list 640 pixels wide and characters of 8, chars is 80 - 2 = 78 and the descriptions
    // wrap at 75.
    EXPECT_EQ(w.List().DescWidth(), chars - 3);
    EXPECT_EQ(view->Model()->rowCount(), w.List().LineCount());
    Shot(r.window.get(), "main-window");
    Shot(view, "browse-window");

    // Sort by size, descending.
    script->Then("Set Sort Options", [this](QWidget* d) {
      Click(d, kSortFileSize);
      Click(d, kSortDescendingButton);
      Shot(d, "rwsetsort");
      // The OK click is handed to Later, after the picture, instead of being made inside the step.
      Later([d] { Click(d, kSortOk); });
    });
    Command(view, kCmdSort);
    EXPECT_EQ(w.State().SortMethod, 2);
    EXPECT_FALSE(w.State().SortAscending);
    const std::vector<std::uint16_t> bySize = Files(w);
    // Compares neighbours only, which is enough for the whole order. Equal sizes are allowed, and
    // a listing of one file passes without a comparison.
    for (std::size_t i = 1; i < bySize.size(); ++i) {
      FileRecord a, b;
      store.ReadFileRecord(bySize[i - 1], a);
      store.ReadFileRecord(bySize[i], b);
      EXPECT_GE(a.Size, b.Size) << i;
    }

    // Mark two files with the Mark button.
    for (const int nth : {0, 1}) {
      // The Mark button works on the current line, so the line is selected first. Its row is
      // looked up again for each file.
      SelectLine(view, FileLineOf(w, nth));
      view->Button(kMarkButton)->click();
    }
    EXPECT_EQ(MarkedFiles(w.List()).RecNos.size(), 2U);
    EXPECT_TRUE(view->Model()->Lines()[0].startsWith('*'));
    Shot(view, "browse-marked");

    // A second window keeps its own order and marks.
    r.frame->OnCommand(kCmdAddBrowseWindow);
    ASSERT_TRUE(WaitFor([&] { return r.Views().size() == 2; }));
    qt::BrowseWindowView* second = r.Views()[1];
    QTest::qWait(100);
    // The new window starts from the settings' default sort, so the order chosen in the first
    // window has to have stayed in that window's own state.
    EXPECT_EQ(second->Presenter().State().SortMethod, r.Settings().DefaultSort);
    EXPECT_TRUE(MarkedFiles(second->Presenter().List()).RecNos.empty());
    EXPECT_EQ(MarkedFiles(w.List()).RecNos.size(), 2U);
    Shot(second, "second-browse-window");
    second->close();
    QTest::qWait(50);

    // Export: the file ends with the two marked lines.
    const fs::path exportFile = out.path() / "EXPORT.LST";
    script->Then("Save As", [this, exportFile](QWidget* d) {
      auto* fd = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(fd, nullptr);
      fd->selectFile(QString::fromStdString(exportFile.string()));
      Shot(d, "save-as");
      // QFileDialog declares accept as protected, so it is called by name through the meta-object
      // system.
      Later([fd] { QMetaObject::invokeMethod(fd, "accept"); });
    });
    script->Then("Export Completed", [this](QWidget* d) {
      Shot(d, "export-completed");
      Later([d] { qobject_cast<QDialog*>(d)->accept(); });
    });
    Command(view, kCmdExport);
    const std::string exported = ReadAll(exportFile);
    // Must come first and be fatal: the subtraction below would wrap around on a file shorter than
    // two bytes.
    ASSERT_GE(exported.size(), 4U);
    EXPECT_EQ(exported.substr(exported.size() - 2), "\r\n");
    std::vector<std::string> lines;
    // Takes the text up to the next CR LF and steps over its two bytes, so "*A\r\n*B\r\n" gives
    // "*A" and "*B".
    for (std::size_t at = 0; at < exported.size();) {
      const std::size_t end = exported.find("\r\n", at);
      lines.push_back(exported.substr(at, end - at));
      at = end + 2;
    }
    // Two lines for two marks: the unmarked files of the directory stay out of the export.
    ASSERT_EQ(lines.size(), 2U);
    for (const auto& l : lines) EXPECT_EQ(l[0], '*');

    // Copy the marked files into a folder of our own.
    const fs::path copyDir = out.path() / "copies";
    fs::create_directories(copyDir);
    // The settings hold a DOS path, so the host folder is translated, and the closing backslash
    // lets a file name be appended directly.
    r.Settings().CopyPath.Assign(r.Dos().ToDosPath(copyDir) + "\\");
    // Taken before the copy, because the copy clears the marks, as checked after it.
    const std::vector<std::int32_t> marked = MarkedFiles(w.List()).RecNos;
    script->Then("Confirm Copy", [this](QWidget* d) {
      EXPECT_EQ(TextOf(d, kConfirmFileCountField), "2");
      Shot(d, "copyok");
      Later([d] { Click(d, kConfirmCopyOk); });
    });
    // A copy this short shows its window only without the usual delay.
    r.ui.SetProgressShowDelay(0);
    ShotProgress("Copying Files", "docopy");
    view->Button(kCopyButton)->click();
    EXPECT_TRUE(WaitFor([this] { return script->Done(); }));
    for (const std::int32_t recNo : marked) {
      FileRecord rec;
      store.ReadFileRecord(recNo, rec);
      // Finds the original the way the program names it: the DOS path is built from the record's
      // directory, the drive letter and the name, then resolved to a file on the host. The two
      // files are compared byte for byte.
      const auto source = r.Dos().ResolveExisting(CopySourceDirectory(store.Directory(rec.DirNo).Path,
                                                                     DriveLetterOf(r.Settings().DriveIndex)) +
                                                rec.Name);
      ASSERT_TRUE(source.has_value()) << rec.Name;
      EXPECT_EQ(ReadAll(copyDir / rec.Name), ReadAll(*source)) << rec.Name;
    }
    EXPECT_TRUE(MarkedFiles(w.List()).RecNos.empty());

    // File Find *.GIF over the whole disc.
    AnswerInput("File Find", "*.GIF", "filefind-input");
    ShotProgress("File Find", "filefind-progress");
    Command(view, kCmdFileFind);
    // File Find uses the same "Desc-Search" caption as the description search, with the pattern in
    // place of the text.
    EXPECT_EQ(view->windowTitle(), "Browse: Desc-Search \"*.GIF\"");
    ASSERT_GT(w.List().LineCount(), 0);
    for (const std::uint16_t f : Files(w)) {
      FileRecord rec;
      store.ReadFileRecord(f, rec);
      EXPECT_TRUE(rec.Name.ends_with(".GIF")) << rec.Name;
    }
    // The listing now holds GIF files only, so the action reads "View", not the "ZipView" of an
    // archive.
    EXPECT_EQ(view->Button(kActionButton)->text(), "View");
    Shot(view, "browse-filefind");

    // Description Search.
    AnswerInput("Search File Descriptions", QString::fromStdString(descText), "descsrch-input");
    ShotProgress("Description Search", "descsrch-progress");
    Command(view, kCmdDescriptionSearch);
    // The caption shows the text in capitals: a search for "game" reads "GAME".
    EXPECT_EQ(view->windowTitle().toStdString(), "Browse: Desc-Search \"" + UpperCase(descText) + "\"");
    EXPECT_GT(w.List().LineCount(), 0);
    Shot(view, "browse-descsearch");

    // HyperSearch: Help shows topic 8 and the dialog stays; then First-50, then All.
    std::size_t firstFifty = 0;
    // The same word is searched twice so that the two choices can be compared. Without an overflow
    // no choice is asked for, and the second round just repeats the search.
    for (const int choice : {kOverflowFirst50, kOverflowAll}) {
      // The step may refer to locals because Command waits for the script before this round of the
      // loop ends.
      script->Then("Hyper Search", [&, choice](QWidget* d) {
        auto* t = dynamic_cast<qt::TemplateWindow*>(d);
        ASSERT_NE(t, nullptr);
        if (choice == kOverflowFirst50) {
          qobject_cast<QAbstractButton*>(t->Control(kHypSrchHelp))->click();
          EXPECT_EQ(r.HelpPage(), BrowseRun::TopicPage(8));
          EXPECT_TRUE(d->isVisible());
        }
        qobject_cast<QLineEdit*>(t->Control(kHypSrchEdit))->setText(QString::fromStdString(hyperWord));
        Shot(d, "hypsrch");
        Later([d] { Click(d, kHypSrchOk); });
      }, false, [](QWidget* d) { return !NoEditField(d); });
      if (overflow) {
        script->Then("Search Overflow", [&, choice](QWidget* d) {
          // This button's text carries more than its fixed start, so only "All-" is compared.
          EXPECT_TRUE(TextOf(d, kOverflowAll).startsWith("All-"));
          Shot(d, "srchovr");
          Later([d, choice] { Click(d, choice); });
        });
      }
      ShotProgress("Hyper Search", "hypload");
      ShotProgress("Prescan", "hprescan");
      Command(view, kCmdHyperSearch);
      EXPECT_EQ(view->windowTitle().toStdString(), "Hyper Search: " + UpperCase(hyperWord));
      EXPECT_GT(w.List().LineCount(), 0);
      if (choice == kOverflowFirst50) {
        // Kept for the second round, where All must list more files than First-50 did.
        firstFifty = Files(w).size();
        EXPECT_LE(w.List().HyperHitCount(), overflow ? 50 : 2048);
        Shot(view, "browse-hypersearch");
      } else if (overflow) {
        EXPECT_GT(w.List().HyperHitCount(), 50);
        EXPECT_GT(Files(w).size(), firstFifty);
      }
    }

    // Chdir to the directory of the first archive with a virus report; its virus window.
    std::string reportName;
    std::int32_t reportFile = -1;
    for (std::int32_t f = 0; f < store.FileRecordCount() && reportFile < 0; ++f) {
      FileRecord rec;
      store.ReadFileRecord(f, rec);
      // RefNo 0 means that the file has no reference record, so nothing may be read for it.
      if (rec.RefNo == 0 || !IsListable(rec)) continue;
      RefRecord ref;
      store.ReadRefRecord(rec.RefNo, ref);
      // The record must point back to this file and have a report with both a length and a place.
      // The loop condition then stops at the first such file, so only one answer is queued.
      if (ref.FileNo == f && ref.ReportLen > 0 && ref.ReportOfs != 0) {
        reportFile = f;
        reportName = ref.Name;
        // Answers the directory pick that the Chdir button asks for below, so it has to be queued
        // before that click.
        r.pickAnswers.push_back(static_cast<std::int16_t>(rec.DirNo));
      }
    }
    ASSERT_GE(reportFile, 0) << "no archive with a virus report on the disc";
    view->Button(kChdirButton)->click();
    QTest::qWait(50);
    // A row counted from 0 for SelectLine, hence i - 1 again; the search stops at the file's first
    // line.
    int withReport = -1;
    for (int i = 1; i <= w.List().LineCount() && withReport < 0; ++i) {
      if (w.List().RecNo(i) == reportFile) withReport = i - 1;
    }
    ASSERT_GE(withReport, 0) << "no archive with a virus report in the directory";
    SelectLine(view, withReport);
    // Triggered directly instead of through Command, because no script step answers this window:
    // the test finds it by its title among the visible top-level widgets.
    view->ActionOf(kCmdVirusScan)->trigger();
    const QString virusTitle = QString::fromStdString("Virus Information: " + reportName);
    QWidget* virus = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t->isVisible() && t->windowTitle() == virusTitle) virus = t;
      }
      return virus != nullptr;
    }));
    auto* report = qobject_cast<QListWidget*>(dynamic_cast<qt::TemplateWindow*>(virus)->Control(230));
    ASSERT_NE(report, nullptr);
    EXPECT_GE(report->count(), 3);
    EXPECT_EQ(virus->pos(), QPoint(100, 100));
    Shot(virus, "virus-information");
    Click(virus, 231);
    QTest::qWait(50);

    // The help mode's message.
    SelectLine(view, withReport);
    // Shift+F1 switches the help mode on. The next button click shows that button's topic instead
    // of acting, and switches the mode off again.
    QTest::keyClick(view->ListView(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(w.HelpMode());
    // The action button reads "ZipView" on an archive: its topic, and no action.
    EXPECT_EQ(view->Button(kActionButton)->text(), "ZipView");
    view->Button(kActionButton)->click();
    EXPECT_FALSE(w.HelpMode());
    EXPECT_EQ(r.HelpPage(), BrowseRun::TopicPage(19));

    // The pictures a walk must have taken on either disc. The overflow dialog is not among them,
    // since the demo disc's walk expects none, and neither are the progress windows.
    const std::set<std::string> expected = {"main-window", "browse-window", "rwsetsort", "browse-marked",
                                            "second-browse-window", "save-as", "export-completed", "copyok",
                                            "filefind-input", "descsrch-input", "hypsrch", "virus-information"};
    for (const auto& name : expected) EXPECT_TRUE(shots.count(name)) << name;
    for (const QString& title : script->unexpected) ADD_FAILURE() << "unexpected window " << title.toStdString();
    view->close();
  }

  fs::path screens;
  std::string prefix;
  // Names without prefix. GoogleTest makes a new fixture object for each test, so one disc's
  // pictures cannot stand in for the other's.
  std::set<std::string> shots;
  // Made anew by Walk before the program starts. The helpers use it unchecked, so none of them may
  // queue a step earlier.
  std::unique_ptr<WindowScript> script;
};

TEST_F(BrowseEndToEnd, DemoDisc) {
  const QByteArray demo = qgetenv("QUARNEX_E2E_DEMO_DISC");
  // A folder without 00INDEX counts as no demo disc and skips the test instead of failing it.
  if (demo.isEmpty() || !fs::exists(fs::path(demo.toStdString()) / "00INDEX")) GTEST_SKIP() << "no demo disc";
  prefix = "demo-";
  Walk(fs::path(demo.toStdString()), "GAMES", "game", false);
}

TEST_F(BrowseEndToEnd, GeneratedDiscOf2100Files) {
  TempDir discDir;
  DiscDescription d;
  const auto big = d.AddDirectory("\\SHARE\\BIG\\");
  const auto small = d.AddDirectory("\\SHARE\\SMALL\\");
  for (int i = 0; i < 2100; ++i) {
    // Adding 10000 and dropping the first digit pads to four digits: 7 becomes 10007, then "0007".
    const std::string n = std::to_string(10000 + i).substr(1);
    // 53 files are pictures (0, 40, up to 2080) and 14 are archives (1, 151, up to 1951). The
    // archive numbers are odd and the picture numbers even, so no file is both.
    const bool gif = i % 40 == 0;
    const bool zip = i % 150 == 1;
    // For example, 151 gives ARC0151.ZIP with 9151 bytes and 3 gives DOC0003.TXT with 1111. The
    // day stays within 1 to 28, so it is valid in each month.
    FileSpec& f = d.AddFile(big, (gif ? "PIC" : zip ? "ARC" : "DOC") + n + (gif ? ".GIF" : zip ? ".ZIP" : ".TXT"),
                            zip ? 9000 + i : 1000 + (i * 37) % 5000, PackDosDateTime(DosDateTime{1994, 1 + i % 12, 1 + i % 28, 10, 0, 0}),
                            "Shareware item " + n);
    // Holds the words that the walk searches for, "Shareware" and "wraps", in each of the 2100
    // files, which is what brings up the overflow dialog. The bytes 82 and 8B are é and ï in code
    // page 437.
    f.LongDesc = "Shareware item " + n + " with a longer description that wraps over more than one line of the " +
                 "listing at the usual width, caf\x82 and na\x8Bve in the OEM set.";
    // The content is as long as the size in the record. The letter changes from file to file, so a
    // copy taken from a neighbouring file would show up in the comparison.
    f.Content = std::string(static_cast<std::size_t>(f.Size), static_cast<char>('A' + i % 26));
    // Only archives get a report; the walk fails if it finds none.
    if (zip) f.Report = "Scanned: no virus found\rAll members clean\r";
  }
  d.AddFile(small, "README.TXT", 10, 0, "Read me").Content = "0123456789";
  d.AddMainCategory("Collection");
  // This directory has 2100 files against one in the other, so it is the largest, on which the
  // first window opens.
  d.AddSubCategory(big, "Everything");
  d.AddSubCategory(small, "Small");
  BuiltIndex built;
  ASSERT_TRUE(test::Succeeded(WriteDisc(d, discDir.path(), &built)));
  prefix = "large-";
  Walk(discDir.path(), "SHAREWARE", "wraps", true);
}

}  // namespace
}  // namespace quarnex::test

// The QApplication has to exist before a test creates a widget, and it lives until the tests are
// done. Their result is the exit status.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
