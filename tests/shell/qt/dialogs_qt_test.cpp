// PICKDIR, PREFS and FONTDLG from their templates on the offscreen platform,
// the standard font dialog, the LOGFONT/QFont mapping, and the option
// commands as the main window's menu reaches them. Each dialog is saved as
// a picture in e2e-screens/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QListView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QLayout>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "browse/pick_directory.hpp"
#include "options/font_dialog.hpp"
#include "options/preferences.hpp"
#include "resources/dialog_templates.hpp"
#include "shell/main_frame.hpp"
#include "shell/main_menu.hpp"
#include "options/qt/font_dialogs.hpp"
#include "ui/qt/logfont_qfont.hpp"
#include "ui/qt/ui_text.hpp"
#include "shell/qt/option_commands.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "settings/settings.hpp"
#include "shell/start_up.hpp"
#include "support/qt_wait.hpp"
#include "support/temp_dir.hpp"

namespace quarnex::test {
using namespace quarnex::qt;  // the Qt views under test
namespace {

namespace fs = std::filesystem;

// Runs `act` on the next modal widget other than `except`, from the event
// loop (the test fails when none comes).
void OnModal(std::function<void(QWidget*)> act, QWidget* except = nullptr) { OnNextModal(std::move(act), except); }

void Screenshot(QWidget* w, const std::string& name) {
  const fs::path dir = QUARNEX_SCREENS_DIR;
  fs::create_directories(dir);
  QApplication::processEvents();
  w->window()->grab().save(QString::fromStdString((dir / (name + ".png")).string()));
}

template <typename T>
T* ControlOf(QWidget* modal, int id) {
  auto* window = dynamic_cast<qt::TemplateWindow*>(modal);
  if (window == nullptr) return nullptr;
  return qobject_cast<T*>(window->Control(id));
}

void Click(QWidget* modal, int id) {
  auto* button = ControlOf<QAbstractButton>(modal, id);
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

// Every control of a template, by id: its class and text.
struct ControlSpec {
  int id;
  const char* className;
  const char* text;
};

void ExpectTemplate(const std::string& resource, const char* caption, const std::vector<ControlSpec>& controls) {
  SCOPED_TRACE(resource);
  auto content = qt::LoadTemplate(resource);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->windowTitle(), caption);
  for (const auto& c : controls) {
    QWidget* found = nullptr;
    for (QWidget* w : content->findChildren<QWidget*>()) {
      if (qt::ControlIdOf(w) == c.id) found = w;
    }
    ASSERT_NE(found, nullptr) << c.id;
    EXPECT_TRUE(found->inherits(c.className)) << c.id << " is " << found->metaObject()->className();
    if (auto* button = qobject_cast<QAbstractButton*>(found)) {
      EXPECT_EQ(button->text(), c.text) << c.id;
    }
    if (auto* label = qobject_cast<QLabel*>(found)) {
      EXPECT_EQ(label->text(), c.text) << c.id;
    }
  }
}

// The compiled-in templates are the .ui files of src/resources, each found by
// its name and built with its root named as in the file and every id an integer.
TEST(DialogTemplates, EveryTemplateFileIsCompiledInUnderItsName) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUARNEX_RESOURCES_DIR)) {
    if (entry.path().extension() == ".ui") files.insert(entry.path().stem().string());
  }
  std::set<std::string> compiled;
  for (const qt::DialogTemplate& t : qt::DialogTemplates()) compiled.insert(std::string(t.resource));
  EXPECT_EQ(compiled, files);
  EXPECT_EQ(compiled.size(), qt::DialogTemplates().size()) << "a name twice";

  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const qt::DialogTemplate* found = qt::FindDialogTemplate(name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->resource, name);
    QWidget owner;
    auto content = qt::LoadTemplate(name, &owner);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->parentWidget(), &owner);
    EXPECT_FALSE(content->windowTitle().isEmpty());
    for (QWidget* w : content->findChildren<QWidget*>()) {
      const QVariant id = w->property(qt::kControlIdProperty);
      if (!id.isValid()) continue;
      EXPECT_EQ(id.typeId(), QMetaType::Int) << w->objectName().toStdString();
      EXPECT_GE(qt::ControlIdOf(w), 0);
    }
  }
  EXPECT_EQ(qt::FindDialogTemplate("NOSUCHDIALOG"), nullptr);
  EXPECT_EQ(qt::LoadTemplate("NOSUCHDIALOG"), nullptr);
}

// Shown inside the template window, a template keeps the outer margins it
// was laid out with as a window of its own (as the designer's loader did),
// not the narrower ones a child widget gets from the style.
TEST(DialogTemplates, KeepTheirWindowMarginsInsideAnotherWindow) {
  int laidOut = 0;
  for (const qt::DialogTemplate& t : qt::DialogTemplates()) {
    SCOPED_TRACE(std::string(t.resource));
    auto content = t.build(nullptr);
    QLayout* layout = content->layout();
    if (layout == nullptr) continue;  // placed by coordinates
    ++laidOut;
    const int windowMargin = content->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, content.get());
    EXPECT_EQ(layout->contentsMargins().left(), windowMargin);
    QWidget outer;
    content->setParent(&outer);
    ASSERT_FALSE(content->isWindow());
    EXPECT_EQ(layout->contentsMargins().left(), windowMargin);
    EXPECT_GT(windowMargin, content->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, content.get()))
        << "the style gives a child the same margins: the test proves nothing";
    content.release();  // owned by outer now
  }
  EXPECT_GT(laidOut, 10);
}

TEST(DialogTemplates, CarryTheirIdsAndTexts) {
  ExpectTemplate("PICKDIR", "Pick Directory",
                 {{210, "QListWidget", ""}, {211, "QListWidget", ""}, {212, "QLabel", "Main Category"},
                  {213, "QLabel", "Sub Category"}, {214, "QPushButton", "Chdir"}, {215, "QPushButton", "Cancel"}});
  ExpectTemplate("PREFS", "Preferences",
                 {{351, "QRadioButton", "Alphabetical"}, {352, "QRadioButton", "File Size"},
                  {353, "QRadioButton", "File Date"}, {354, "QRadioButton", "Ascending"},
                  {355, "QRadioButton", "Descending"}, {356, "QCheckBox", "File Size"},
                  {357, "QCheckBox", "File Date"}, {358, "QCheckBox", "CD-ROM Path"}, {359, "QLineEdit", ""},
                  {360, "QPushButton", "Browse..."}, {341, "QPushButton", "OK"}, {342, "QPushButton", "Cancel"}});
  ExpectTemplate("FONTDLG", "Select Font",
                 {{501, "QListWidget", ""}, {502, "QListWidget", ""}, {1, "QPushButton", "Ok"},
                  {2, "QPushButton", "Cancel"}});

  auto prefs = qt::LoadTemplate("PREFS");
  // The frames the buttons stand in, and the field's label.
  QStringList titles;
  for (auto* box : prefs->findChildren<QGroupBox*>()) titles << box->title();
  EXPECT_EQ(titles, (QStringList{"Default Sort", "Sort Order", "Browse Options"}));
  bool labelled = false;
  for (auto* label : prefs->findChildren<QLabel*>()) labelled = labelled || label->text() == "Default Copy Path:";
  EXPECT_TRUE(labelled);
  // The field holds 127 characters: with the backslash that OK adds, the
  // path it tests is the path the settings keep.
  for (auto* edit : prefs->findChildren<QLineEdit*>()) {
    if (qt::ControlIdOf(edit) == kPrefsCopyPath) {
      EXPECT_EQ(edit->maxLength(), 127);
    }
  }
  // Chdir, OK and Ok answer Enter.
  for (const auto& [resource, id] : std::vector<std::pair<std::string, int>>{{"PICKDIR", 214}, {"PREFS", 341}, {"FONTDLG", 1}}) {
    auto content = qt::LoadTemplate(resource);
    for (auto* button : content->findChildren<QPushButton*>()) {
      EXPECT_EQ(button->isDefault(), qt::ControlIdOf(button) == id) << resource << " " << qt::ControlIdOf(button);
    }
  }
}

class DialogsQtTest : public ::testing::Test {
 protected:
  TempDir tmp_;
  DosSystem dos_;  // the DOS view of the test's run
};

TEST_F(DialogsQtTest, PickDirectoryFollowsTheListsAndChangesDirectory) {
  qt::QtUi ui;
  const CategoryTree tree =
      ParseGroupFile("GAMES\r\n  12 Arcade\r\n  14 Puzzles & <b>brain</b>\r\nUTILITIES\r\n 3 Disk tools\r\n"
                     "EMPTY CATEGORY\r\nTEXTS \x81" "ber\r\n 30 Docs\r\n")
          .Tree;
  bool seen = false;
  OnModal([&](QWidget* modal) {
    seen = true;
    EXPECT_EQ(modal->windowTitle(), "Pick Directory");
    auto* mains = ControlOf<QListWidget>(modal, kPickMainList);
    auto* subs = ControlOf<QListWidget>(modal, kPickSubList);
    ASSERT_NE(mains, nullptr);
    ASSERT_NE(subs, nullptr);
    ASSERT_EQ(mains->count(), 4);
    EXPECT_EQ(mains->item(3)->text(), QString::fromUtf8("TEXTS \u00fcber"));
    EXPECT_EQ(mains->currentRow(), 0);
    ASSERT_EQ(subs->count(), 2);
    EXPECT_EQ(subs->item(1)->text(), "Puzzles & <b>brain</b>");
    EXPECT_EQ(subs->currentRow(), 1);
    Screenshot(modal, "dialog-PICKDIR");
    // The person picks a main category without sub categories: nothing to change to.
    mains->setCurrentRow(2);
    EXPECT_EQ(subs->count(), 0);
    EXPECT_FALSE(ControlOf<QPushButton>(modal, kPickChdir)->isEnabled());
    mains->setCurrentRow(1);
    EXPECT_EQ(subs->count(), 1);
    EXPECT_EQ(subs->currentRow(), 0);
    EXPECT_TRUE(ControlOf<QPushButton>(modal, kPickChdir)->isEnabled());
    Click(modal, kPickChdir);
  });
  EXPECT_EQ(PickDirectory(ui, tree, kMainWindow, 14), 3);
  EXPECT_TRUE(seen);
}

TEST_F(DialogsQtTest, PreferencesRefusesAMissingPathAndStoresAGoodOne) {
  qt::QtUi ui;
  dos_.MapDrive('E', tmp_.path());
  fs::create_directories(tmp_.path() / "COPIES");
  Settings settings;
  settings.DefaultSort = 2;
  settings.SortAscending = 0;
  settings.BrowseColumns = kColumnDate;
  settings.CopyPath.Assign("E:\\");
  std::vector<QString> messages;
  OnModal([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Preferences");
    EXPECT_TRUE(ControlOf<QRadioButton>(modal, kPrefsSortSize)->isChecked());
    EXPECT_TRUE(ControlOf<QRadioButton>(modal, kPrefsDescending)->isChecked());
    EXPECT_FALSE(ControlOf<QAbstractButton>(modal, kPrefsShowSize)->isChecked());
    EXPECT_TRUE(ControlOf<QAbstractButton>(modal, kPrefsShowDate)->isChecked());
    auto* edit = ControlOf<QLineEdit>(modal, kPrefsCopyPath);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "E:\\");
    Screenshot(modal, "dialog-PREFS");
    // A longer text than the field holds is cut by the field itself.
    edit->setText(QString(200, 'x'));
    EXPECT_EQ(edit->text().size(), 127);
    edit->setText("E:\\MISSING");
    ControlOf<QAbstractButton>(modal, kPrefsSortName)->click();
    ControlOf<QAbstractButton>(modal, kPrefsShowPath)->click();
    OnModal([&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      messages.push_back(message->windowTitle() + "|" + message->text());
      Screenshot(box, "dialog-PREFS-missing-path");
      message->accept();
      // The dialog stayed: a good path now.
      QTimer::singleShot(0, modal, [modal] {
        EXPECT_TRUE(modal->isVisible());
        ControlOf<QLineEdit>(modal, kPrefsCopyPath)->setText("e:\\copies");
        Click(modal, kPrefsOk);
      });
    }, modal);
    Click(modal, kPrefsOk);
  });
  RunPreferences(settings, dos_, ui, kMainWindow);
  EXPECT_EQ(messages, (std::vector<QString>{"Error!|Specified copy path does not exist!"}));
  EXPECT_EQ(settings.CopyPath.Text(), "e:\\copies\\");
  EXPECT_EQ(settings.DefaultSort, 1);
  EXPECT_EQ(settings.SortAscending, 0);
  EXPECT_EQ(settings.BrowseColumns, kColumnDate | kColumnPath);
  EXPECT_FALSE(fs::exists(tmp_.path() / "COPIES" / "QRNSCOUT.TST"));
}

TEST_F(DialogsQtTest, FontDlgListsTheFontDatabase) {
  qt::QtUi ui;
  qt::QtFontSource source;
  FontTable table;
  table.Build(source);
  ASSERT_FALSE(table.Entries().empty()) << "no fonts on this system";
  LogFont target = DefaultTextReaderFont();
  QString chosenLine;
  OnModal([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Select Font");
    auto* faces = ControlOf<QListWidget>(modal, kFontFaceList);
    auto* sizes = ControlOf<QListWidget>(modal, kFontSizeList);
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(sizes, nullptr);
    ASSERT_GT(faces->count(), 0);
    EXPECT_EQ(faces->currentRow(), 0);
    EXPECT_GT(sizes->count(), 0);
    EXPECT_EQ(sizes->currentRow(), 0);
    // Every outline font offers 4 to 40.
    int scalable = -1;
    for (int i = 0; i < faces->count() && scalable < 0; ++i) {
      if (faces->item(i)->text().contains("[Scalable] ")) scalable = i;
    }
    ASSERT_GE(scalable, 0);
    faces->setCurrentRow(scalable);
    EXPECT_EQ(sizes->item(0)->text(), "4");
    EXPECT_EQ(sizes->item(sizes->count() - 1)->text(), "40");
    sizes->setCurrentRow(5);  // 14
    chosenLine = faces->item(scalable)->text();
    Screenshot(modal, "dialog-FONTDLG");
    Click(modal, kFontOk);
  });
  EXPECT_TRUE(RunFontDialog(ui, table, target, false, kMainWindow));
  EXPECT_EQ(target.Height, -14);
  EXPECT_EQ(target.Width, 0);
  EXPECT_TRUE(chosenLine.startsWith(QString::fromStdString(target.FaceNameText()) + " "));
  EXPECT_EQ(target.CharSet, kAnsiCharSet);
  EXPECT_EQ(qt::LogFontToQFont(target).family().toStdString(), target.FaceNameText());
}

TEST_F(DialogsQtTest, TheStandardFontDialogOffersFixedPitchFontsForBrowseLists) {
  for (const bool fixedOnly : {true, false}) {
    SCOPED_TRACE(fixedOnly);
    QFontDialog dialog;
    qt::QtStandardFontDialog::Prepare(dialog, DefaultBrowseFont(), fixedOnly);
    EXPECT_EQ(dialog.windowTitle(), "Font");
    EXPECT_EQ(dialog.testOption(QFontDialog::MonospacedFonts), fixedOnly);
    EXPECT_EQ(dialog.testOption(QFontDialog::ProportionalFonts), !fixedOnly);
    EXPECT_TRUE(dialog.testOption(QFontDialog::DontUseNativeDialog));
  }
  // Chosen and accepted: the LOGFONT of the chosen font, character set kept.
  qt::QtUi seam;
  qt::QtStandardFontDialog standard(seam);
  OnModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QFontDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(15);
    font.setUnderline(true);
    dialog->setCurrentFont(font);
    Screenshot(modal, "dialog-standard-font");
    dialog->accept();
  });
  const auto chosen = standard.ChooseFont(DefaultBrowseFont(), true, kMainWindow);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->CharSet, kOemCharSet);
  EXPECT_EQ(chosen->Underline, 1);
  EXPECT_EQ(chosen->PitchAndFamily & 0x03, kFixedPitch);
  EXPECT_EQ(chosen->Height, -static_cast<int>(std::lround(15 * qt::ScreenDpi() / 72.0)));
  // Cancelled: nothing.
  OnModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(standard.ChooseFont(DefaultBrowseFont(), true, kMainWindow).has_value());
}

TEST(LogFontMapping, ALogFontGoesToQtAndBackUnchanged) {
  LogFont custom;
  custom.Height = -17;
  custom.Width = 5;
  custom.Escapement = 900;
  custom.Orientation = 450;
  custom.Weight = 700;
  custom.Italic = 1;
  custom.Underline = 1;
  custom.StrikeOut = 1;
  custom.CharSet = kOemCharSet;
  custom.OutPrecision = 3;
  custom.ClipPrecision = 2;
  custom.Quality = 1;
  custom.PitchAndFamily = 0x22;
  custom.SetFaceName("DejaVu Serif");
  custom.FaceName[20] = 0x7A;  // bytes behind the terminator
  LogFont cell = DefaultTextReaderFont();
  cell.Height = 20;
  LogFont light = DefaultBrowseFont();
  light.Weight = 300;
  for (const LogFont& f : {DefaultBrowseFont(), DefaultTextReaderFont(), custom, cell, light}) {
    SCOPED_TRACE(f.FaceNameText());
    EXPECT_EQ(qt::QFontToLogFont(qt::LogFontToQFont(f), f, 96), f);
  }
}

TEST(LogFontMapping, FieldsMapBothWays) {
  LogFont f = DefaultBrowseFont();
  f.SetFaceName("DejaVu Sans Mono");
  f.Height = -13;
  f.Weight = 700;
  f.Italic = 1;
  QFont q = qt::LogFontToQFont(f);
  EXPECT_EQ(q.family(), "DejaVu Sans Mono");
  EXPECT_EQ(q.pixelSize(), 13);
  EXPECT_EQ(q.weight(), QFont::Bold);
  EXPECT_TRUE(q.italic());
  EXPECT_FALSE(q.underline());
  EXPECT_TRUE(q.fixedPitch());
  // A cell height holds the leading: a smaller character height.
  f.Height = 20;
  EXPECT_EQ(qt::LogFontToQFont(f).pixelSize(), 16);
  // No face: the system's fixed font for fixed pitch.
  EXPECT_EQ(qt::LogFontToQFont(DefaultBrowseFont()).family(),
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

  // A font chosen in points, at 96 dots per inch; the character set stays.
  QFont chosen("DejaVu Serif");
  chosen.setPointSize(12);
  chosen.setWeight(QFont::DemiBold);
  chosen.setItalic(true);
  chosen.setUnderline(true);
  chosen.setStrikeOut(true);
  const LogFont back = qt::QFontToLogFont(chosen, DefaultBrowseFont(), 96);
  EXPECT_EQ(back.FaceNameText(), "DejaVu Serif");
  EXPECT_EQ(back.Height, -16);
  EXPECT_EQ(back.Width, 0);
  EXPECT_EQ(back.Weight, 600);
  EXPECT_EQ(back.Italic, 1);
  EXPECT_EQ(back.Underline, 1);
  EXPECT_EQ(back.StrikeOut, 1);
  EXPECT_EQ(back.CharSet, kOemCharSet);
  EXPECT_EQ(back.PitchAndFamily & 0x03, kVariablePitch);
  const QFont again = qt::LogFontToQFont(back);
  EXPECT_EQ(again.family(), chosen.family());
  EXPECT_EQ(again.pixelSize(), 16);
  EXPECT_EQ(again.weight(), chosen.weight());
  EXPECT_TRUE(again.italic() && again.underline() && again.strikeOut());

  // Effects taken off again.
  QFont plain = again;
  plain.setItalic(false);
  plain.setUnderline(false);
  const LogFont off = qt::QFontToLogFont(plain, back, 96);
  EXPECT_EQ(off.Italic, 0);
  EXPECT_EQ(off.Underline, 0);
  EXPECT_EQ(off.StrikeOut, 1);
  EXPECT_EQ(off.Height, -16);
}

TEST(LogFontMapping, CatalogTextIsDecodedByTheCharacterSet) {
  Settings s;
  s.BrowseFont = DefaultBrowseFont();
  s.TextReaderFont = DefaultTextReaderFont();
  EXPECT_EQ(qt::CatalogText("\xB3\x81", s.BrowseFont.CharSet), QString::fromUtf8("\u2502\u00fc"));
  EXPECT_EQ(qt::CatalogText("\xB3\x80", s.TextReaderFont.CharSet), QString::fromUtf8("\u00b3\u20ac"));
  EXPECT_EQ(qt::ListFontToQFont(s), qt::LogFontToQFont(s.BrowseFont));
  EXPECT_EQ(qt::TextReaderFontToQFont(s), qt::LogFontToQFont(s.TextReaderFont));
}

// The menu commands reach their dialogs through the handlers the program installs.
TEST_F(DialogsQtTest, TheOptionsMenuOpensEachDialog) {
  qt::QtUi ui;
  ShellRun run(ui, StartOptions{tmp_.path(), std::nullopt});
  PrepareRun(run.Context());
  MainFrame frame(run.Context());
  QWidget mainWindow;
  ui.SetMainWindow(&mainWindow);
  qt::OptionCommands options(run.Context(), ui);
  options.Install(frame);

  const struct {
    int command;
    std::vector<QString> titles;  // each modal window in turn, closed with Esc
  } cases[] = {
      {kCmdPreferences, {"Preferences"}},
      {kCmdGraphicsViewers, {"Graphics Viewers"}},
      {kCmdSoundPlayers1, {"Sound Players"}},
      {kCmdSoundPlayers2, {"Sound Players (2 of 2)"}},
      {kCmdBrowseFont, {"Font"}},
      {kCmdTextReaderFont, {"Font", "Select Font"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<QString> seen;
    std::function<void(QWidget*)> close = [&](QWidget* modal) {
      seen.push_back(modal->windowTitle());
      if (auto* fonts = qobject_cast<QFontDialog*>(modal)) {
        EXPECT_EQ(fonts->testOption(QFontDialog::MonospacedFonts), c.command == kCmdBrowseFont);
      }
      if (seen.size() < c.titles.size()) OnModal(close, modal);
      qobject_cast<QDialog*>(modal)->reject();
    };
    OnModal(close);
    const LogFont browse = run.Run().Settings.BrowseFont;
    frame.OnCommand(c.command);
    EXPECT_EQ(seen, c.titles);
    EXPECT_EQ(run.Run().Settings.BrowseFont, browse);
  }
  EXPECT_TRUE(options.Fonts().Table().IsBuilt());
}

}  // namespace
}  // namespace quarnex::test

namespace quarnex::test {
namespace {

// Waits for the dialog's list to show `name` in its folder.
bool ListShows(QFileDialog* dialog, const QString& name) {
  auto* view = dialog->findChild<QListView*>("listView");
  if (view == nullptr) return false;
  return QTest::qWaitFor([&] {
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      if (view->model()->index(row, 0, root).data().toString() == name) return true;
    }
    return false;
  });
}

// The "Folder..." button's chooser takes a disc image as well as a folder.
// Message boxes, the input line and template dialogs carry a dialog's frame
// (a close box, no minimize or maximize box), and a message box is wide
// enough for its caption in the bold font window managers draw it in.
TEST_F(DialogsQtTest, DialogsHaveDialogFramesAndMessageBoxesRoomForTheirCaption) {
  qt::QtUi ui;
  auto expectDialogFrame = [](QWidget* w) {
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << w->windowTitle().toStdString();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << w->windowTitle().toStdString();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << w->windowTitle().toStdString();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << w->windowTitle().toStdString();
  };
  const std::pair<const char*, const char*> boxes[] = {{"Export Completed", "Export done."},
                                                       {"I'm confused!", "No action."},
                                                       {"Error", "Runtime error 100: Disk read error on D:\\00INDEX\\0HYPERIN.DEX"}};
  for (const auto& [caption, text] : boxes) {
    SCOPED_TRACE(caption);
    int width = 0;
    OnModal([&](QWidget* modal) {
      expectDialogFrame(modal);
      width = modal->width();
      Screenshot(modal, std::string("message-") + (caption[0] == 'I' ? "confused" : caption[0] == 'E' && caption[1] == 'x' ? "export" : "error"));
      qobject_cast<QDialog*>(modal)->done(QMessageBox::Ok);
    });
    quarnex::ShowMessage(ui, text, caption);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(caption)) + 60);
  }
  OnModal([&](QWidget* modal) {
    expectDialogFrame(modal);
    qobject_cast<QDialog*>(modal)->reject();
  });
  ui.InputLine("Copy", "Copy to:", "", kMainWindow);
  OnModal([&](QWidget* modal) {
    expectDialogFrame(modal);
    Click(modal, kIdCancel);
  });
  ui.RunDialog(DialogRequest{ResourceId::TextSearch, kMainWindow, {}});
}

// The export appends to a listing that exists, so its Save As takes such a
// file as it is, without the file dialog's question to replace it.
TEST_F(DialogsQtTest, SaveAsTakesAnExistingFileWithoutAskingToReplaceIt) {
  qt::QtUi ui;
  const fs::path existing = tmp_.path() / "EXPORT.LST";
  std::ofstream(existing) << "*OLD.ZIP\r\n";
  bool seen = false;
  QString asked;
  OnModal([&](QWidget* modal) {
    seen = true;
    auto* fd = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(fd, nullptr) << modal->metaObject()->className();
    Screenshot(fd, "dialog-save-as");
    fd->selectFile(QString::fromStdString(existing.string()));
    // A question would be a message box over the file dialog: it is answered No and noted.
    QTimer::singleShot(0, fd, [&asked] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->done(QMessageBox::No);
      }
    });
    QMetaObject::invokeMethod(fd, "accept");
    if (fd->isVisible()) fd->reject();
  });
  const auto chosen = ui.SaveFileName("Save As", "EXPORT.LST", dos_, kMainWindow);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dos_.ToDosPath(existing));
}

// Two discs open at once have a DOS view each, with another disc on the
// same letter: Save As offers and answers in the view it is asked in, so
// that the listing goes where the person pointed, not onto the other disc.
TEST_F(DialogsQtTest, SaveAsOffersAndNamesTheFileInTheDosViewItIsAskedIn) {
  qt::QtUi ui;
  fs::create_directories(tmp_.path() / "first");
  fs::create_directories(tmp_.path() / "second");
  DosSystem first = dos_;
  DosSystem second = dos_;
  first.MapDrive('E', tmp_.path() / "first");
  second.MapDrive('E', tmp_.path() / "second");
  const fs::path picked = tmp_.path() / "second" / "LIST.LST";
  struct Case {
    const DosSystem* view;
    fs::path offeredFolder;
  };
  for (const Case& c : {Case{&first, tmp_.path() / "first"}, Case{&second, tmp_.path() / "second"}}) {
    QString offered;
    OnModal([&](QWidget* modal) {
      auto* fd = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(fd, nullptr) << modal->metaObject()->className();
      offered = fd->directory().absolutePath();
      fd->selectFile(QString::fromStdString(picked.string()));
      QMetaObject::invokeMethod(fd, "accept");
      if (fd->isVisible()) fd->reject();
    });
    const auto chosen = ui.SaveFileName("Save As", "E:\\LIST.LST", *c.view, kMainWindow);
    EXPECT_EQ(offered.toStdString(), c.offeredFolder.string());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.view->ToDosPath(picked));
  }
  // The second disc's view names the file on its letter; the first's by the host root.
  EXPECT_EQ(second.ToDosPath(picked), "E:\\LIST.LST");
  EXPECT_NE(first.ToDosPath(picked).substr(0, 2), "E:");
}

// A path asked for again (the export refused it as too long) is offered
// where it points on the host, not as a name in the current directory.
TEST_F(DialogsQtTest, SaveAsOffersAPathAskedForAgainWhereItPoints) {
  qt::QtUi ui;
  fs::create_directories(tmp_.path() / "deep");
  const std::string dosPath = dos_.ToDosPath(tmp_.path() / "deep" / "LIST.LST");
  QString offered;
  OnModal([&](QWidget* modal) {
    auto* fd = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(fd, nullptr) << modal->metaObject()->className();
    offered = fd->directory().absolutePath();
    fd->reject();
  });
  EXPECT_EQ(ui.SaveFileName("Save As", dosPath, dos_, kMainWindow), std::nullopt);
  EXPECT_EQ(offered.toStdString(), (tmp_.path() / "deep").string());
}

TEST_F(DialogsQtTest, PickDiscListsAndAcceptsAnImageAndAFolder) {
  tmp_.Write("start/DISC.iso", "image bytes");
  tmp_.Write("start/notes.txt", "not a disc");
  fs::create_directories(tmp_.path() / "start" / "FOLDER");
  const fs::path start = tmp_.path() / "start";
  for (const char* pick : {"DISC.iso", "FOLDER"}) {
    SCOPED_TRACE(pick);
    qt::QtUi ui;
    bool checked = false;
    OnModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
      EXPECT_EQ(dialog->windowTitle(), "Folder or Image for D:");
      EXPECT_TRUE(ListShows(dialog, pick));
      EXPECT_FALSE(ListShows(dialog, "notes.txt"));
      // As a click on the entry selects it.
      auto* view = dialog->findChild<QListView*>("listView");
      ASSERT_NE(view, nullptr);
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex entry = view->model()->index(row, 0, root);
        if (entry.data().toString() == pick) {
          view->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
      }
      QApplication::processEvents();
      auto* box = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(box, nullptr);
      QPushButton* ok = box->button(QDialogButtonBox::Open);
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(ok->isEnabled());
      checked = true;
      Screenshot(dialog, std::string("dialog-pick-disc-") + pick);
      ok->click();
      // A dialog that refused the choice stays: close it so the test goes on.
      QTimer::singleShot(0, dialog, [dialog] {
        if (dialog->isVisible()) dialog->reject();
      });
    });
    const auto picked = ui.PickDisc("Folder or Image for D:", start, kMainWindow);
    EXPECT_TRUE(checked);
    EXPECT_EQ(picked, std::optional<fs::path>(start / pick));
  }
}

}  // namespace
}  // namespace quarnex::test
