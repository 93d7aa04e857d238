#include "shell/main_frame.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/fatal_io.hpp"
#include "shell/drive_letter_dialog.hpp"
#include "shell/main_menu.hpp"
#include "settings/settings_file.hpp"
#include "shell/start_up.hpp"

namespace quarnex {
namespace {

int SecondOf(std::time_t now) {
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts.tm_sec;
}

}  // namespace

MainFrame::MainFrame(ShellContext& ctx) : ctx_(ctx) { LoadRunSettings(ctx_); }

MainFrame::~MainFrame() { OnDestroy(); }

void MainFrame::Start() {
  if (!ctx_.startReport.empty()) {
    ShowMessage(ctx_.ui, ctx_.startReport, kMainFrameCaption, MessageIcon::Exclamation);
    ctx_.startReport.clear();
  }
  OnCommand(kCmdAddBrowseWindow);
}

void MainFrame::OnCommand(int command) {
  if (!helpMode_) {
    Carry(command);
    return;
  }
  if (const auto context = MainMenuHelpContext(command)) {
    helpMode_ = false;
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
    case kCmdStatus: OpenStatusWindow(); return;
    case kCmdSaveOptions: SaveSettings(ctx_.run.Settings, ctx_.run.Dos, ctx_.ProgramDosDirectory(), ctx_.ui, kMainWindow); return;
    default:
      if (const auto it = handlers_.find(command); it != handlers_.end() && it->second) it->second();
      return;
  }
}

bool MainFrame::OpenCatalogWithRetry(WindowId owner) {
  ctx_.run.Catalog.OpenCatalog(DriveLetterOf(ctx_.run.Settings.DriveIndex));
  while (!ctx_.run.Catalog.IsCatalogOpen()) {
    ShowMessage(ctx_.ui, kUnableToOpenCatalog, "File Error", MessageIcon::None, MessageButtons::Ok, owner);
    if (!AskDriveLetter(ctx_, owner)) break;
    ctx_.run.Catalog.OpenCatalog(DriveLetterOf(ctx_.run.Settings.DriveIndex));
  }
  return ctx_.run.Catalog.IsCatalogOpen();
}

void MainFrame::OpenStatusWindow() {
  auto window = std::make_unique<StatusWindow>(ctx_.run.Catalog, [this] { return ctx_.run.Memory; });
  StatusWindow& presenter = *window;
  statusWindows_.push_back(std::move(window));
  ctx_.ui.OpenWindow(WindowRequest{kStatusResource, kMainWindow, {}}, presenter);
}

void MainFrame::ShowHelpFor(int context) { ctx_.ui.ShowHelp(context); }

bool MainFrame::OnKeyDown(FrameKey key, bool shift) {
  if (key == FrameKey::F1) {
    if (shift) {
      helpMode_ = true;
      return false;
    }
    ctx_.ui.ShowHelpIndex();
    return true;
  }
  if (key == FrameKey::Escape && helpMode_) {
    helpMode_ = false;
    return true;
  }
  return false;
}

bool MainFrame::OnMenuHelpKey(bool shift) {
  helpMode_ = true;
  return !shift;
}

bool MainFrame::OnNonClientClick(NonClientArea area) {
  if (!helpMode_) return false;
  const auto context = FrameHelpTopic(area);
  if (!context) return false;
  helpMode_ = false;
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
