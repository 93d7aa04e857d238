#include "shell/qt/shelf_host.hpp"

#include <QMessageBox>

#include "shell/shelf_discs.hpp"

namespace quarnex::qt {

ShelfHost::ShelfHost(ShellContext& ctx, MainFrame& frame, OpenDiscs& discs, QWidget* mainWindow)
    : ctx_(ctx), frame_(frame), discs_(discs), mainWindow_(mainWindow) {}

ShelfHost::~ShelfHost() = default;


void ShelfHost::Show() {
  if (!window_) {
    ShelfWindow::Hooks hooks;
    hooks.openDisc = [this](const ShelfDisc& disc) {
      frame_.OpenDisc(disc.Location);
      if (window_) window_->Reload();
    };
    hooks.openResult = [this](const ShelfDisc& disc, ShelfSearchKind, const std::string&, int recNo) {
      OpenResult(disc, recNo);
    };
    hooks.addDiscs = [this](const std::vector<std::string>& paths) {
      return AddDiscsToShelf(ctx_, paths, kMainWindow);
    };
    // A window of its own (not owned by the main window), so that it can
    // stand beside the browse windows; it goes with the program.
    window_ = std::make_unique<ShelfWindow>(RunShelfFile(ctx_), std::move(hooks));
    window_->setWindowIcon(mainWindow_->windowIcon());
  } else {
    window_->Reload();
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void ShelfHost::OpenResult(const ShelfDisc& disc, int recNo) {
  if (discs_.Find(disc.Location) == nullptr && frame_.OpenDisc(disc.Location, false) != DiscOpening::Opened) return;
  ShellContext* open = discs_.Find(disc.Location);
  DiscWindows* windows = open != nullptr ? discs_.WindowsOf(*open) : nullptr;
  if (windows == nullptr) return;
  windows->AddBrowseWindow(recNo >= 0 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(recNo)) : std::nullopt);
  if (window_) window_->Reload();
}

void ShelfHost::AddDroppedDiscs(const std::vector<std::string>& paths) {
  const std::vector<std::string> problems = AddDiscsToShelf(ctx_, paths, kMainWindow);
  if (!problems.empty()) {
    QString text;
    for (const std::string& p : problems) text += QString::fromStdString(p) + QLatin1Char('\n');
    QMessageBox::warning(mainWindow_, QObject::tr("Quarnex Shelf"), text.trimmed());
  }
  Show();
}

}  // namespace quarnex::qt
