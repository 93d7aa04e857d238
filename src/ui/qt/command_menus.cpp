/*
 * Turns a table of popups into menus whose actions reach one run hook through Connect, which also
 * indexes them by command id. Items inserted later take the same path, so they behave like those
 * from the table. An event filter on each menu built here handles F1. Each hook is tested before
 * it is called, so it may be left empty.
 */
#include "ui/qt/command_menus.hpp"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "ui/qt/artwork.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

CommandMenus::CommandMenus(QMenuBar* bar, const std::vector<MenuPopup>& popups, CommandMenuHooks hooks)
    : QObject(bar), hooks_(std::move(hooks)) {
  for (const MenuPopup& popup : popups) {
    QMenu* menu = bar->addMenu(ProgramText(popup.title));
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      if (hooks_.aboutToShow) hooks_.aboutToShow();
      // Asked after the aboutToShow hook and again at each opening, so a help cursor left from
      // before is cleared.
      if (hooks_.helpMode && hooks_.helpMode()) {
        menu->setCursor(HelpCursor());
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
      QAction* action = menu->addAction(ProgramText(item.text));
      if (!item.shortcut.empty()) {
        action->setShortcut(QKeySequence(ProgramText(item.shortcut)));
        action->setShortcutContext(Qt::ApplicationShortcut);
      }
      Connect(action, item.command);
    }
  }
}

const QCursor& CommandMenus::HelpCursor() {
  if (!helpCursor_) helpCursor_ = HelpModeCursor();
  return *helpCursor_;
}

void CommandMenus::Connect(QAction* action, int command) {
  action->setData(command);
  // The zero timer runs the command from the event loop, after the menu's own handling has
  // unwound; it is dropped if this object is destroyed first.
  connect(action, &QAction::triggered, this, [this, command] {
    QTimer::singleShot(0, this, [this, command] {
      if (hooks_.run) hooks_.run(command);
    });
  });
  actions_.insert(command, action);
}

// The menu becomes the action's parent, which RemoveCommand relies on to find it; a null before
// appends.
QAction* CommandMenus::InsertCommand(QMenu* menu, QAction* before, int command, const QString& text) {
  auto* action = new QAction(text, menu);
  Connect(action, command);
  menu->insertAction(before, action);
  return action;
}

void CommandMenus::RemoveCommand(int command) {
  QAction* action = actions_.take(command);
  if (action == nullptr) return;
  if (auto* menu = qobject_cast<QMenu*>(action->parent())) menu->removeAction(action);
  // Deferred, so a signal the action is still emitting can finish.
  action->deleteLater();
}

bool CommandMenus::eventFilter(QObject* watched, QEvent* event) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (menu != nullptr && event->type() == QEvent::KeyPress && hooks_.helpKey) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && menu->activeAction() != nullptr) {
      const bool choose = hooks_.helpKey((key->modifiers() & Qt::ShiftModifier) != 0);
      menu->setCursor(HelpCursor());
      // Posted, so Return arrives after this F1 is consumed; it passes the filter and chooses the
      // highlighted item.
      if (choose) QApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quarnex::qt
