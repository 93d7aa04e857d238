#include "shell/main_frame.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "catalog/catalog_store.hpp"
#include "platform/dos_files.hpp"
#include "platform/drive_map_file.hpp"
#include "platform/fatal_io.hpp"
#include "shell/drive_letter_dialog.hpp"
#include "platform/disc_index_cache.hpp"
#include "platform/index_folder.hpp"
#include "shell/index_disc.hpp"
#include "shell/shelf_discs.hpp"
#include "shell/main_menu.hpp"
#include "settings/settings_file.hpp"
#include "shell/start_up.hpp"

namespace quarnex {
namespace {

namespace fs = std::filesystem;

int SecondOf(std::time_t now) {
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts.tm_sec;
}

// The files without which the catalog cannot open (the group file among
// them: a disc without it would end the program).
bool HasIndexFiles(const DosSystem& dos, char letter) {
  CatalogPaths paths;
  paths.BuildFor(letter);
  for (const std::string* file :
       {&paths.DirectoryTable, &paths.SortIndex, &paths.FileTable, &paths.HyperIndex, &paths.GroupFile}) {
    if (!FileExists(dos, *file)) return false;
  }
  return true;
}

// A chosen folder may come with a final slash: the disc is the folder itself.
fs::path WithoutFinalSlash(fs::path path) {
  while (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path;
}

}  // namespace

MainFrame::MainFrame(ShellContext& ctx) : ctx_(ctx), history_(LoadDiscHistory(ctx.DiscHistoryPath())) {
  // Without a DISC on the command line the disc opened last comes back, when
  // it is still there (an unmounted disc leaves the letter as it was).
  if (!ctx_.disc && !history_.recentDiscs.empty()) {
    std::error_code ec;
    if (fs::exists(history_.recentDiscs.front(), ec)) ctx_.disc = history_.recentDiscs.front();
  }
  LoadRunSettings(ctx_);
}

MainFrame::~MainFrame() { OnDestroy(); }

void MainFrame::Start() {
  if (!ctx_.startReport.empty()) {
    ShowMessage(ctx_.ui, ctx_.startReport, kMainFrameCaption, MessageIcon::Exclamation);
    ctx_.startReport.clear();
  }
  OnCommand(kCmdAddBrowseWindow);
}

void MainFrame::OnCommand(int command) {
  if (!helpMode_.IsOn()) {
    Carry(command);
    return;
  }
  if (const auto context = MainMenuHelpContext(command)) {
    helpMode_.End();
    ShowHelpFor(*context);
    return;
  }
  ShowMessage(ctx_.ui, "Help not available for Help Menu Item", "Help Example");
}

void MainFrame::Carry(int command) {
  std::erase_if(statusWindows_, [](const auto& w) { return !w->IsOpen(); });
  switch (command) {
    case kCmdInformation:
      ShowMessage(ctx_.ui, kInformationText, "Information", MessageIcon::Information);
      return;
    case kCmdHelp: ctx_.ui.ShowHelpIndex(); return;
    case kCmdAddBrowseWindow:
      if (OpenCatalogWithRetry(kMainWindow) && addBrowseWindow_) addBrowseWindow_();
      return;
    case kCmdOpenDisc: ChooseDisc(); return;
    case kCmdStatus: OpenStatusWindow(); return;
    case kCmdSaveOptions: SaveSettings(ctx_.run.Settings, ctx_.run.Dos, ctx_.ProgramDosDirectory(), ctx_.ui, kMainWindow); return;
    default:
      if (command >= kCmdRecentDiscFirst && command < kCmdRecentDiscFirst + static_cast<int>(kRecentDiscCount)) {
        OpenRecentDisc(static_cast<std::size_t>(command - kCmdRecentDiscFirst));
        return;
      }
      if (const auto it = handlers_.find(command); it != handlers_.end() && it->second) {
        const std::uint16_t columns = ctx_.run.Settings.BrowseColumns;
        it->second();
        if (ctx_.run.Settings.BrowseColumns != columns && columnsChanged_) columnsChanged_();
      }
      return;
  }
}

bool MainFrame::OpenCatalogWithRetry(WindowId owner) {
  // A disc without an index of its own opens from the one made for it in
  // the cache, or, when the person wants it, from one made now.
  const auto open = [this, owner] {
    const char letter = DriveLetterOf(ctx_.run.Settings.DriveIndex);
    UseCachedIndex(ctx_, letter);
    ctx_.run.Catalog.OpenCatalog(letter);
    if (!ctx_.run.Catalog.IsCatalogOpen() && OfferToIndex(ctx_, letter, owner)) ctx_.run.Catalog.OpenCatalog(letter);
  };
  open();
  while (!ctx_.run.Catalog.IsCatalogOpen()) {
    ShowMessage(ctx_.ui, kUnableToOpenCatalog, "File Error", MessageIcon::None, MessageButtons::Ok, owner);
    if (!AskDriveLetter(ctx_, owner)) break;
    // The disc now is whatever the chosen letter holds (the discs open
    // beside this one keep theirs).
    ctx_.disc.reset();
    ctx_.disc = ContextDiscPath(ctx_);
    open();
  }
  if (!ctx_.run.Catalog.IsCatalogOpen()) return false;
  RememberOpenDisc(ctx_);
  return true;
}

void MainFrame::RememberOpenDisc(const ShellContext& opened) {
  const char letter = ContextDiscLetter(opened);
  // The host root is no disc a person chose.
  if (letter == opened.run.Dos.HostRootLetter()) return;
  const auto folder = opened.run.Dos.DriveFolder(letter);
  if (!folder) return;
  std::error_code ec;
  const fs::path disc = fs::absolute(*folder, ec).lexically_normal();
  if (ec) return;
  // On the shelf, with the time of this opening (once a disc a run).
  if (std::find(shelfRemembered_.begin(), shelfRemembered_.end(), disc) == shelfRemembered_.end()) {
    shelfRemembered_.push_back(disc);
    RememberOnShelf(ctx_, disc);
  }
  if (!history_.recentDiscs.empty() && history_.recentDiscs.front() == disc) return;
  history_.Remember(disc);
  SaveHistory();
}

// The history is a convenience: a program directory that takes no file was
// told at start-up already, and the run goes on without it.
void MainFrame::SaveHistory() { (void)SaveDiscHistory(ctx_.DiscHistoryPath(), history_); }

fs::path MainFrame::OpenDiscStartFolder() const {
  std::error_code ec;
  if (!history_.lastFolder.empty() && fs::is_directory(history_.lastFolder, ec)) return history_.lastFolder;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/' && fs::is_directory(home, ec)) {
    return home;
  }
  return ctx_.programFolder;
}

bool MainFrame::DiscWindowsBusy() {
  if (!discWindowsBusy_ || !discWindowsBusy_()) return false;
  ShowMessage(ctx_.ui, kDiscWindowsBusyText, kOpenDiscCaption, MessageIcon::Exclamation);
  return true;
}

void MainFrame::ChooseDisc() {
  if (!(SeveralAtOnce() && PrimaryShowsADisc()) && DiscWindowsBusy()) return;
  const auto picked = ctx_.ui.PickDisc(kOpenDiscCaption, OpenDiscStartFolder(), kMainWindow);
  if (!picked || picked->empty()) return;
  std::error_code ec;
  const fs::path disc = WithoutFinalSlash(fs::absolute(*picked, ec).lexically_normal());
  if (disc.has_parent_path()) {
    history_.lastFolder = disc.parent_path();
    SaveHistory();
  }
  OpenDisc(disc);
}

void MainFrame::OpenRecentDisc(std::size_t index) {
  if (index >= history_.recentDiscs.size()) return;
  const fs::path disc = history_.recentDiscs[index];
  if (OpenDisc(disc) == DiscOpening::NotFound) {
    history_.Forget(disc);
    SaveHistory();
  }
}

bool MainFrame::PrimaryShowsADisc() const {
  const DiscWindows* windows = discs_ != nullptr ? discs_->WindowsOf(ctx_) : nullptr;
  return ctx_.run.Catalog.IsCatalogOpen() && windows != nullptr && windows->AnyOpen();
}

DiscOpening MainFrame::OpenBeside(const fs::path& disc, const DosSystem& mapped, bool addBrowseWindow) {
  ShellContext* opened = discs_->OpenBeside(disc, mapped);
  if (opened == nullptr) {
    ShowMessage(ctx_.ui, "The catalog of " + disc.string() + " could not be opened.", kOpenDiscCaption,
                MessageIcon::Exclamation);
    return DiscOpening::NotOpened;
  }
  RememberOpenDisc(*opened);
  if (addBrowseWindow) discs_->WindowsOf(*opened)->AddBrowseWindow(std::nullopt);
  return DiscOpening::Opened;
}

DiscOpening MainFrame::OpenDisc(const fs::path& disc, bool addBrowseWindow) {
  std::optional<OpenDiscs::Opening> opening;
  if (discs_ != nullptr) opening.emplace(*discs_);
  if (SeveralAtOnce()) {
    if (ShellContext* open = discs_->Find(disc)) {
      RememberOpenDisc(*open);
      if (addBrowseWindow) discs_->WindowsOf(*open)->AddBrowseWindow(std::nullopt);
      return DiscOpening::Opened;
    }
  }
  // Beside a disc that shows windows nothing closes; in place of one, its
  // windows must be able to go.
  const bool beside = SeveralAtOnce() && PrimaryShowsADisc();
  if (!beside && DiscWindowsBusy()) return DiscOpening::Busy;
  std::error_code ec;
  if (!fs::exists(disc, ec)) {
    ShowMessage(ctx_.ui, "There is no folder or disc image " + disc.string() + ".", kOpenDiscCaption,
                MessageIcon::Exclamation);
    return DiscOpening::NotFound;
  }
  // Tried on a copy of the drive map first: the present disc stays until the
  // new one is known to open.
  const char letter = DriveLetterOf(ctx_.run.Settings.DriveIndex);
  DosSystem trial = ctx_.run.Dos;
  if (const DosStatus mapped = MapDriveKeepingHostRoot(trial, letter, disc, ctx_.MappedLetters()); !mapped) {
    ShowMessage(ctx_.ui, RefusedDiscText(letter, disc, mapped.Message()), kOpenDiscCaption, MessageIcon::Exclamation);
    return DiscOpening::Refused;
  }
  // A disc without an index of its own opens from the one made for it in
  // the cache, or from one made now when the person wants it.
  if (!HasIndexFiles(trial, letter) && !DirExists(trial, std::string(1, letter) + ":\\00INDEX")) {
    if (!CachedIndexOf(disc) && !AskAndIndex(ctx_, disc, kOpenDiscCaption, kMainWindow)) return DiscOpening::NoIndex;
    if (const auto cached = CachedIndexOf(disc)) UseIndexFolder(trial, letter, cached->parent_path());
  }
  if (!HasIndexFiles(trial, letter)) {
    ShowMessage(ctx_.ui,
                disc.string() + " has no disc index (the folder 00INDEX with its files), so it cannot be browsed. "
                                "mkindex builds one.",
                kOpenDiscCaption, MessageIcon::Exclamation);
    return DiscOpening::NoIndex;
  }
  if (beside) return OpenBeside(disc, trial, addBrowseWindow);

  if (closeDiscWindows_) closeDiscWindows_();
  ctx_.run.Catalog.ForgetDisc();
  if (const DosStatus mapped = MapDriveKeepingHostRoot(ctx_.run.Dos, letter, disc, ctx_.MappedLetters()); !mapped) {
    ShowMessage(ctx_.ui, RefusedDiscText(letter, disc, mapped.Message()), kOpenDiscCaption, MessageIcon::Exclamation);
    return DiscOpening::Refused;
  }
  ctx_.disc = disc;
  if (addBrowseWindow) {
    Carry(kCmdAddBrowseWindow);
  } else {
    OpenCatalogWithRetry(kMainWindow);
  }
  return ctx_.run.Catalog.IsCatalogOpen() ? DiscOpening::Opened : DiscOpening::NotOpened;
}

void MainFrame::OpenStatusWindow() {
  auto window = std::make_unique<StatusWindow>(ctx_.run.Catalog, [this] { return ctx_.run.Memory; });
  StatusWindow& presenter = *window;
  statusWindows_.push_back(std::move(window));
  ctx_.ui.OpenWindow(WindowRequest{kStatusResource, kMainWindow, {}}, presenter);
}

void MainFrame::ShowHelpFor(int context) { ctx_.ui.ShowHelp(context); }

bool MainFrame::OnKeyDown(FrameKey key, bool shift) {
  switch (helpMode_.OnKey(key, shift)) {
    case HelpKeyOutcome::WindowHelp: ctx_.ui.ShowHelpIndex(); return true;
    case HelpKeyOutcome::Started: return false;  // Shift+F1 goes on to the default handling
    case HelpKeyOutcome::Ended: return true;
    case HelpKeyOutcome::NotTaken: return false;
  }
  return false;
}

bool MainFrame::OnMenuHelpKey(bool shift) { return helpMode_.OnMenuHelpKey(shift); }

bool MainFrame::OnNonClientClick(NonClientArea area) {
  const auto context = helpMode_.OnNonClientClick(area);
  if (!context) return false;
  ShowHelpFor(*context);
  return true;
}

bool MainFrame::CanClose() { return ConfirmSettingsOnExit(ctx_.run.Settings, ctx_.run.Dos, ctx_.ProgramDosDirectory(), ctx_.ui, kMainWindow); }

void MainFrame::OnDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  for (auto& hook : quitHooks_) hook();
  for (auto& w : statusWindows_) {
    if (w->IsOpen()) ctx_.ui.CloseWindow(w->Window());
  }
  statusWindows_.clear();
  ctx_.ui.QuitHelp();
}

void MainFrame::OnMessageTaken(std::time_t now) {
  // A disc beside the first whose last window has closed is freed, though
  // not from inside a dialog or the wait for a program.
  if (discs_ != nullptr && !(discWindowsBusy_ && discWindowsBusy_())) discs_->ReleaseUnused();
  const int second = SecondOf(now);
  if (second == lastSecond_) return;
  lastSecond_ = second;
  for (auto& w : statusWindows_) w->RefreshStatus();
}

void MainFrame::SetCommandHandler(int command, std::function<void()> handler) {
  handlers_[command] = std::move(handler);
}

std::vector<StatusWindow*> MainFrame::StatusWindows() const {
  std::vector<StatusWindow*> open;
  for (const auto& w : statusWindows_) {
    if (w->IsOpen()) open.push_back(w.get());
  }
  return open;
}

void ReportFatalIo(UiSeam& ui, const IoError& error) {
  ShowMessage(ui, FormatIoErrorReport(error), "Error", MessageIcon::Stop);
  ui.EndProgram(error.code);
  std::abort();  // no seam returns from it
}

}  // namespace quarnex
