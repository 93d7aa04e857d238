#include "browse/browse_window.hpp"

#include <algorithm>

#include "actions/action_table.hpp"
#include "browse/description_search.hpp"
#include "browse/export_copy.hpp"
#include "browse/file_find.hpp"
#include "browse/hyper_search_command.hpp"
#include "browse/sort_and_mark.hpp"
#include "browse/virus_report.hpp"
#include "common/text.hpp"

namespace quarnex {
namespace {

// The window as it is created, before the set-up places it by screen size.
constexpr Rect kCreationWindow{50, 50, 625, 349};
constexpr Rect kCreationList{10, 10, 605, 245};
constexpr int kCreationButtonTop = 265;
constexpr int kCreationButtonLeft = 25;
constexpr int kButtonPitch = 100;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 30;

}  // namespace

const std::vector<MenuPopup>& BrowseMenu() {
  static const std::vector<MenuPopup> menu = {
      {"&Search",
       {{kCmdHyperSearch, "&HyperSearch"},
        {kCmdFileFind, "&File Find (WildCard)"},
        {kCmdDescriptionSearch, "&Search File Descriptions"}}},
      {"&Tools",
       {{kCmdExport, "&Export"}, {kCmdSort, "&Sort"}, {kCmdMarkAll, "&Mark All"}, {kCmdVirusScan, "&Virus Scan"}}},
  };
  return menu;
}

std::optional<int> BrowseHelpTopic(int command, ActionKind action) {
  switch (command) {
    case kCmdHyperSearch: return 8;
    case kCmdFileFind: return 9;
    case kCmdDescriptionSearch: return 10;
    case kCmdSort: return 11;
    case kCmdVirusScan: return 12;
    case kCmdExport: return 13;
    case kCmdMarkAll: return 14;
    case kChdirButton: return 15;
    case kMarkButton: return 16;
    case kCopyButton: return 17;
    case kDateButton: return 18;
    case kInfoButton: return 26;
    case kActionButton:
      // Topic 20 is the GIF viewer's, written for a caption "ViewGif"; the
      // action table offers a GIF as "View", and "View" has no topic.
      switch (action) {
        case ActionKind::ZipView: return 19;
        case ActionKind::PlayFli: return 21;
        case ActionKind::PlayVoc: return 22;
        case ActionKind::PlayMod: return 23;
        default: return std::nullopt;
      }
    default: return std::nullopt;
  }
}

Rect PlacementForScreen(ScreenSize screen) {
  if (screen.width <= 730 || screen.height <= 390) return Rect{20, 70, 615, 275};
  return Rect{30, 70, 700, 320};
}

Rect CascadedPlacement(ScreenSize screen, int n) {
  Rect r = PlacementForScreen(screen);
  const int room = std::min((screen.width - r.left - r.width) / kCascadeStep, (screen.height - r.top - r.height) / kCascadeStep);
  if (room <= 0 || n <= 0) return r;
  const int steps = n % (room + 1);
  r.left += steps * kCascadeStep;
  r.top += steps * kCascadeStep;
  return r;
}

std::map<int, Rect> BrowseLayout(const ClientRect& client, int buttonCount) {
  std::map<int, Rect> layout;
  const int y = client.bottom - 40;
  // Integer division as the row was always centred: right div 2 + left - (n * 100 - 30) div 2.
  int x = client.right / 2 + client.left - (buttonCount * kButtonPitch - 30) / 2;
  for (int i = 0; i < buttonCount && i < kBrowseButtonCount; ++i) {
    layout[kBrowseButtons[i].id] = Rect{x, y, kButtonWidth, kButtonHeight};
    x += kButtonPitch;
  }
  layout[kBrowseListId] =
      Rect{client.left + 10, client.top + 10, client.right - client.left - 20, client.bottom - client.top - 60};
  return layout;
}

BrowseWindow::BrowseWindow(BrowseEnvironment& env, BrowseWindows* registry)
    : env_(env),
      registry_(registry),
      helpMode_([this](bool on) {
        if (browseView_ != nullptr) browseView_->ShowHelpCursor(on);
      }),
      list_(env.run, env.ui, proxy_, kMainWindow) {
  state_.SortMethod = env_.run.Settings.DefaultSort;
  state_.CurrentDir = env_.run.Settings.StartDirectory;
  state_.SortAscending = env_.run.Settings.SortAscending != 0;
  state_.Title = kBrowseCaption;
  list_.OnSelectionChanged([this](int index0) { OnSelectionChanged(index0); });
}

BrowseWindow::~BrowseWindow() = default;

void BrowseWindow::Apply(int control, const Rect& rect) {
  geometry_[control] = rect;
  if (browseView_ != nullptr) browseView_->SetGeometry(control, rect);
}

void BrowseWindow::OnOpen(WindowView& view) {
  view_ = &view;
  browseView_ = dynamic_cast<BrowseView*>(&view);
  proxy_.target = browseView_ != nullptr ? &browseView_->List() : nullptr;
  state_.Window = view.Id();
  list_.SetOwner(view.Id());

  shownTitle_ = Caption();
  view.SetCaption(shownTitle_);
  Apply(kWindowGeometry, kCreationWindow);
  Apply(kBrowseListId, kCreationList);
  for (int i = 0; i < kBrowseButtonCount; ++i) {
    view.SetText(kBrowseButtons[i].id, kBrowseButtons[i].text);
    Apply(kBrowseButtons[i].id, Rect{kCreationButtonLeft + i * kButtonPitch, kCreationButtonTop, kButtonWidth,
                                     kButtonHeight});
  }

  if (browseView_ != nullptr) browseView_->SetListFont(env_.run.Settings.BrowseFont);
  // The listing is wrapped once, for the size the window is shown at, not
  // first for its creation size as well.
  list_.HoldLines(true);
  if (startFile_ && *startFile_ < env_.run.Catalog.FileRecordCount()) {
    FileRecord rec;
    env_.run.Catalog.ReadFileRecord(*startFile_, rec);
    state_.CurrentDir = UsableDirectory(static_cast<std::int16_t>(rec.DirNo));
    list_.LoadDirectory(state_.SortMethod, state_.CurrentDir, state_.SortAscending);
    state_.Title = "Browse: " + env_.run.Catalog.Categories().CategoryLabel(state_.CurrentDir);
    ShowTitle();
  } else {
    ChangeDirectory(true);
  }
  if (view_ == nullptr) return;  // the program ended inside the pick
  const ScreenSize screen = env_.screenSize ? env_.screenSize() : ScreenSize{1024, 768};
  Apply(kWindowGeometry, CascadedPlacement(screen, cascade_));
  if (browseView_ != nullptr) browseView_->ShowRestored();
  list_.HoldLines(false);
  if (startFile_) {
    for (int i = 1; i <= list_.LineCount(); ++i) {
      if (list_.IsFileLine(i) && list_.RecNo(i) == *startFile_) {
        list_.SetSelection(i - 1);
        break;
      }
    }
  }
}

void BrowseWindow::OnResize(const ClientRect& client) {
  for (const auto& [id, rect] : BrowseLayout(client)) Apply(id, rect);
  if (list_.LineCount() > 0 && !list_.LinesHeld() && list_.WrapWidthChanged()) {
    const int sel = list_.Selection();
    list_.RebuildLines();
    list_.SetSelection(sel);
  }
}

std::int16_t BrowseWindow::UsableDirectory(std::int16_t dir) const {
  const int count = env_.run.Catalog.DirCount();
  if (dir >= 0 && dir < count) return dir;
  // A number past the directory table (from the group file or the settings
  // file) stands for no category; so does -1 outside a picked directory.
  const std::optional<int> first = env_.run.Catalog.Categories().FirstCategoryDir();
  if (first && *first >= 0 && *first < count) return static_cast<std::int16_t>(*first);
  return kSearchResultDir;
}

void BrowseWindow::ChangeDirectory(bool force) {
  const std::int16_t old = state_.CurrentDir;
  if (env_.run.Settings.SkipPickDirectory == 0 && env_.pickDirectory) {
    state_.CurrentDir = env_.pickDirectory(state_.Window, state_.CurrentDir);
  }
  // Without the dialog a search result (-1) goes back to the first
  // category's directory rather than loading directory -1.
  state_.CurrentDir = UsableDirectory(state_.CurrentDir);
  if (state_.CurrentDir == old && !force) return;
  list_.LoadDirectory(state_.SortMethod, state_.CurrentDir, state_.SortAscending);
  state_.Title = "Browse: " + env_.run.Catalog.Categories().CategoryLabel(state_.CurrentDir);
  ShowTitle();
}

std::string CaptionWithDisc(const std::string& label, const std::string& caption) {
  if (label.empty()) return caption;
  const std::string shown =
      label.size() <= kCaptionLabelLength ? label : CutText(label, kCaptionLabelLength - 3) + "...";
  return shown + " - " + caption;
}

std::string BrowseWindow::Caption() const {
  return CaptionWithDisc(env_.discLabel ? env_.discLabel() : std::string(), state_.Title);
}

void BrowseWindow::ShowTitle() {
  const std::string caption = Caption();
  if (view_ == nullptr || caption == shownTitle_) return;
  view_->SetCaption(caption);
  shownTitle_ = caption;
}

void BrowseWindow::ToggleDateColumn() {
  env_.run.Settings.BrowseColumns ^= kColumnDate;
  if (registry_ != nullptr && IsOpen()) {
    registry_->ColumnsToggled();
  } else {
    ShowColumnChange();
  }
}

void BrowseWindow::ShowColumnChange() {
  const int sel = list_.Selection();
  list_.RebuildLines();
  list_.SetSelection(sel);
}

std::optional<std::uint16_t> BrowseWindow::SelectedRecNo() const {
  const int sel = list_.Selection();
  if (sel < 0 || sel >= list_.LineCount()) return std::nullopt;
  return list_.RecNo(sel + 1);
}

void BrowseWindow::OnSelectionChanged(int index0) {
  ActionKind kind = ActionKind::None;
  if (index0 >= 0 && index0 < list_.LineCount()) {
    FileRecord rec;
    env_.run.Catalog.ReadFileRecord(list_.RecNo(index0 + 1), rec);
    kind = ActionNameKind(rec.Name, true);
  }
  actionKind_ = kind;
  const std::string name = CutText(quarnex::ActionCaption(kind), kActionCaptionLength);
  if (name == actionCaption_) return;
  actionCaption_ = name;
  if (view_ != nullptr) view_->SetText(kActionButton, name);
}

void BrowseWindow::RunAction() {
  const auto recNo = SelectedRecNo();
  if (!recNo) return;
  FileRecord rec;
  env_.run.Catalog.ReadFileRecord(*recNo, rec);
  if (env_.performAction) env_.performAction(*this, *recNo, rec);
}

void BrowseWindow::ShowInfo() {
  const auto recNo = SelectedRecNo();
  if (!recNo) return;
  if (env_.showArchiveInfo) env_.showArchiveInfo(*this, *recNo);
}

void BrowseWindow::OnCommand(WindowView& view, int id) {
  if (id == kIdCancel) {
    view.Close(kIdCancel);
    return;
  }
  if (helpMode_.IsOn()) {
    // Unlike the main window, any command ends help mode.
    helpMode_.End();
    if (const auto topic = BrowseHelpTopic(id, actionKind_)) {
      env_.ui.ShowHelp(*topic);
    } else {
      ShowMessage(env_.ui, kNoHelpMessage, kNoHelpCaption, MessageIcon::None, MessageButtons::Ok, state_.Window);
    }
    return;
  }
  Carry(id);
  ShowTitle();
}

void BrowseWindow::Carry(int id) {
  switch (id) {
    case kCmdHyperSearch: StartHyperSearch(list_, state_); return;
    case kCmdFileFind: FileFind(list_, state_); return;
    case kCmdDescriptionSearch: DescriptionSearch(list_, state_); return;
    case kCmdExport: ExportMarked(list_); return;
    case kCmdSort: SetSortOptions(list_, state_); return;
    case kCmdMarkAll: MarkAll(list_); return;
    case kCmdVirusScan: {
      const auto recNo = SelectedRecNo();
      if (!recNo) return;
      if (auto window = VirusScan(env_.run.Catalog, env_.ui, state_.Window, *recNo); window && registry_ != nullptr) {
        registry_->OpenVirusInfo(std::move(*window));
      }
      return;
    }
    case kChdirButton: ChangeDirectory(true); return;
    case kInfoButton: ShowInfo(); return;
    case kDateButton: ToggleDateColumn(); return;
    case kActionButton: RunAction(); return;
    case kMarkButton: ToggleMark(list_); return;
    case kCopyButton:
      if (SelectedRecNo()) CopyMarked(list_);
      return;
    default: return;
  }
}

void BrowseWindow::OnControl(WindowView&, int control, ControlEvent event) {
  if (control != kBrowseListId) return;
  if (event == ControlEvent::SelectionChanged) OnSelectionChanged(list_.Selection());
  if (event == ControlEvent::DoubleClicked) RunAction();
}

void BrowseWindow::OnClosed(int) {
  view_ = nullptr;
  browseView_ = nullptr;
  proxy_.target = nullptr;
}

bool BrowseWindow::OnKey(Key key, bool shift) {
  switch (helpMode_.OnKey(key, shift)) {
    case HelpKeyOutcome::WindowHelp: env_.ui.ShowHelp(kBrowseHelpTopic); return true;
    case HelpKeyOutcome::Started:
    case HelpKeyOutcome::Ended: return true;
    case HelpKeyOutcome::NotTaken: return false;
  }
  return false;
}

bool BrowseWindow::OnMenuHelpKey(bool shift) { return helpMode_.OnMenuHelpKey(shift); }

bool BrowseWindow::OnNonClientClick(NonClientArea area) {
  const auto topic = helpMode_.OnNonClientClick(area);
  if (!topic) return false;
  env_.ui.ShowHelp(*topic);
  return true;
}

void BrowseWindows::Prune() {
  std::erase_if(windows_, [](const auto& w) { return !w->IsOpen(); });
  std::erase_if(virusWindows_, [](const auto& w) { return !w->IsOpen(); });
}

BrowseWindow* BrowseWindows::Add(WindowId owner) {
  Prune();
  const int before = static_cast<int>(Open().size());
  windows_.push_back(std::make_unique<BrowseWindow>(env_, this));
  BrowseWindow* window = windows_.back().get();
  window->SetCascade(before);
  if (env_.ui.OpenWindow(WindowRequest{kBrowseWindowView, owner, {}}, *window) == kNoWindow) return nullptr;
  return window;
}

BrowseWindow* BrowseWindows::AddAtFile(std::uint16_t recNo, WindowId owner) {
  Prune();
  const int before = static_cast<int>(Open().size());
  windows_.push_back(std::make_unique<BrowseWindow>(env_, this));
  BrowseWindow* window = windows_.back().get();
  window->SetCascade(before);
  window->StartAtFile(recNo);
  if (env_.ui.OpenWindow(WindowRequest{kBrowseWindowView, owner, {}}, *window) == kNoWindow) return nullptr;
  return window;
}

void BrowseWindows::OpenVirusInfo(VirusInfoWindow window) {
  Prune();
  virusWindows_.push_back(std::make_unique<VirusInfoPresenter>(std::move(window)));
  env_.ui.OpenWindow(WindowRequest{kVirusInfoResource, kMainWindow, {}}, *virusWindows_.back());
}

void BrowseWindows::ShowColumnChange() {
  for (BrowseWindow* w : Open()) w->ShowColumnChange();
}

bool BrowseWindows::AnyOpen() const {
  return !Open().empty() || std::any_of(virusWindows_.begin(), virusWindows_.end(),
                                        [](const auto& w) { return w->IsOpen(); });
}

std::vector<BrowseWindow*> BrowseWindows::Open() const {
  std::vector<BrowseWindow*> open;
  for (const auto& w : windows_) {
    if (w->IsOpen()) open.push_back(w.get());
  }
  return open;
}

}  // namespace quarnex
