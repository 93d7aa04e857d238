#include "shell/qt/main_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>

#include "shell/main_menu.hpp"
#include "ui/qt/artwork.hpp"
#include "ui/qt/command_menus.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

MainWindow::MainWindow(MainFrame& frame) : frame_(frame) {
  setWindowTitle(CaptionText(kMainFrameCaption));
  setWindowIcon(ArtworkIcon(QStringLiteral("0CDROM")));
  // Quit closes the window as its close box does: the exit question first.
  frame_.SetCommandHandler(kCmdQuit, [this] { close(); });
  BuildMenu();
  RefreshRecentDiscs();
  // Created at x 1, y 1, 300 by 70 pixels; the window never gets narrower
  // than its menu bar, so every title stays readable at any scale.
  move(1, 1);
  resize(300, 70);
  const int menuWidth = menuBar()->sizeHint().width();
  if (menuWidth > width()) resize(menuWidth, height());
  if (menuBar()->sizeHint().height() + 24 > height()) resize(width(), menuBar()->sizeHint().height() + 24);
}

void MainWindow::BuildMenu() {
  CommandMenuHooks hooks;
  hooks.run = [this](int command) { Command(command); };
  hooks.helpMode = [this] { return frame_.ShowsHelpCursor(); };
  hooks.helpKey = [this](bool shift) {
    const bool choose = frame_.OnMenuHelpKey(shift);
    FollowHelpMode();
    return choose;
  };
  hooks.aboutToShow = [this] {
    frame_.OnMenuOpened();
    RefreshRecentDiscs();
  };
  menus_ = new CommandMenus(menuBar(), MainMenu(), std::move(hooks));
}

void MainWindow::RefreshRecentDiscs() {
  QAction* openDisc = menus_->ActionOf(kCmdOpenDisc);
  if (openDisc == nullptr) return;
  auto* menu = qobject_cast<QMenu*>(openDisc->parent());
  if (menu == nullptr) return;
  for (const int command : recentDiscs_) menus_->RemoveCommand(command);
  recentDiscs_.clear();
  const QList<QAction*> all = menu->actions();
  const qsizetype at = all.indexOf(openDisc) + 1;
  QAction* before = at < all.size() ? all[at] : nullptr;
  const QFontMetrics metrics(menu->font());
  const auto& discs = frame_.RecentDiscs();
  for (std::size_t i = 0; i < discs.size(); ++i) {
    const QString path = QString::fromStdString(discs[i].string());
    const QString shown = metrics.elidedText(path, Qt::ElideMiddle, metrics.averageCharWidth() * 60);
    const int command = kCmdRecentDiscFirst + static_cast<int>(i);
    QAction* action = menus_->InsertCommand(
        menu, before, command, QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    action->setToolTip(path);
    recentDiscs_.append(command);
  }
}

void MainWindow::Command(int command) {
  frame_.OnCommand(command);
  FollowHelpMode();
  RefreshRecentDiscs();
}

void MainWindow::FollowHelpMode() {
  if (frame_.ShowsHelpCursor()) {
    if (!helpCursor_) helpCursor_ = HelpModeCursor();
    setCursor(*helpCursor_);
  } else {
    unsetCursor();
  }
}

void MainWindow::SetDropHandler(std::function<void(const std::vector<std::string>&)> handler) {
  dropHandler_ = std::move(handler);
  setAcceptDrops(static_cast<bool>(dropHandler_));
}

namespace {

// The local files and folders a drop carries; nothing when any is remote.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (dropHandler_ && !DroppedPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedPaths(event->mimeData());
  if (!dropHandler_ || paths.empty()) return;
  event->acceptProposedAction();
  // After the drop has ended: adding may index and show windows.
  QTimer::singleShot(0, this, [this, paths] { dropHandler_(paths); });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  FrameKey key = FrameKey::Other;
  if (event->key() == Qt::Key_F1) key = FrameKey::F1;
  if (event->key() == Qt::Key_Escape) key = FrameKey::Escape;
  const bool taken = key != FrameKey::Other && frame_.OnKeyDown(key, shift);
  FollowHelpMode();
  if (!taken) QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (destroyed_) {
    event->accept();
    return;
  }
  if (!closeConfirmed_ && !frame_.CanClose()) {
    event->ignore();
    return;
  }
  destroyed_ = true;
  frame_.OnDestroy();
  event->accept();
  QCoreApplication::quit();
}

}  // namespace quarnex::qt
