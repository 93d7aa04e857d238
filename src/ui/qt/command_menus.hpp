#pragma once
// A window's menu bar built from its command table: one QAction per command
// (its id as the action's data), separators where the table has them, the
// application-wide shortcuts the table names, and context help in the open
// menus: the help cursor while the window is in help mode, and F1 (Shift+F1)
// on a highlighted item, which the window's presenter answers.
#include <QCursor>
#include <QList>
#include <QMap>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

#include "common/menu_table.hpp"

class QAction;
class QMenu;
class QMenuBar;

namespace quarnex::qt {

struct CommandMenuHooks {
  // A chosen command; called once the menu has closed, as a posted command would be.
  std::function<void(int command)> run;
  // Whether the window is in help mode (the menus show the help cursor).
  std::function<bool()> helpMode;
  // F1 on a highlighted item; true when the item is then to be chosen (for its help).
  std::function<bool(bool shift)> helpKey;
  // A menu is about to open (optional).
  std::function<void()> aboutToShow;
};

class CommandMenus : public QObject {
  Q_OBJECT

 public:
  CommandMenus(QMenuBar* bar, const std::vector<MenuPopup>& popups, CommandMenuHooks hooks);

  QAction* ActionOf(int command) const { return actions_.value(command); }
  const QList<QMenu*>& Menus() const { return menus_; }
  // Commands added and taken away while the window lives (the recent discs).
  QAction* InsertCommand(QMenu* menu, QAction* before, int command, const QString& text);
  void RemoveCommand(int command);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect(QAction* action, int command);
  // Drawn when help mode first shows it: most runs never do.
  const QCursor& HelpCursor();

  CommandMenuHooks hooks_;
  std::optional<QCursor> helpCursor_;
  QMap<int, QAction*> actions_;
  QList<QMenu*> menus_;
};

}  // namespace quarnex::qt
