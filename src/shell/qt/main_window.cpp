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
#include "shell/qt/artwork/artwork.hpp"
#include "shell/qt/qt_text.hpp"

namespace quarnex::qt {

QIcon ProgramIcon(const QString& name) {
  if (QIcon icon = ArtworkIcon(name); !icon.isNull()) return icon;
  return QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon);
}

// Our HELPCURSOR with its hotspot on the arrow's tip.
QCursor HelpCursor() { return HelpModeCursor(); }

MainWindow::MainWindow(MainFrame& frame) : frame_(frame), helpCursor_(HelpCursor()) {
  setWindowTitle(EscapeWindowTitle(QString::fromLatin1(kMainFrameCaption)));
  setWindowIcon(ProgramIcon(QStringLiteral("0CDROM")));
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
  for (const MenuPopup& popup : MainMenu()) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(popup.title.data(), static_cast<qsizetype>(popup.title.size())));
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      RefreshRecentDiscs();
      if (frame_.ShowsHelpCursor()) {
        menu->setCursor(helpCursor_);
      } else {
        menu->unsetCursor();
      }
    });
    menus_.append(menu);
    for (const MenuItem& item : popup.items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action =
          menu->addAction(QString::fromLatin1(item.text.data(), static_cast<qsizetype>(item.text.size())));
      action->setData(item.command);
      if (!item.shortcut.empty()) {
        action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut.data(), static_cast<qsizetype>(item.shortcut.size()))));
        action->setShortcutContext(Qt::ApplicationShortcut);
      }
      const int command = item.command;
      // The command runs once the menu has closed, as a posted command would.
      connect(action, &QAction::triggered, this, [this, command] {
        QTimer::singleShot(0, this, [this, command] { Command(command); });
      });
      actions_.insert(command, action);
    }
  }
}

void MainWindow::RefreshRecentDiscs() {
  QAction* openDisc = actions_.value(kCmdOpenDisc);
  if (openDisc == nullptr) return;
  auto* menu = qobject_cast<QMenu*>(openDisc->parent());
  if (menu == nullptr) return;
  for (QAction* old : recentDiscs_) {
    actions_.remove(old->data().toInt());
    menu->removeAction(old);
    old->deleteLater();
  }
  recentDiscs_.clear();
  const QList<QAction*> all = menu->actions();
  const qsizetype at = all.indexOf(openDisc) + 1;
  QAction* before = at < all.size() ? all[at] : nullptr;
  const QFontMetrics metrics(menu->font());
  const auto& discs = frame_.RecentDiscs();
  for (std::size_t i = 0; i < discs.size(); ++i) {
    const QString path = QString::fromStdString(discs[i].string());
    const QString shown = metrics.elidedText(path, Qt::ElideMiddle, metrics.averageCharWidth() * 60);
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&"))), menu);
    action->setToolTip(path);
    const int command = kCmdRecentDiscFirst + static_cast<int>(i);
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] {
      QTimer::singleShot(0, this, [this, command] { Command(command); });
    });
    menu->insertAction(before, action);
    actions_.insert(command, action);
    recentDiscs_.append(action);
  }
}

void MainWindow::Command(int command) {
  frame_.OnCommand(command);
  FollowHelpMode();
  RefreshRecentDiscs();
}

void MainWindow::FollowHelpMode() {
  if (frame_.ShowsHelpCursor()) {
    setCursor(helpCursor_);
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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (menu != nullptr && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && menu->activeAction() != nullptr) {
      const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
      const bool choose = frame_.OnMenuHelpKey(shift);
      menu->setCursor(helpCursor_);
      FollowHelpMode();
      if (choose) QApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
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
