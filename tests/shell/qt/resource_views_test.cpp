// Every resource the program names has something to show it: its dialog
// template or a view its subsystem registers with the seam; and every
// control id a presenter addresses in a template is there, as a control of
// the kind the presenter treats it as.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions/archive_dialogs.hpp"
#include "actions/qt/desktop_actions.hpp"
#include "browse/copy_files.hpp"
#include "browse/export_copy.hpp"
#include "browse/file_table_scan.hpp"
#include "browse/hyper_search_flow.hpp"
#include "browse/pick_directory.hpp"
#include "browse/qt/browse_window_view.hpp"
#include "browse/sort_and_mark.hpp"
#include "browse/virus_info_presenter.hpp"
#include "common/resource_id.hpp"
#include "options/font_dialog.hpp"
#include "options/preferences.hpp"
#include "options/viewer_options.hpp"
#include "resources/dialog_templates.hpp"
#include "settings/settings.hpp"
#include "shelf/qt/shelf_window.hpp"
#include "shell/drive_letter_dialog.hpp"
#include "shell/index_disc.hpp"
#include "shell/program_status.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "viewers/qt/viewer_entry_points.hpp"
#include "viewers/text_reader.hpp"

namespace quarnex::test {
namespace {

// Checks that resource names, dialog templates and presenters agree with one another. One test
// registers the browse, archive, viewer and shelf views in a QtUi, then walks AllResources() for
// names that are unique, map back to their resource and lead to a template or a view.
// ControlsOfThePresenters() builds a table of control ids and uses; a second test loads each row's
// template and tries the widgets against it through Serves(). The last test compares captions and
// label texts of the progress templates with the expected strings.
TEST(ResourceViews, EveryResourceHasItsTemplateOrARegisteredView) {
  qt::QtUi ui;
  Settings settings;
  qt::InstallBrowseViews(ui);
  qt::RegisterArchiveViews(ui, settings);
  qt::InstallViewerViews(ui, settings);
  qt::InstallShelfView(ui);
  std::set<std::string> names;
  for (const ResourceId resource : AllResources()) {
    const std::string name(ResourceName(resource));
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    // insert() reports false in its second member when the name is already in the set, so two
    // resources sharing one name fail here.
    EXPECT_TRUE(names.insert(name).second) << "a name twice";
    EXPECT_EQ(ResourceByName(name), resource);
    // A view is asked for only when no template bears the name, so a resource with a template
    // passes without any registration.
    if (qt::FindDialogTemplate(name) == nullptr && resource != ResourceId::PleaseWait) {
      EXPECT_TRUE(ui.HasView(resource)) << "neither a template nor a registered view";
    }
  }
  // "Please Wait" is the UI library's own small window; a browse window is a view of its own.
  EXPECT_EQ(qt::FindDialogTemplate("BROWSEWINDOW"), nullptr);
  EXPECT_TRUE(ui.HasView(ResourceId::BrowseWindow));
  // Looking up an unknown name gives an empty optional. The match is by exact case too: lower-case
  // "pickdir" finds nothing.
  EXPECT_EQ(ResourceByName("NOSUCHDIALOG"), std::nullopt);
  EXPECT_EQ(ResourceByName("pickdir"), std::nullopt);
  // And no template is left that the program cannot name.
  for (const qt::DialogTemplate& t : qt::DialogTemplates()) {
    EXPECT_TRUE(ResourceByName(t.resource).has_value()) << t.resource;
  }
}

// What a presenter does with a control, so the template's widget can do it.
enum class Use { Text, Button, Check, List };

// Tells by qobject_cast whether a widget is of a kind fit for the use. The cast gives null for any
// other class but accepts derived ones, so a radio button passes as a QAbstractButton.
bool Serves(const QWidget* w, Use use) {
  switch (use) {
    case Use::Text:
      // Buttons count as text because they carry a caption; list widgets and combo boxes do not.
      return qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QLineEdit*>(w) != nullptr ||
             qobject_cast<const QAbstractButton*>(w) != nullptr;
    case Use::Button: return qobject_cast<const QAbstractButton*>(w) != nullptr;
    case Use::Check: {
      const auto* button = qobject_cast<const QAbstractButton*>(w);
      // Stricter than Use::Button: a radio button serves both uses, while a push button left at
      // Qt's default is not checkable and serves only as a Button.
      return button != nullptr && button->isCheckable();
    }
    case Use::List:
      return qobject_cast<const QListWidget*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr;
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so a compiler
  // can warn when a new enumerator gets no case.
  return false;
}

// One row of the table. The order of the controls has no meaning, as the test looks each one up by
// its id.
struct PresenterControls {
  ResourceId resource;
  std::vector<std::pair<int, Use>> controls;
};

// Writes the fixed rows out by hand, then adds by loop the ids that follow a pattern: the drive
// letters and the groups of the viewer dialogs.
std::vector<PresenterControls> ControlsOfThePresenters() {
  std::vector<PresenterControls> table = {
      {ResourceId::PickDir,
       {{kPickMainList, Use::List}, {kPickSubList, Use::List}, {kPickMainLabel, Use::Text},
        {kPickSubLabel, Use::Text}, {kPickChdir, Use::Button}, {kPickCancel, Use::Button}}},
      {ResourceId::Prefs,
       {{kPrefsSortName, Use::Check}, {kPrefsSortSize, Use::Check}, {kPrefsSortDate, Use::Check},
        {kPrefsAscending, Use::Check}, {kPrefsDescending, Use::Check}, {kPrefsShowSize, Use::Check},
        {kPrefsShowDate, Use::Check}, {kPrefsShowPath, Use::Check}, {kPrefsCopyPath, Use::Text},
        {kPrefsBrowse, Use::Button}, {kPrefsOk, Use::Button}, {kPrefsCancel, Use::Button}}},
      {ResourceId::FontDlg,
       {{kFontFaceList, Use::List}, {kFontSizeList, Use::List}, {kFontOk, Use::Button}, {kFontCancel, Use::Button}}},
      {ResourceId::RwSetDrive,
       {{kDriveOk, Use::Button}, {kDriveCancel, Use::Button}, {kDriveFolderButton, Use::Button},
        {kDriveNoFolderButton, Use::Button}}},
      {ResourceId::Indexing,
       {{kIndexingDisc, Use::Text}, {kIndexingFiles, Use::Text}, {kIndexingArchives, Use::Text},
        {kIndexingElapsed, Use::Text}}},
      {ResourceId::ProgStat,
       {{kStatusHeapValue, Use::Text}, {kStatusLargestValue, Use::Text}, {kStatusRefCacheHitsValue, Use::Text},
        {kStatusFileCacheHitsValue, Use::Text}, {kStatusRefCacheSizeValue, Use::Text},
        {kStatusFileCacheSizeValue, Use::Text}, {kStatusDone, Use::Button}}},
      {ResourceId::RwZipView, {{kArchiveList, Use::List}, {kArchiveExit, Use::Button}, {kArchiveAct, Use::Button}}},
      {ResourceId::ArcInfo,
       {{kInfoShortDesc, Use::Text}, {kInfoPath, Use::Text}, {kInfoMembers, Use::Text}, {kInfoName, Use::Text},
        {kInfoSize, Use::Text}, {kInfoDate, Use::Text}, {kInfoDone, Use::Button}}},
      {ResourceId::ZipInfo, {{kZipInfoText, Use::Text}}},
      {ResourceId::VirusInfo, {{VirusInfoWindow::kListId, Use::List}, {VirusInfoWindow::kDoneId, Use::Button}}},
      {ResourceId::DoCopy,
       {{kCopyFileNameField, Use::Text}, {kCopyFileBytesField, Use::Text}, {kCopyTotalBytesField, Use::Text}}},
      {ResourceId::CopyOk,
       {{kConfirmFileCountField, Use::Text}, {kConfirmByteCountField, Use::Text}, {kConfirmCopyOk, Use::Button},
        {kConfirmCopyCancel, Use::Button}}},
      {ResourceId::RwSetSort,
       {{kSortAlphabetical, Use::Check}, {kSortFileSize, Use::Check}, {kSortFileDate, Use::Check},
        {kSortAscendingButton, Use::Check}, {kSortDescendingButton, Use::Check}, {kSortOk, Use::Button},
        {kSortCancel, Use::Button}}},
      {ResourceId::HypSrch,
       {{kHypSrchEdit, Use::Text}, {kHypSrchOk, Use::Button}, {kHypSrchCancel, Use::Button},
        {kHypSrchHelp, Use::Button}}},
      {ResourceId::SrchOvr,
       {{kOverflowFirst50, Use::Button}, {kOverflowAll, Use::Button}, {kOverflowCancel, Use::Button}}},
      {ResourceId::HypLoad, {{kLoadCurrentRecord, Use::Text}, {kLoadTotalRecords, Use::Text}}},
      {ResourceId::HPrescan, {{kPrescanRecord, Use::Text}}},
      {ResourceId::TextSearch,
       {{kSearchTextField, Use::Text}, {kCaseSensitiveField, Use::Check}, {kIdOk, Use::Button},
        {kIdCancel, Use::Button}}},
      {kFileFindDialog.resource, {{kFileFindDialog.searchedControl, Use::Text}, {kFileFindDialog.foundControl, Use::Text}}},
      {kDescSearchDialog.resource,
       {{kDescSearchDialog.searchedControl, Use::Text}, {kDescSearchDialog.foundControl, Use::Text}}},
  };
  // The drive letters C: to Z:, each with its folder.
  for (int id = kDriveFirstRadio; id <= kDriveLastRadio; ++id) {
    // Index 3 is the RwSetDrive row, the fourth above. A row put in before it would send the drive
    // ids to another dialog, so add new rows after it or change the index.
    table[3].controls.emplace_back(id, Use::Check);
    // A folder text lies as far from kDriveFirstFolder as its radio button from kDriveFirstRadio:
    // for E:, the third letter, both offsets are 2.
    table[3].controls.emplace_back(kDriveFirstFolder + (id - kDriveFirstRadio), Use::Text);
  }
  // The three viewer dialogs share their Ok and Cancel ids and differ in their groups. Each row
  // starts with those two controls and gains four per group, so a dialog of three groups would
  // give 2 + 3 * 4 = 14.
  for (const ViewerOptionsDialog* dialog : {&PlayerBoxDialog(), &Pbox2Dialog(), &Pbox3Dialog()}) {
    PresenterControls entry{dialog->resource, {{kOptionsOk, Use::Button}, {kOptionsCancel, Use::Button}}};
    for (const ViewerGroup& g : dialog->groups) {
      entry.controls.insert(entry.controls.end(), {{g.OffId(), Use::Check},
                                                   {g.ExternalId(), Use::Check},
                                                   {g.LabelId(), Use::Text},
                                                   {g.EditId(), Use::Text}});
    }
    // The row is moved to spare a copy of its vector; entry is not used after this.
    table.push_back(std::move(entry));
  }
  return table;
}

TEST(ResourceViews, TheControlsEachPresenterUsesAreInItsTemplate) {
  std::set<ResourceId> checked;
  for (const PresenterControls& p : ControlsOfThePresenters()) {
    SCOPED_TRACE(std::string(ResourceName(p.resource)));
    // Remembered for the second half of the test, which looks for templates that have no row.
    checked.insert(p.resource);
    // The content owns the widgets that byId points to, so both live for one pass of the loop
    // only.
    auto content = qt::LoadTemplate(p.resource);
    ASSERT_NE(content, nullptr);
    std::map<int, QWidget*> byId;
    // findChildren searches the whole tree by default, so a control nested inside another widget
    // is found as well.
    for (QWidget* w : content->findChildren<QWidget*>()) {
      const int id = qt::ControlIdOf(w);
      // Widgets with a negative id stay out of the map, otherwise the second of them would count
      // as a duplicate.
      if (id < 0) continue;
      EXPECT_TRUE(byId.emplace(id, w).second) << "control " << id << " twice";
    }
    for (const auto& [id, use] : p.controls) {
      const auto it = byId.find(id);
      // Must be an ASSERT: the next line reads through the iterator, which is not allowed for
      // end(). A missing id therefore ends the whole test, later rows included.
      ASSERT_NE(it, byId.end()) << "no control " << id;
      EXPECT_TRUE(Serves(it->second, use)) << "control " << id << " is a " << it->second->metaObject()->className();
    }
  }
  // Every template but the StandBy windows' (they only show their text) has its row here.
  const std::set<ResourceId> textOnly = {ResourceId::RwStandGeni, ResourceId::RwStandSeti, ResourceId::RwStandLoad};
  for (const ResourceId resource : AllResources()) {
    // Resources without a template have no controls to check here, so only those with one need a
    // row.
    if (qt::FindDialogTemplate(ResourceName(resource)) == nullptr || textOnly.count(resource) != 0) continue;
    EXPECT_EQ(checked.count(resource), 1u) << ResourceName(resource) << " has no row of controls here";
  }
}

// A progress display shows its template, whose caption and text are the
// ones its presenter gives (the catalog's opening has a StandBy of its own).
TEST(ResourceViews, TheProgressWindowsShowTheirPresentersTexts) {
  // The first five rows spell their texts out and have to follow any change in the templates. The
  // copy and search rows take theirs from the presenters' own constants.
  const struct {
    ResourceId resource;
    std::string caption;
    std::string text;
  } windows[] = {
      {ResourceId::RwStandLoad, "StandBy", "Standby, Opening CD-ROM files..."},
      {ResourceId::RwStandGeni, "StandBy", "Standby, Loading Index Data..."},
      {ResourceId::RwStandSeti, "StandBy", "Standby, Loading Index Data..."},
      {ResourceId::HypLoad, "Hyper Search", "Standby, Loading HyperSearch Data..."},
      {ResourceId::HPrescan, "Prescan", "Stand By, Pre-Scanning HyperSearch Records..."},
      {kCopyProgressResource, kCopyProgressCaption, kCopyProgressText},
      {kFileFindDialog.resource, kFileFindDialog.caption, kFileFindDialog.text},
      {kDescSearchDialog.resource, kDescSearchDialog.caption, kDescSearchDialog.text},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(std::string(ResourceName(w.resource)));
    auto content = qt::LoadTemplate(w.resource);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle().toStdString(), w.caption);
    QStringList texts;
    // The labels are gathered whatever their ids. One of them must equal the text in full, since
    // contains() on a string list compares whole entries; on failure all of them are printed,
    // parted by '|'.
    for (const QLabel* label : content->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QString::fromStdString(w.text))) << texts.join('|').toStdString();
  }
}

}  // namespace
}  // namespace quarnex::test
